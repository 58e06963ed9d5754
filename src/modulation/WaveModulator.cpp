/*
 * Generates a periodic 0..1 modulation wave (sine, triangle, saw or square, bent by a skew and a
 * tension) from the host's musical position. prepareBlock runs once per block and fixes the
 * waveform, the sync mode, the rate or beat division, and the meta-modulated phase offset, skew
 * and tension, which feed per-sample smoothers. getNextValue derives a cycle phase each sample,
 * and computeShapedValue turns it into the output. With tempo sync the phase is the position
 * divided by the division; running free, it counts samples from a phase anchored to the position
 * and re-anchors when the position jumps. getBlockValue averages the unskewed shape over a phase
 * span in closed form, and loadState only stores settings for the next prepareBlock.
 */
#include "modulation/WaveModulator.h"

#include <cmath>

namespace Modulation
{
namespace
{
    const juce::Identifier waveformKey { "Waveform" };
    const juce::Identifier rateHzKey { "RateHz" };
    const juce::Identifier tempoSyncKey { "TempoSync" };
    const juce::Identifier tempoMultiplierKey { "TempoMultiplier" };
    const juce::Identifier phaseOffsetKey { "PhaseOffset" };
    const juce::Identifier bipolarKey { "Bipolar" };
    const juce::Identifier retriggerModeKey { "RetriggerMode" };
    const juce::Identifier tensionKey { "Tension" };
    const juce::Identifier skewKey { "Skew" };

    // Cycle lengths in beats, index = 3 x note value + variant (triplet, dotted, straight),
    // note values 1/64 .. 4 whole notes. Saved as an index: append-only.
    constexpr std::array<float, WaveModulator::numDivisions> divisionsInBeats {
        1.0f / 24.0f,
        3.0f / 32.0f,
        1.0f / 16.0f,
        1.0f / 12.0f,
        3.0f / 16.0f,
        1.0f / 8.0f,
        1.0f / 6.0f,
        3.0f / 8.0f,
        1.0f / 4.0f,
        1.0f / 3.0f,
        3.0f / 4.0f,
        1.0f / 2.0f,
        2.0f / 3.0f,
        3.0f / 2.0f,
        1.0f,
        4.0f / 3.0f,
        3.0f,
        2.0f,
        8.0f / 3.0f,
        6.0f,
        4.0f,
        16.0f / 3.0f,
        12.0f,
        8.0f,
        32.0f / 3.0f,
        24.0f,
        16.0f
    };

