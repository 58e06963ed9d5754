/*
 * A three-band equaliser, a low shelf, a peak and a high shelf, whose bands can run at two
 * positions in the chain, pre and post, each with its own biquad state per band and channel.
 * processPre and processPost split each band's share between the two: a pre/post value of 0.3
 * gives the pre position 0.7 and the post position 0.3, and each position blends its filtered and
 * dry signal with that share. The setters only store clamped targets and mark a band dirty;
 * coefficients are recomputed on the audio thread at the start of processShares. Two-channel
 * blocks go through SIMD lanes when available, otherwise through the templated loop.
 */
#include "dsp/GlobalEQ.h"

#include <algorithm>
#include <cmath>

#if JUCE_USE_SIMD
namespace
{
using Lanes = juce::dsp::SIMDRegister<float>;
constexpr size_t laneCount = Lanes::size();
static_assert (laneCount >= 2, "both channels need a lane");

// The bands of a pass in series on both channels at once, the left and right samples side by side
// in one vector: each lane does exactly the scalar arithmetic of its channel, in the same order,
// so the output is the same to the bit with half the instructions. Frames are gathered in short
// runs into an aligned scratch; its spare lanes carry zeros through the filters.
template <size_t numActive>
void processBandsInLanes (float* left, float* right, int numSamples, const BiquadCoefficients* coefficients, const float* wets, const float* drys, BiquadState* const* leftStates, BiquadState* const* rightStates, float* lastLeft, float* lastRight) noexcept
{
    // audio thread: no locks, no allocation
    constexpr int run = 64;
    // Frames are laid out one vector per sample, left in lane 0 and right in lane 1; the
    // zero-initialised remaining lanes never receive data.
    alignas (Lanes::SIMDRegisterSize) float frames[run * laneCount] {};
    alignas (Lanes::SIMDRegisterSize) float lanes[laneCount] {};

    Lanes b0[numActive], b1[numActive], b2[numActive], a1[numActive], a2[numActive], wet[numActive], dry[numActive];
    Lanes s1[numActive], s2[numActive], last[numActive];

    // Builds a vector from a left and a right value; the spare lanes of the scratch stay zero.
    auto pair = [&lanes] (float l, float r)
    {
        lanes[0] = l;
        lanes[1] = r;
        return Lanes::fromRawArray (lanes);
    };

    // Coefficients and mix are the same for both channels, so they are broadcast to all lanes;
    // only the filter state differs per lane.
    for (size_t k = 0; k < numActive; ++k)
    {
        b0[k] = Lanes::expand (coefficients[k].b0);
        b1[k] = Lanes::expand (coefficients[k].b1);
        b2[k] = Lanes::expand (coefficients[k].b2);
        a1[k] = Lanes::expand (coefficients[k].a1);
        a2[k] = Lanes::expand (coefficients[k].a2);
        wet[k] = Lanes::expand (wets[k]);
        dry[k] = Lanes::expand (drys[k]);
        s1[k] = pair (leftStates[k]->s1, rightStates[k]->s1);
        s2[k] = pair (leftStates[k]->s2, rightStates[k]->s2);
        last[k] = Lanes::expand (0.0f);
    }

    // Blocks are handled in runs of up to 64 frames so the scratch stays small and on the stack
    // whatever the block length.
    for (int start = 0; start < numSamples; start += run)
    {
        const int n = std::min (run, numSamples - start);
        for (int i = 0; i < n; ++i)
        {
            frames[(size_t) i * laneCount] = left[start + i];
            frames[(size_t) i * laneCount + 1] = right[start + i];
        }

        for (int i = 0; i < n; ++i)
        {
            auto value = Lanes::fromRawArray (frames + (size_t) i * laneCount);

            // Bands run in series in their packed order, each taking the previous band's blended
            // output as its input.
            for (size_t k = 0; k < numActive; ++k)
            {
                const auto input = value;
                const auto output = (input * b0[k]) + s1[k];
                s1[k] = (input * b1[k]) - (output * a1[k]) + s2[k];
                s2[k] = (input * b2[k]) - (output * a2[k]);
                last[k] = output;
                value = wet[k] * output + dry[k] * input;
            }

            // The blended result goes back into the same slot and is copied out to both channels
            // once the run is done.
            value.copyToRawArray (frames + (size_t) i * laneCount);
        }

        for (int i = 0; i < n; ++i)
        {
            left[start + i] = frames[(size_t) i * laneCount];
            right[start + i] = frames[(size_t) i * laneCount + 1];
        }
    }

    // Only the final frame's filtered output ends up in last, which is what the caller hands to
    // endBlock.
    for (size_t k = 0; k < numActive; ++k)
    {
        leftStates[k]->s1 = s1[k].get (0);
        rightStates[k]->s1 = s1[k].get (1);
        leftStates[k]->s2 = s2[k].get (0);
        rightStates[k]->s2 = s2[k].get (1);
        lastLeft[k] = last[k].get (0);
        lastRight[k] = last[k].get (1);
    }
}
} // namespace
#endif

