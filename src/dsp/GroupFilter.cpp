/*
 * Filters one channel block in place with the kind chosen by a GroupFilterType code: a
 * state-variable low, high, band-pass or notch, a five-band vowel formant bank, a two-tap
 * crossfading comb, a six-stage feedback phaser or a resonant second-order all-pass. process()
 * first passes the settings through beginBlock, which limits them and may arm a 64-sample glide
 * from the previous block's values. Every kind except the comb then steps that glide per sample
 * through nextGlideStep. prepare() must run before the comb can sound, because it sizes the delay
 * line. The comb, phaser and all-pass zero their own state at the end of a block whenever any of
 * it has turned non-finite.
 */
#include "dsp/GroupFilter.h"

#include "dsp/FastMath.h"
#include "dsp/SampleGuards.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = 3.14159265358979323846f;
constexpr float halfPi = 1.5707964f;
constexpr float twoPi = 6.28318530717958647692f;

// Highest angular frequency of the all-pass and phaser designs, just below Nyquist.
constexpr float maxAngularFrequency = 3.1f;

// Formant centres in Hz at a cutoff of 1000 Hz; the cutoff scales them all.
constexpr std::array<std::array<float, GroupFilter::numFormants>, 5> vowelFormantsHz { {
    { 800.0f, 1200.0f, 2500.0f, 3500.0f, 4500.0f }, // A
    { 400.0f, 2200.0f, 2600.0f, 3200.0f, 4500.0f }, // E
    { 280.0f, 2250.0f, 2900.0f, 3300.0f, 4500.0f }, // I
    { 450.0f, 800.0f, 2830.0f, 3500.0f, 4500.0f }, // O
    { 325.0f, 700.0f, 2530.0f, 3500.0f, 4500.0f }, // U
} };
// Each formant runs with damping 1 / Q, so the first band gets 0.1 and the three highest get about
// 0.067.
constexpr std::array<float, GroupFilter::numFormants> formantQ { 10.0f, 12.0f, 15.0f, 15.0f, 15.0f };
// Weight of each formant's band output in the sum that is mixed back into the dry signal.
constexpr std::array<float, GroupFilter::numFormants> formantGain { 1.0f, 0.7f, 0.4f, 0.2f, 0.1f };
constexpr float formantReferenceHz = 1000.0f;
// A scale change above this (50 Hz of cutoff) slides instead of jumping.
constexpr float formantScaleJump = 0.05f;

// Feedback of the comb and phaser at full resonance; below 1 so both loops stay stable.
constexpr float combMaxFeedback = 0.85f;
constexpr float phaserMaxFeedback = 0.85f;
// Per-sample smoothing rates of the comb's cutoff, feedback and detune measure.
constexpr float combCutoffSmoothing = 0.005f;
constexpr float combFeedbackSmoothing = 0.001f;
constexpr float combDifferenceSmoothing = 0.01f;
// A retune needs the smoothed cutoff to have moved by more than this fraction.
constexpr float combRetuneCutoffChange = 0.05f;
// Once the cutoff glide has arrived (within this fraction), a tap still more than this many samples
// off the requested delay retunes too: its detune damping would otherwise silence the echo for good.
constexpr float combSettledCutoffFraction = 1.0e-4f;
constexpr float combMaxSettledDetuneSamples = 0.05f;

// Per-stage multipliers of the phaser coefficient, so the six all-pass stages never share one
// value; a designed 0.5 becomes 0.5, 0.475, 0.45, 0.425, 0.4 and 0.375.
constexpr std::array<float, GroupFilter::numPhaserStages> phaserStageScale { 1.0f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f };

// Maps formantE..formantU to rows 1..4 by their distance from formantA (formantO, 0x607, gives row
// 3); formantA and every other code fall back to row 0.
const std::array<float, GroupFilter::numFormants>& vowelFor (int type) noexcept
{
    if (type >= GroupFilterType::formantE && type <= GroupFilterType::formantU)
        return vowelFormantsHz[(size_t) (type - GroupFilterType::formantA)];

    return vowelFormantsHz[0];
}

using SampleGuards::flushTiny;

// Used for both the block settings and each scaled formant frequency, so no centre leaves
// 20..20000 Hz.
float limitCutoff (float cutoffHz) noexcept
{
    return std::clamp (cutoffHz, GroupFilter::minCutoffHz, GroupFilter::maxCutoffHz);
}