    // Used whenever the host has not yet supplied a usable rate.
    constexpr double fallbackSampleRate = 44100.0;
    constexpr float shapeEpsilon = 1.0e-4f; // below this a skew counts as none
    constexpr float curveEpsilon = 1.0e-7f; // below this a curve input counts as zero
    constexpr double spanEpsilon = 1.0e-7; // below this a phase span counts as empty

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // Fractional part in 0..1 (fmod, plus 1 when negative); a non-finite input gives 0 so a
    // broken position or tempo cannot poison the phase.
    double wrapToUnit (double value) noexcept
    {
        if (! std::isfinite (value))
            return 0.0;

        // std::fmod keeps its input's sign: -0.25 stays -0.25, which the next line turns into
        // 0.75.
        auto wrapped = std::fmod (value, 1.0);
        return wrapped < 0.0 ? wrapped + 1.0 : wrapped;
    }
} // namespace

WaveModulator::WaveModulator (int sourceId)
    : ModulationSource (sourceId)
{
}

//==============================================================================
float WaveModulator::getDivisionInBeats (int tempoMultiplierIndex) noexcept
{
    // An index outside the table, which loadState does not clamp, plays one beat per cycle. Inside
    // it, index 14 (straight quarter) is also 1 beat and index 0 (triplet 1/64) is 1/24 beat.
    if (tempoMultiplierIndex < 0 || tempoMultiplierIndex >= numDivisions)
        return 1.0f;

    return divisionsInBeats[(size_t) tempoMultiplierIndex];
}

float WaveModulator::skewCurve (float z, float p) noexcept
{
    // With p < 0 the result is sign(z)·|z|^(1+p), which keeps -1, 0 and 1 in place: p = -0.5 turns
    // 0.25 into 0.5. With p ≥ 0 the input first moves one unit toward zero (0.75 becomes -0.25),
    // so the ends map to 0 and the jump between -1 and 1 sits at z = 0.
    z = juce::jlimit (-1.0f, 1.0f, z);
    float u, exponent;

    if (p < 0.0f)
    {
        u = z;
        exponent = p;
    }
    else
    {
        u = z >= 0.0f ? z - 1.0f : z + 1.0f;
        exponent = -p;
    }

    // pow of zero to a negative exponent is infinite, and multiplying that by zero would give NaN.
    if (std::abs (u) < curveEpsilon)
        return 0.0f;

    return std::pow (std::abs (u), exponent) * u;
}

float WaveModulator::sineShape (float phaseIn, float skewIn) noexcept
{
    if (std::abs (skewIn) < shapeEpsilon)
        return std::sin (juce::MathConstants<float>::twoPi * phaseIn);

    // For p < 0 the sine of π·(2·phase - 1) is the inverted wave and is negated; for p ≥ 0 the
    // shift inside skewCurve already inverts it, so both branches give back sin(2π·phase) as p
    // nears 0.
    const auto p = skewScale * skewIn;
    const auto c = std::sin (juce::MathConstants<float>::pi * skewCurve (2.0f * phaseIn - 1.0f, p));
    return p >= 0.0f ? c : -c;
}

float WaveModulator::triangleShape (float phaseIn, float skewIn) noexcept
{
    if (std::abs (skewIn) < shapeEpsilon)
        return phaseIn < 0.5f ? 4.0f * phaseIn - 1.0f : 3.0f - 4.0f * phaseIn;

    const auto p = skewScale * skewIn;
    // Reads a quarter cycle ahead, bends the ramp, then folds it with fmod and abs. As p nears 0
    // both branches give back the plain triangle: at phase 0 with a small negative p, b = -0.5, e
    // = 1 and r = -1.
    const auto shifted = phaseIn + 0.25f;
    const auto b = (shifted - std::floor (shifted)) * 2.0f - 1.0f;
    const auto y = skewCurve (b, p);

    auto e = std::fmod (y - 0.5f, 2.0f);
    if (e < 0.0f)
        e += 2.0f;

    const auto r = std::abs (2.0f * e - 2.0f) - 1.0f;
    return p >= 0.0f ? -r : r;
}

float WaveModulator::sawShape (float phaseIn, float skewIn) noexcept
{
    const auto z = 2.0f * phaseIn - 1.0f;

    if (std::abs (skewIn) < shapeEpsilon)
        return z;

    // Same NaN guard as skewCurve; otherwise sign(z)·|z|^(1 + skewScale·skew), so with
    // skewScale·skew = 1, z = 0.5 gives 0.25.
    if (std::abs (z) < curveEpsilon)
        return 0.0f;

    return std::pow (std::abs (z), skewScale * skewIn) * z;
}

float WaveModulator::squareShape (float phaseIn, float skewIn, float tensionIn) noexcept
{
    // Pulse width 0.1175..0.8825: never so narrow that one half disappears.
    const auto width = 0.5f + skewIn * skewScale * 0.45f;

    // Without tension the two halves are flat at -1 and 1.
    if (std::abs (tensionIn) < tensionEpsilon)
        return phaseIn < width ? -1.0f : 1.0f;

    // With tension each half ramps between its level and a point that much closer to zero. At 0.5
    // the low half runs from -0.5 down to -1 and the high half from 1 down to 0.5; at -0.5 both
    // run the other way.
    if (phaseIn < width)
    {
        const auto q = phaseIn / width;
        return tensionIn > 0.0f ? (1.0f - q) * tensionIn - 1.0f : -1.0f - q * tensionIn;
    }

    const auto q = (phaseIn - width) / (1.0f - width);
    return tensionIn > 0.0f ? 1.0f - q * tensionIn : (1.0f - q) * tensionIn + 1.0f;
}

float WaveModulator::averageShape (float a, float b) const noexcept
{
    // Double inside: short spans would otherwise lose the sine's mean to cancellation.
    const auto lo = (double) a;
    const auto hi = (double) b;
    const auto span = hi - lo;

    // getBlockValue passes lo ≤ hi within 0..1; an empty span has no mean.
    if (span < spanEpsilon)
        return 0.0f;

    // Closed-form means of the unskewed shapes, with the square's edge at 0.5; the phase offset
    // has already been added by the caller.
    switch (waveformInEffect)
    {
        case sine:
            // Integral of sin(2πx) over the span divided by its length: 0..0.5 gives 2/π ≈ 0.637.
            return (float) ((std::cos (juce::MathConstants<double>::twoPi * lo)
                             - std::cos (juce::MathConstants<double>::twoPi * hi))
                            / (juce::MathConstants<double>::twoPi * span));

        case triangle:
            if (hi <= 0.5)
                return (float) (2.0 * (lo + hi) - 1.0);
            if (lo >= 0.5)
                return (float) (3.0 - 2.0 * (lo + hi));
            // A span across the peak averages each side's linear mean weighted by its length:
            // 0.25..0.75 gives (0.5·0.25 + 0.5·0.25) / 0.5 = 0.5.
            return (float) (((2.0 * (lo + 0.5) - 1.0) * (0.5 - lo) + (3.0 - 2.0 * (hi + 0.5)) * (hi - 0.5)) / span);

        case saw:
            return (float) (lo + hi - 1.0);

        case square:
            if (hi <= 0.5)
                return -1.0f;
            if (lo >= 0.5)
                return 1.0f;
            // The part above the edge minus the part below, over the span: 0.25..1 gives (0.5 -
            // 0.25) / 0.75 ≈ 0.333.
            return (float) (((hi - 0.5) - (0.5 - lo)) / span);

        default:
            return 0.0f;
    }
}

//==============================================================================
void WaveModulator::prepareBlock (double sampleRate, double bpm)
{
    // audio thread: no locks, no allocation

    // A setting the editor left non-finite counts as its default; the meta sum is clamped to
    // the setting's range, and a broken accumulator falls back to the setting alone.
    const auto inEffect = [this] (int slot, float setting, float defaultValue)
    {
        const auto* row = getMetaSetting (ModulatorType::wave, slot);
        const auto base = juce::jlimit (row->minimum, row->maximum, finiteOr (setting, defaultValue));
        return finiteOr (getMetaModulatedSetting (slot, base), base);
    };

    // Waveform and retrigger mode are copied unclamped: an unknown waveform outputs 0.5, and only
    // retrigger mode 1 restarts on notes.
    waveformInEffect = waveform;
    effectivePhaseOffset = inEffect (MetaSlot::Wave::phase, phaseOffset, defaultPhaseOffset);
    retriggerModeInEffect = retriggerMode;

    // A missing or broken host rate keeps the one in use (44100 Hz before the first).
    const auto rate = (std::isfinite (sampleRate) && sampleRate > 0.0)
                          ? sampleRate
                          : (storedSampleRate > 0.0 ? storedSampleRate : fallbackSampleRate);

    // Only a change of the rate in use re-sets the smoothers; other blocks just give them new
    // targets.
    if (rate != storedSampleRate)
    {
        resetSettingSmoother (phaseOffsetSmoother, rate);
        resetSettingSmoother (skewSmoother, rate);
        resetSettingSmoother (tensionSmoother, rate);
        storedSampleRate = rate;
    }

    // Skew and tension reach their smoothers one call after they change.
    phaseOffsetSmoother.setTargetValue (effectivePhaseOffset);
    skewSmoother.setTargetValue (effectiveSkew);
    tensionSmoother.setTargetValue (effectiveTension);

    tempoSyncInEffect = tempoSync;
    secondsPerBeat = getSecondsPerBeat (bpm);

    if (tempoSyncInEffect)
    {
        // In sync mode effectiveRateHz is not rewritten and keeps its last value.
        divisionInBeats = getDivisionInBeats (tempoMultiplier);
    }
    else
    {
        divisionInBeats = 1.0f;
        // Running free, getNextValue ignores the division, and the rate is RateHz plus meta
        // modulation.
        effectiveRateHz = inEffect (MetaSlot::Wave::rate, rateHz, defaultRateHz);
    }

    effectiveTension = inEffect (MetaSlot::Wave::tension, tension, defaultTension);
    effectiveSkew = inEffect (MetaSlot::Wave::skew, skew, defaultSkew);
}

float WaveModulator::getNextValue (double, double, double positionInBeats)
{
    // audio thread: no locks, no allocation
    if (! enabled)
        return 0.0f;

    auto t = std::isfinite (positionInBeats) ? positionInBeats : 0.0;

    // Retrigger measures time from the note-on. noteOn only raises a flag; the restart happens
    // here, where the current position is known.
    if (retriggerModeInEffect == 1)
    {
        if (retriggerPending)
        {
            retriggerPending = false;
            noteOnPosition = t;
            phase = anchorPhase = 0.0;
            sampleCounter = 0;
            anchored = false;
        }

        t -= noteOnPosition;
        // A position earlier than the note-on position is moved forward by stoppedBeatWrap beats
        // instead of going negative.
        if (t < 0.0)
            t += stoppedBeatWrap;
    }

    float cyclePhase;

    if (tempoSyncInEffect)
    {
        // 3 beats over a 2/3-beat division is 4.5 cycles, so the phase is 0.5.
        cyclePhase = (float) wrapToUnit (t / divisionInBeats);
    }
    else
    {
        const auto rate = (double) effectiveRateHz.load();
        // Beats to seconds to cycles: 3 beats at 0.5 s per beat and 1 Hz is 1.5 cycles, so the
        // phase is 0.5.
        const auto positionPhase = wrapToUnit (t * secondsPerBeat * rate);

        if (! anchored)
        {
            // After a reset the first sample takes its phase from the position, so the wave lines
            // up with the timeline.
            anchorPhase = phase = positionPhase;
            sampleCounter = 0;
            anchored = true;
        }
        else if (std::abs (t - lastPosition) > positionJumpBeats)
        {
            // A position jump larger than positionJumpBeats re-anchors the same way; smaller
            // differences count as ordinary playback.
            anchorPhase = phase = positionPhase;
            sampleCounter = 0;
        }
        else
        {
            // A new rate continues from where the cycle is, with the new increment.
            if (rate != lastRate)
            {
                anchorPhase = phase;
                lastRate = rate;
                sampleCounter = 0;
            }

            ++sampleCounter;
            const auto sampleRate = storedSampleRate > 0.0 ? storedSampleRate : fallbackSampleRate;
            // The phase is the anchor plus sample count times cycles per sample, computed from the
            // count rather than summed, so rounding does not build up. At 2 Hz and 48 kHz each
            // sample adds 1/24000 cycle: half a cycle after 12000 samples.
            phase = wrapToUnit ((double) sampleCounter * rate / sampleRate + anchorPhase);
        }

        lastPosition = t;
        cyclePhase = (float) phase;
    }

    const auto value = computeShapedValue (cyclePhase);
    storeLastValue (value);
    return value;
}

float WaveModulator::computeShapedValue (float cyclePhase) noexcept
{
    // A single subtraction wraps the sum while the offset lies in 0..1, the range loadState
    // allows.
    cyclePhase += phaseOffsetSmoother.getNextValue();
    if (cyclePhase >= 1.0f)
        cyclePhase -= 1.0f;

    // Both smoothers advance every sample, whatever the waveform.
    const auto skewNow = skewSmoother.getNextValue();
    const auto tensionNow = tensionSmoother.getNextValue();

    float value;

    switch (waveformInEffect)
    {
        case sine:
            // Each shape's -1..1 output is mapped to 0..1 before the tension curve.
            value = (sineShape (cyclePhase, skewNow) + 1.0f) * 0.5f;
            break;
        case triangle:
            value = (triangleShape (cyclePhase, skewNow) + 1.0f) * 0.5f;
            break;
        case saw:
            value = (sawShape (cyclePhase, skewNow) + 1.0f) * 0.5f;
            break;
        case square:
            // The square bends its flats itself: no tension curve on top.
            return juce::jlimit (0.0f, 1.0f, (squareShape (cyclePhase, skewNow, tensionNow) + 1.0f) * 0.5f);
        default:
            value = 0.5f;
            break;
    }

    return juce::jlimit (0.0f, 1.0f, applyTension (value, tensionNow));
}

float WaveModulator::getBlockValue (float phaseStart, float phaseEnd)
{
    // audio thread: no locks, no allocation
    const auto current = getCurrentAverage();

    // A span too short to average falls back to getCurrentAverage().
    if (std::abs (phaseEnd - phaseStart) < (float) spanEpsilon)
        return current;

    const auto offset = (double) phaseOffsetSmoother.getCurrentValue();
    // getCurrentValue reads the smoothed offset without advancing it, so block reads leave the
    // per-sample ramp alone.
    const auto start = (float) wrapToUnit (offset + phaseStart);
    const auto end = (float) wrapToUnit (offset + phaseEnd);

    if (start <= end)
        return (averageShape (start, end) + 1.0f) * 0.5f;

    // A span that crosses 1 is split at the wrap, and the two means are weighted by their lengths:
    // 0.9..0.1 gives two pieces of 0.1 over a span of 0.2.
    const auto wrappedSpan = 1.0f - start + end;
    if (wrappedSpan < (float) spanEpsilon)
        return current;

    const auto mean = (averageShape (start, 1.0f) * (1.0f - start) + averageShape (0.0f, end) * end) / wrappedSpan;
    return (mean + 1.0f) * 0.5f;
}

//==============================================================================
void WaveModulator::reset()
{
    // Only running phase state is cleared, not settings or smoothers. anchored = false makes the
    // next free-running sample anchor afresh.
    phase = 0.0;
    anchorPhase = 0.0;
    sampleCounter = 0;
    lastRate = 0.0;
    anchored = false;
    lastPosition = -1.0;
    noteOnPosition = 0.0;
    retriggerPending = false;
}

void WaveModulator::noteOn() noexcept
{
    // Checks the setting rather than the in-effect copy, so a mode change counts before the next
    // prepareBlock.
    if (retriggerMode == 1)
        retriggerPending = true;
}

//==============================================================================
void WaveModulator::saveState (juce::ValueTree& element) const
{
    saveIntSetting (element, waveformKey, waveform);
    saveFloatSetting (element, rateHzKey, rateHz);
    saveBoolSetting (element, tempoSyncKey, tempoSync);
    saveIntSetting (element, tempoMultiplierKey, tempoMultiplier);
    saveFloatSetting (element, phaseOffsetKey, phaseOffset);
    saveBoolSetting (element, bipolarKey, bipolar);
    saveIntSetting (element, retriggerModeKey, retriggerMode);
    saveFloatSetting (element, tensionKey, tension);
    saveFloatSetting (element, skewKey, skew);
}

void WaveModulator::loadState (const juce::ValueTree& element)
{
    // Nothing is recomputed here: the next prepareBlock picks the settings up.
    waveform = loadIntSetting (element, waveformKey, defaultWaveform);
    rateHz = loadFloatSetting (element, rateHzKey, defaultRateHz, minRateHz, maxRateHz);
    tempoSync = loadBoolSetting (element, tempoSyncKey, false);
    // Waveform, tempo multiplier and retrigger mode load without bounds. Out-of-range values give
    // a 0.5 output, a one-beat division and no retrigger respectively.
    tempoMultiplier = loadIntSetting (element, tempoMultiplierKey, defaultTempoMultiplier);
    phaseOffset = loadFloatSetting (element, phaseOffsetKey, defaultPhaseOffset, 0.0f, 1.0f);
    bipolar = loadBoolSetting (element, bipolarKey, false);
    retriggerMode = loadIntSetting (element, retriggerModeKey, 0);
    tension = loadFloatSetting (element, tensionKey, defaultTension, -1.0f, 1.0f);
    skew = loadFloatSetting (element, skewKey, defaultSkew, -1.0f, 1.0f);
}
} // namespace Modulation