GlobalEQ::Band GlobalEQ::defaultBand (int band)
{
    // Defaults are 200 Hz, 1 kHz and 5 kHz, flat at 0 dB with a Q of 0.707.
    static constexpr std::array<float, numBands> defaultFrequenciesHz { 200.0f, 1000.0f, 5000.0f };

    Band result;
    result.gainDb = 0.0f;
    result.frequencyHz = defaultFrequenciesHz[(size_t) band];
    result.q = 0.707f;
    // Marked dirty so its coefficients are computed the next time processing or prepare checks it.
    result.dirty = true;
    return result;
}

void GlobalEQ::prepare (double newSampleRate, int /*maxBlockSize*/)
{
    // Each sample is blended with its dry value as it is filtered, so no scratch copy is needed
    // and any block length can be processed.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    for (int band = 0; band < numBands; ++band)
        bands[(size_t) band] = defaultBand (band);

    coefficients = {};
    reset();
    // Set before the update loop, since updateBand does nothing while unprepared.
    prepared = true;

    for (int band = 0; band < numBands; ++band)
        updateBand (band);
}

void GlobalEQ::reset()
{
    for (auto& bandStates : states)
        for (auto& positionStates : bandStates)
            positionStates.fill ({});
}

void GlobalEQ::storeIfMoved (float& stored, float value, float step, bool& dirty)
{
    // Changes no larger than the step are ignored, so small parameter jitter does not trigger a
    // coefficient recomputation on every block.
    if (std::abs (value - stored) > step)
    {
        stored = value;
        dirty = true;
    }
}

void GlobalEQ::setGain (int band, float gainDb)
{
    if (! std::isfinite (gainDb))
        return;

    // Out-of-range values are clamped to the band's limits; non-finite ones were already dropped
    // above.
    auto& limits = bandLimits[(size_t) band];
    auto& target = bands[(size_t) band];
    storeIfMoved (target.gainDb, juce::jlimit (limits.minGainDb, limits.maxGainDb, gainDb), gainStepDb, target.dirty);
}

void GlobalEQ::setFrequency (int band, float freqHz)
{
    if (! std::isfinite (freqHz))
        return;

    auto& limits = bandLimits[(size_t) band];
    auto& target = bands[(size_t) band];
    storeIfMoved (target.frequencyHz, juce::jlimit (limits.minFreqHz, limits.maxFreqHz, freqHz), frequencyStepHz, target.dirty);
}

void GlobalEQ::setQ (int band, float q)
{
    if (! std::isfinite (q))
        return;

    auto& limits = bandLimits[(size_t) band];
    auto& target = bands[(size_t) band];
    storeIfMoved (target.q, juce::jlimit (limits.minQ, limits.maxQ, q), qStep, target.dirty);
}

BiquadCoefficients GlobalEQ::computeCoefficients (int band) const
{
    const auto& settings = bands[(size_t) band];

    const double amplitude = settings.gainDb > -100.0f ? std::pow (10.0, 0.05 * (double) settings.gainDb) : 0.0;
    // A is 10^(gain/40), the square root of the linear amplitude, as these shelf and peak formulas
    // expect.
    const double A = std::sqrt (amplitude);
    const double sqrtA = std::sqrt (A);

    // The frequency is capped at maxFrequencyToSampleRate times the sample rate before it is
    // turned into an angle.
    const double frequencyHz = std::min ((double) settings.frequencyHz, maxFrequencyToSampleRate * sampleRate);
    const double w = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    const double cs = std::cos (w);
    const double sn = std::sin (w);
    // Example: 1 kHz at 48 kHz with Q 0.707 gives w of about 0.131 and alpha of about 0.092.
    const double alpha = sn / (2.0 * (double) settings.q);

    double b0, b1, b2, a0, a1, a2;

    // Band 0 is the low shelf.
    if (band == 0)
    {
        a0 = (A + 1.0) + (A - 1.0) * cs + 2.0 * sqrtA * alpha;
        b0 = A * ((A + 1.0) - (A - 1.0) * cs + 2.0 * sqrtA * alpha);
        b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
        b2 = A * ((A + 1.0) - (A - 1.0) * cs - 2.0 * sqrtA * alpha);
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
        a2 = (A + 1.0) + (A - 1.0) * cs - 2.0 * sqrtA * alpha;
    }
    else if (band == 1)
    {
        // Band 1 is the peak; at 0 dB A is 1, so b0 equals a0 and b2 equals a2, and the band is
        // flat.
        a0 = 1.0 + alpha / A;
        b0 = 1.0 + alpha * A;
        b1 = -2.0 * cs;
        b2 = 1.0 - alpha * A;
        a1 = b1;
        a2 = 1.0 - alpha / A;
    }
    else
    {
        // Band 2 is the high shelf, the low shelf with the signs of the cosine terms mirrored.
        a0 = (A + 1.0) - (A - 1.0) * cs + 2.0 * sqrtA * alpha;
        b0 = A * ((A + 1.0) + (A - 1.0) * cs + 2.0 * sqrtA * alpha);
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
        b2 = A * ((A + 1.0) + (A - 1.0) * cs - 2.0 * sqrtA * alpha);
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
        a2 = (A + 1.0) - (A - 1.0) * cs - 2.0 * sqrtA * alpha;
    }

    BiquadCoefficients result;
    // Everything is divided by a0 so the filter runs with an implied leading denominator
    // coefficient of 1.
    result.b0 = (float) (b0 / a0);
    result.b1 = (float) (b1 / a0);
    result.b2 = (float) (b2 / a0);
    result.a1 = (float) (a1 / a0);
    result.a2 = (float) (a2 / a0);
    return result;
}