// Multiplying by zero turns any infinity or NaN into NaN and everything else into 0, so one sum
// over the values tells whether all of them are finite.
bool allFinite (const float* values, int numValues) noexcept
{
    float probe = 0.0f;
    for (int i = 0; i < numValues; ++i)
        probe += values[i] * 0.0f;
    // With no values the probe stays 0, so an empty range counts as finite.
    return probe == 0.0f;
}
} // namespace

// The taps are set for the default 44100 Hz rate (44.1 samples each) but stay silent until
// prepare() sizes the line and a retune gives them feedback.
GroupFilter::GroupFilter()
{
    resetComb();
}

// Allocates through the line resize, so it belongs on the set-up thread. At 48000 Hz the line
// holds 48000 samples and maxDelay is 48000, which caps every tap at 47999 so readCombLine stays
// inside the line.
void GroupFilter::prepare (double newSampleRate)
{
    FastMathTables::buildTables(); // before any audio block

    sampleRate = newSampleRate;
    maxDelay = (int) sampleRate;
    // resize keeps the surviving samples and zero-fills only new space; reset() is what clears the
    // whole line.
    combLine.resize ((size_t) std::max (maxDelay, 0), 0.0f);
    combWriteIndex = 0;

    // Keeps the taps inside a line that may have shrunk until the next reset sets them again.
    for (auto& tap : combTaps)
        tap.delaySamples = std::clamp (tap.delaySamples, 1.0f, (float) std::max (maxDelay - 1, 1));
}

// Clears the state of every kind, not only the selected one; the type, the formant scale and its
// slide survive.
void GroupFilter::reset() noexcept
{
    svf.reset();
    for (auto& formant : formants)
        formant.reset();

    std::fill (combLine.begin(), combLine.end(), 0.0f);
    combWriteIndex = 0;

    for (auto& stage : phaserStages)
        stage = {};
    phaserFeedback = 0.0f;

    allPassZ1 = 0.0f;
    allPassZ2 = 0.0f;

    // The next beginBlock compares against these, so a cutoff more than 0.5% away from 1000 Hz, or
    // a resonance above 0.001, starts a glide from here.
    currentCutoff = 1000.0f;
    currentResonance = 0.0f;
    glideCountdown = 0;

    resetComb();
}

void GroupFilter::resetComb() noexcept
{
    // One millisecond of delay, the period of the 1000 Hz that combSmoothedCutoff starts at;
    // feedback 0 keeps both taps silent until the first retune.
    const auto tapDelay = (float) (sampleRate / 1000.0);
    for (auto& tap : combTaps)
        tap = { tapDelay, 0.0f };

    activeCombTap = 0;
    combCrossfadePosition = 1.0f;
    combCrossfadeIncrement = 0.0f;
    combCrossfading = false;
    combSmoothedCutoff = 1000.0f;
    combLastRetuneCutoff = 1000.0f;
    combLastRetuneResonance = 0.0f;
    // Far above combRetuneIntervalSamples, so the first sample that meets a retune condition can
    // retune at once.
    combSamplesSinceRetune = 9999;
    combSmoothedFeedback = 0.0f;
    combSmoothedDelayDifference = 0.0f;
}

// Setting the same code changes nothing, so a running glide and all state survive. Switching back
// to a kind used before finds its formant, comb, phaser or all-pass state as it was left.
void GroupFilter::setType (int newType) noexcept
{
    if (newType == type)
        return;

    glideCountdown = 0;
    svf.reset();
    type = newType;
}

// A type of none, or any code outside lowPass..allPass, returns before beginBlock, so neither the
// samples nor the glide state change.
void GroupFilter::process (float* samples, int numSamples, float cutoffHz, float resonance) noexcept
{
    // audio thread: no locks, no allocation
    if (samples == nullptr || numSamples <= 0 || type < GroupFilterType::first || type > GroupFilterType::last)
        return;

    const auto block = beginBlock (cutoffHz, resonance);

    switch (type)
    {
        case GroupFilterType::lowPass:
        case GroupFilterType::highPass:
        case GroupFilterType::bandPass:
        case GroupFilterType::notch:
            processStateVariable (samples, numSamples, block);
            break;
        case GroupFilterType::formantA:
        case GroupFilterType::formantE:
        case GroupFilterType::formantI:
        case GroupFilterType::formantO:
        case GroupFilterType::formantU:
            processFormants (samples, numSamples, block);
            break;
        case GroupFilterType::comb:
            processComb (samples, numSamples, block);
            break;
        case GroupFilterType::phaser:
            processPhaser (samples, numSamples, block);
            break;
        case GroupFilterType::allPass:
            processAllPass (samples, numSamples, block);
            break;
        default:
            break;
    }

    // A glide cut short by the block end resumes from these values in the next block.
    currentCutoff = block.cutoffHz;
    currentResonance = block.resonance;
}