void GlobalEQ::updateBand (int band)
{
    // Bad band indices and calls before prepare are ignored, and the band stays dirty until an
    // update succeeds.
    if (! prepared || band < 0 || band >= numBands)
        return;

    coefficients[(size_t) band] = computeCoefficients (band);
    bands[(size_t) band].dirty = false;
}

void GlobalEQ::processBand (juce::AudioBuffer<float>& buffer, int band, int position, float mix)
{
    // audio thread: no locks, no allocation
    if (! prepared || band < 0 || band >= numBands || position < 0 || position >= numPositions)
        return;

    // Shares below minimumMix are skipped entirely, leaving the buffer and this position's state
    // untouched.
    if (! (mix >= minimumMix)) // also skips a NaN share
        return;

    // Shares above 1 count as fully wet, so dry never goes negative.
    const float wet = std::min (mix, 1.0f);
    const float dry = 1.0f - wet;
    const int numSamples = buffer.getNumSamples();
    const int channelsToProcess = std::min (buffer.getNumChannels(), numChannels);
    const auto c = coefficients[(size_t) band];

    for (int channel = 0; channel < channelsToProcess; ++channel)
    {
        auto& state = states[(size_t) band][(size_t) position][(size_t) channel];
        auto* samples = buffer.getWritePointer (channel);
        // The state is worked on as a local copy and written back once at the end of the block.
        auto running = state;
        float lastFiltered = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto input = samples[i];
            const auto output = runBiquad (c, running, input);
            lastFiltered = output;
            samples[i] = wet * output + dry * input;
        }

        // The block's last filtered output, not the blended sample, is passed to endBlock.
        running.endBlock (lastFiltered);
        state = running;
    }
}

void GlobalEQ::processShares (juce::AudioBuffer<float>& buffer, int position, const std::array<float, numBands>& mixes)
{
    // audio thread: no locks, no allocation
    if (! enabled || ! prepared)
        return;

    // Coefficient updates happen here, once per block, before any band runs.
    for (int band = 0; band < numBands; ++band)
        if (bands[(size_t) band].dirty)
            updateBand (band);

    // The bands run in series on each sample, as processBand would run them one after the other
    // over the block, but in one loop over both channels: the six recursions overlap instead of
    // each step waiting for the previous one. Same arithmetic, same output.
    std::array<ActiveBand, numBands> active {};
    int numActive = 0;
    const int channels = std::min (buffer.getNumChannels(), numChannels);

    for (int band = 0; band < numBands; ++band)
    {
        const float mix = mixes[(size_t) band];
        if (! (mix >= minimumMix)) // also skips a NaN share
            continue;

        // Active bands are packed in band order, so low, mid and high still run in series in that
        // order.
        auto& entry = active[(size_t) numActive++];
        entry.c = coefficients[(size_t) band];
        entry.wet = std::min (mix, 1.0f);
        entry.dry = 1.0f - entry.wet;
        // Every band keeps a state pointer for each channel, even when the buffer has fewer
        // channels than that.
        for (int channel = 0; channel < numChannels; ++channel)
            entry.state[(size_t) channel] = &states[(size_t) band][(size_t) position][(size_t) channel];
    }

    // With no active band or no channel the buffer is left as it is.
    if (numActive == 0 || channels <= 0)
        return;

    auto* const* samples = buffer.getArrayOfWritePointers();
    const int numSamples = buffer.getNumSamples();
    const auto* running = active.data();

#if ! JUCE_USE_SIMD
    // Without SIMD, a stereo block runs each channel's band chain in the same loop.
    if (channels == 2)
    {
        if (numActive == 3)
            processBandsTogether<3, 2> (samples, numSamples, running);
        else if (numActive == 2)
            processBandsTogether<2, 2> (samples, numSamples, running);
        else
            processBandsTogether<1, 2> (samples, numSamples, running);
    }
#else
    if (channels == 2)
    {
        std::array<BiquadCoefficients, numBands> c {};
        std::array<float, numBands> wets {}, drys {}, lastLeft {}, lastRight {};
        std::array<BiquadState*, numBands> leftStates {}, rightStates {};
        for (size_t k = 0; k < (size_t) numActive; ++k)
        {
            c[k] = active[k].c;
            wets[k] = active[k].wet;
            drys[k] = active[k].dry;
            leftStates[k] = active[k].state[0];
            rightStates[k] = active[k].state[1];
        }

        const auto* wetData = wets.data();
        const auto* dryData = drys.data();
        if (numActive == 3)
            processBandsInLanes<3> (samples[0], samples[1], numSamples, c.data(), wetData, dryData, leftStates.data(), rightStates.data(), lastLeft.data(), lastRight.data());
        else if (numActive == 2)
            processBandsInLanes<2> (samples[0], samples[1], numSamples, c.data(), wetData, dryData, leftStates.data(), rightStates.data(), lastLeft.data(), lastRight.data());
        else
            processBandsInLanes<1> (samples[0], samples[1], numSamples, c.data(), wetData, dryData, leftStates.data(), rightStates.data(), lastLeft.data(), lastRight.data());

        for (size_t k = 0; k < (size_t) numActive; ++k)
        {
            // The lane code leaves endBlock to this point, called once per band and channel with
            // the lanes' last outputs.
            leftStates[k]->endBlock (lastLeft[k]);
            rightStates[k]->endBlock (lastRight[k]);
        }
    }
#endif
    else
    {
        // Any channel count other than two processes the first channel only.
        if (numActive == 3)
            processBandsTogether<3, 1> (samples, numSamples, running);
        else if (numActive == 2)
            processBandsTogether<2, 1> (samples, numSamples, running);
        else
            processBandsTogether<1, 1> (samples, numSamples, running);
    }
}

template <size_t numActive, size_t channels>
void GlobalEQ::processBandsTogether (float* const* samples, int numSamples, const ActiveBand* active) noexcept
{
    // audio thread: no locks, no allocation
    BiquadState running[numActive][channels];
    BiquadCoefficients c[numActive];
    float lastFiltered[numActive][channels], wet[numActive], dry[numActive];

    for (size_t k = 0; k < numActive; ++k)
    {
        c[k] = active[k].c;
        wet[k] = active[k].wet;
        dry[k] = active[k].dry;

        for (size_t channel = 0; channel < channels; ++channel)
        {
            running[k][channel] = *active[k].state[channel];
            lastFiltered[k][channel] = 0.0f;
        }
    }

    float* data[channels];
    for (size_t channel = 0; channel < channels; ++channel)
        data[channel] = samples[channel];

    // Within each sample the channels are independent, so their recursions can overlap.
    for (size_t i = 0; i < (size_t) numSamples; ++i)
    {
        for (size_t channel = 0; channel < channels; ++channel)
        {
            auto value = data[channel][i];

            for (size_t k = 0; k < numActive; ++k)
            {
                const auto input = value;
                const auto output = runBiquad (c[k], running[k][channel], input);
                lastFiltered[k][channel] = output;
                value = wet[k] * output + dry[k] * input;
            }

            data[channel][i] = value;
        }
    }

    // Each state gets its channel's last filtered output before it is stored back.
    for (size_t k = 0; k < numActive; ++k)
    {
        for (size_t channel = 0; channel < channels; ++channel)
        {
            running[k][channel].endBlock (lastFiltered[k][channel]);
            *active[k].state[channel] = running[k][channel];
        }
    }
}

void GlobalEQ::processPre (juce::AudioBuffer<float>& buffer, float lowPrePost, float midPrePost, float highPrePost)
{
    // The pre position gets the complement of each pre/post value; 0 puts a band fully pre.
    processShares (buffer, 0, { 1.0f - lowPrePost, 1.0f - midPrePost, 1.0f - highPrePost });
}

void GlobalEQ::processPost (juce::AudioBuffer<float>& buffer, float lowPrePost, float midPrePost, float highPrePost)
{
    // The post position gets the pre/post value itself, so the two shares of a band always add up
    // to 1.
    processShares (buffer, 1, { lowPrePost, midPrePost, highPrePost });
}