// Returns the limited block settings, not glided ones; the glide itself lives in targetCutoff,
// targetResonance and glideCountdown.
GroupFilter::BlockSettings GroupFilter::beginBlock (float cutoffHz, float resonance) noexcept
{
    // A non-finite setting keeps the previous one rather than poisoning every later block.
    const auto cutoff = limitCutoff (std::isfinite (cutoffHz) ? cutoffHz : currentCutoff);
    const auto res = std::clamp (std::isfinite (resonance) ? resonance : currentResonance, 0.0f, 1.0f);

    // A glide is armed only when none is running, so a change that arrives mid-glide does not
    // retarget it; the kinds reach the new value once the countdown ends. Example: from 1000 Hz, a
    // request of 1004 Hz stays within 5 Hz and is used directly, while 1010 Hz glides over 64
    // samples.
    if (glideCountdown == 0
        && (std::abs (cutoff - currentCutoff) > glideCutoffThreshold * currentCutoff
            || std::abs (res - currentResonance) > glideResonanceThreshold))
    {
        targetCutoff = cutoff;
        targetResonance = res;
        glideCountdown = glideLengthSamples;
    }

    return { cutoff, res };
}

// Call only while glideCountdown > 0. Progress rises linearly from 0 at the first step (countdown
// 64), through 0.5 (countdown 32), to 63/64 at the last; the target itself arrives through the
// block settings after the glide.
GroupFilter::BlockSettings GroupFilter::nextGlideStep() noexcept
{
    const auto progress = 1.0f - (float) glideCountdown / (float) glideLengthSamples;
    --glideCountdown;
    return { currentCutoff + (targetCutoff - currentCutoff) * progress,
             currentResonance + (targetResonance - currentResonance) * progress };
}

// Example: 1000 Hz at 48000 Hz gives 2 sin(0.0654) ≈ 0.131; 20000 Hz at 44100 Hz gives about 1.98.
float GroupFilter::stateVariableCoefficient (float cutoffHz) const noexcept
{
    return 2.0f * std::sin (pi * cutoffHz / (float) sampleRate);
}

void GroupFilter::processStateVariable (float* samples, int numSamples, BlockSettings block) noexcept
{
    // audio thread: no locks, no allocation
    auto damping = [] (float res)
    { return 1.0f / (19.0f * res * res + 1.0f); }; // Q 1..20

    // The output member is chosen once per block; low is kept for the lowPass code.
    float StateVariableFilter::*output = &StateVariableFilter::low;
    if (type == GroupFilterType::highPass)
        output = &StateVariableFilter::high;
    else if (type == GroupFilterType::bandPass)
        output = &StateVariableFilter::band;
    else if (type == GroupFilterType::notch)
        output = &StateVariableFilter::notch;

    // Outside a glide every sample uses these block-wide values, so the sine is recomputed per
    // sample only while gliding.
    const auto blockCoefficient = stateVariableCoefficient (block.cutoffHz);
    const auto blockDamping = damping (block.resonance);

    for (int i = 0; i < numSamples; ++i)
    {
        auto coefficient = blockCoefficient;
        auto q = blockDamping;

        if (glideCountdown > 0)
        {
            const auto glided = nextGlideStep();
            coefficient = stateVariableCoefficient (glided.cutoffHz);
            q = damping (glided.resonance);
        }

        svf.tick (samples[i], coefficient, q);
        samples[i] = svf.*output;
    }
}

void GroupFilter::processAllPass (float* samples, int numSamples, BlockSettings block) noexcept
{
    // audio thread: no locks, no allocation
    struct Coefficients
    {
        float k, b1;
    };

    // Second-order all-pass with alpha = sin(w) / 2Q. The loop below realises numerator k + b1
    // z^-1 + z^-2 over denominator 1 + b1 z^-1 + k z^-2. The cap keeps w below pi: 20000 Hz at a
    // 22050 Hz rate would give 5.7 and is held at 3.1.
    auto design = [this] (BlockSettings settings)
    {
        const auto w = std::min (twoPi * settings.cutoffHz / (float) sampleRate, maxAngularFrequency);
        const auto alpha = std::sin (w) / (2.0f * (0.5f + 9.5f * settings.resonance)); // Q 0.5..10
        const auto a0 = 1.0f + alpha;
        return Coefficients { (1.0f - alpha) / a0, -2.0f * std::cos (w) / a0 };
    };

    const auto blockCoefficients = design (block);

    for (int i = 0; i < numSamples; ++i)
    {
        auto coefficients = blockCoefficients;
        auto res = block.resonance;

        if (glideCountdown > 0)
        {
            const auto glided = nextGlideStep();
            coefficients = design (glided);
            res = glided.resonance;
        }

        const auto x = samples[i];
        // Transposed direct form II: allPassZ1 and allPassZ2 carry the two delayed partial sums
        // from one sample to the next.
        const auto y = coefficients.k * x + allPassZ1;
        allPassZ1 = flushTiny (coefficients.b1 * x - coefficients.b1 * y + allPassZ2);
        allPassZ2 = flushTiny (x - coefficients.k * y);

        // Resonance blends dry and all-passed signal: 0 returns the input untouched, 1 returns the
        // pure all-pass, and 0.5 gives an equal blend that cancels where the all-pass phase
        // reaches 180 degrees.
        samples[i] = x + (y - x) * res;
    }

    clearAllPassIfNotFinite();
}

void GroupFilter::processFormants (float* samples, int numSamples, BlockSettings block) noexcept
{
    // audio thread: no locks, no allocation
    const auto& vowel = vowelFor (type);
    // A cutoff of 2000 Hz gives scale 2, which puts vowel A's first formant at 1600 Hz.
    const auto scale = block.cutoffHz / formantReferenceHz;

    if (std::abs (scale - previousFormantScale) > formantScaleJump)
        formantScaleGlideCountdown = formantScaleGlideSamples;

    std::array<float, numFormants> coefficients {};
    auto updateCoefficients = [&] (float formantScale)
    {
        for (size_t j = 0; j < (size_t) numFormants; ++j)
        {
            const auto frequency = limitCutoff (formantScale * vowel[j]);
            // At scale 20, vowel A's 4500 Hz formant is limited to 20000 Hz; its coefficient at
            // 44100 Hz would be about 1.98 and is held at 1 here.
            coefficients[j] = std::min (1.0f, stateVariableCoefficient (frequency));
        }
    };

    updateCoefficients (scale);
    // Records whether the coefficients match the block scale, so after a slide ends mid-block they
    // are recomputed once rather than on every later sample.
    auto coefficientsAtBlockScale = true;

    for (int i = 0; i < numSamples; ++i)
    {
        if (formantScaleGlideCountdown >= 1)
        {
            // Progress starts at 0 with the full 128 and reaches 127/128 on the last step; all
            // five coefficients are recomputed on each sample of the slide.
            const auto progress = 1.0f - (float) formantScaleGlideCountdown / (float) formantScaleGlideSamples;
            --formantScaleGlideCountdown;
            updateCoefficients (previousFormantScale + (scale - previousFormantScale) * progress);
            coefficientsAtBlockScale = false;
        }
        else if (! coefficientsAtBlockScale)
        {
            updateCoefficients (scale);
            coefficientsAtBlockScale = true;
        }

        // Only the resonance glides here: the scale has its own, longer glide.
        auto res = block.resonance;
        if (glideCountdown >= 1)
            res = nextGlideStep().resonance;

        const auto x = samples[i];
        float formantSum = 0.0f;

        for (size_t j = 0; j < (size_t) numFormants; ++j)
        {
            // Every formant sees the same dry input, so the bank runs in parallel, not in series.
            formants[j].tick (x, coefficients[j], 1.0f / formantQ[j]);
            formantSum += formantGain[j] * formants[j].band;
        }

        // Only the band outputs are used. At resonance 1, half their weighted sum is added to the
        // dry sample; at 0 the input passes unchanged while the formant states keep running.
        samples[i] = x + 0.5f * res * formantSum;
    }

    previousFormantScale = scale;
}

// Reads delaySamples behind the slot about to be written, blended linearly with the sample one
// older. It needs 0 <= delaySamples < line length, which the tap clamps keep. Example: delay
// 10.25, write index 3 and length 48000 read slots 47993 and 47992, weighted 0.75 and 0.25.
float GroupFilter::readCombLine (float delaySamples) const noexcept
{
    const auto length = (int) combLine.size();
    const auto whole = (int) delaySamples;
    const auto fraction = delaySamples - (float) whole;

    auto index = combWriteIndex - whole;
    if (index < 0)
        index += length;
    auto older = index - 1;
    if (older < 0)
        older += length;

    return (1.0f - fraction) * combLine[(size_t) index] + fraction * combLine[(size_t) older];
}

void GroupFilter::processComb (float* samples, int numSamples, BlockSettings block) noexcept
{
    // audio thread: no locks, no allocation
    const auto length = (int) combLine.size();
    if (length < 2 || maxDelay < 2)
        return; // not prepared: nothing to delay with

    // Kept so that the finite check at the end scans only what this block wrote.
    const auto firstWrittenIndex = combWriteIndex;
    const auto maxDelaySamples = (float) (maxDelay - 1);
    const auto feedbackTarget = block.resonance * combMaxFeedback;

    for (int i = 0; i < numSamples; ++i)
    {
        combSmoothedCutoff += (block.cutoffHz - combSmoothedCutoff) * combCutoffSmoothing;
        // At 48000 Hz, a smoothed cutoff of 500 Hz asks for 96 samples of delay, one period of
        // that cutoff.
        const auto requestedDelay = std::clamp ((float) sampleRate / combSmoothedCutoff, 1.0f, maxDelaySamples);

        // Only the "reached the interval" test matters, so the count stops there instead of overflowing.
        combSamplesSinceRetune = std::min (combSamplesSinceRetune + 1, combRetuneIntervalSamples);

        const auto settledButDetuned = std::abs (block.cutoffHz - combSmoothedCutoff) <= combSettledCutoffFraction * block.cutoffHz
                                       && std::abs (requestedDelay - combTaps[(size_t) activeCombTap].delaySamples) > combMaxSettledDetuneSamples;

        // The interval gate equals the crossfade length, so a retune never starts while the
        // previous crossfade is still running.
        if (combSamplesSinceRetune >= combRetuneIntervalSamples
            && (std::abs (combSmoothedCutoff - combLastRetuneCutoff) > combRetuneCutoffChange * combLastRetuneCutoff
                || std::abs (block.resonance - combLastRetuneResonance) > glideResonanceThreshold
                || settledButDetuned))
        {
            combCrossfadePosition = 0.0f;
            // Flipping the index turns the old tap into the fading one. The new delay and feedback
            // go into the tap whose gain was 0, so no audible echo jumps.
            activeCombTap = 1 - activeCombTap;
            combTaps[(size_t) activeCombTap] = { requestedDelay, feedbackTarget };
            combLastRetuneCutoff = combSmoothedCutoff;
            combLastRetuneResonance = block.resonance;
            combCrossfading = true;
            combCrossfadeIncrement = 1.0f / (float) combRetuneIntervalSamples;
            combSamplesSinceRetune = 0;
        }

        const auto& active = combTaps[(size_t) activeCombTap];
        const auto& other = combTaps[(size_t) (1 - activeCombTap)];

        // The further the running tap is from the requested delay, the less it feeds back.
        combSmoothedDelayDifference += (std::abs (requestedDelay - active.delaySamples) - combSmoothedDelayDifference) * combDifferenceSmoothing;
        // A steady difference of 0.5 samples scales both echoes by e^-1 ≈ 0.37; a difference of 2
        // samples scales them by about 0.018.
        const auto damp = combSmoothedDelayDifference > 0.0f ? std::exp (-2.0f * combSmoothedDelayDifference) : 1.0f;

        // At 0.001 per sample, the wet share follows a resonance change with a time constant of
        // about 1000 samples.
        combSmoothedFeedback += (feedbackTarget - combSmoothedFeedback) * combFeedbackSmoothing;

        auto activeGain = 1.0f;
        auto otherGain = 0.0f;
        if (combCrossfading)
        {
            // Equal-power crossfade: the second sine is the cosine, so the new tap rises from 0 to
            // 1 as the old one falls from 1 to 0, both about 0.707 at the midpoint.
            activeGain = fastSin (combCrossfadePosition * halfPi);
            otherGain = fastSin (combCrossfadePosition * halfPi + halfPi);
        }

        const auto x = samples[i];
        const auto activeEcho = damp * active.feedback * readCombLine (active.delaySamples);
        const auto otherEcho = damp * other.feedback * readCombLine (other.delaySamples);

        // The line stores the input plus half the gain-weighted echoes, which makes the echoes
        // recirculate.
        combLine[(size_t) combWriteIndex] = (otherEcho * otherGain + activeEcho * activeGain) * 0.5f + x;
        if (++combWriteIndex >= length)
            combWriteIndex = 0;

        // The wet share is combSmoothedFeedback / 0.85, which rises to 1 at full resonance.
        // Outside a crossfade this reduces to x plus activeEcho times that share, so resonance 0
        // settles to the dry input.
        samples[i] = x + ((activeEcho + x) * activeGain + (x + otherEcho) * otherGain - x) * (combSmoothedFeedback / combMaxFeedback);

        if (combCrossfading)
        {
            combCrossfadePosition += combCrossfadeIncrement;
            if (combCrossfadePosition >= 1.0f)
            {
                combCrossfadePosition = 1.0f;
                combCrossfading = false;
            }
        }
    }

    clearCombLineIfNotFinite (firstWrittenIndex, numSamples);
}

void GroupFilter::processPhaser (float* samples, int numSamples, BlockSettings block) noexcept
{
    // audio thread: no locks, no allocation
    auto design = [this] (float cutoffHz)
    {
        const auto w = std::min (twoPi * cutoffHz / (float) sampleRate, maxAngularFrequency);
        const auto t = std::tan (w * 0.5f);
        // First-order all-pass coefficient from the tangent: a cutoff of a quarter of the sample
        // rate gives w = pi/2, t = 1 and coefficient 0, while lower cutoffs approach -1. The clamp
        // keeps each stage's pole, at -c, inside the unit circle.
        return std::clamp ((t - 1.0f) / (t + 1.0f), -0.99f, 0.99f);
    };

    const auto blockCoefficient = design (block.cutoffHz);

    for (int i = 0; i < numSamples; ++i)
    {
        auto coefficient = blockCoefficient;
        auto res = block.resonance;

        if (glideCountdown > 0)
        {
            const auto glided = nextGlideStep();
            coefficient = design (glided.cutoffHz);
            res = glided.resonance;
        }

        const auto x = samples[i];
        // The previous sample's chain output returns with gain resonance × 0.85.
        auto u = x + res * phaserMaxFeedback * phaserFeedback;

        for (size_t s = 0; s < (size_t) numPhaserStages; ++s)
        {
            const auto c = coefficient * phaserStageScale[s];
            auto& stage = phaserStages[s];
            // Each stage is the first-order all-pass (c + z^-1) / (1 + c z^-1), and its output
            // feeds the next stage.
            const auto y = c * u + stage.previousInput - c * stage.previousOutput;
            stage.previousInput = flushTiny (u);
            stage.previousOutput = flushTiny (y);
            u = y;
        }

        phaserFeedback = flushTiny (u);
        // Resonance sets both the feedback and the wet share: at 0 the input passes unchanged, and
        // at 1 only the all-passed signal is output.
        samples[i] = x + (u - x) * res;
    }

    clearPhaserIfNotFinite();
}

void GroupFilter::clearCombLineIfNotFinite (int firstWrittenIndex, int numWritten) noexcept
{
    // Only the values written in this block can be new faults; the rest of the line was checked before.
    const auto length = (int) combLine.size();
    const auto count = std::min (numWritten, length);
    // Splits the written span where it wraps past the end of the line. Example: length 48000,
    // first index 47990 and 20 written check 47990..47999 and 0..9; a block longer than the line
    // checks all of it.
    const auto firstPart = std::min (count, length - firstWrittenIndex);

    if (allFinite (combLine.data() + firstWrittenIndex, firstPart)
        && allFinite (combLine.data(), count - firstPart))
        return;

    std::fill (combLine.begin(), combLine.end(), 0.0f);
}

// Any non-finite value clears all six stages and the feedback together, since each of them feeds
// the others.
void GroupFilter::clearPhaserIfNotFinite() noexcept
{
    auto finite = std::isfinite (phaserFeedback);
    for (const auto& stage : phaserStages)
        finite = finite && std::isfinite (stage.previousInput) && std::isfinite (stage.previousOutput);

    if (finite)
        return;

    for (auto& stage : phaserStages)
        stage = {};
    phaserFeedback = 0.0f;
}

void GroupFilter::clearAllPassIfNotFinite() noexcept
{
    if (std::isfinite (allPassZ1) && std::isfinite (allPassZ2))
        return;

    allPassZ1 = 0.0f;
    allPassZ2 = 0.0f;
}
