/*
 * Runs polyphase allpass half-band filters for 2x up- and downsampling, taking channels two at a
 * time as four float lanes: both channels' direct phase in lanes 0 and 1, their delayed phase in
 * lanes 2 and 3. The constructor designs both filters, flattens each into a Cascade of per-section
 * lane coefficients, and sums their DC delays into the latency. processUp and processDown pick a
 * runner built for the section count. That runner loads coefficients and states into a
 * CascadeRunner, streams the block through it and saves the states back. States persist per pair
 * between blocks; a lone last channel fills both halves of its pair, and the partner's lanes are
 * restored afterwards.
 */
#include "dsp/HalfBandIirStage.h"

#include <array>
#include <type_traits>

#if JUCE_USE_SSE_INTRINSICS
    #include <emmintrin.h>
#endif

namespace
{
using Structure = juce::dsp::FilterDesign<float>::IIRPolyphaseAllpassStructure;

// Four floats that move together. With SSE each operation is one instruction on all four;
// elsewhere the same operations run lane by lane. Either way a lane's value is what the scalar
// expression gives (no fused multiply-add: none is written and the baseline has none).
#if JUCE_USE_SSE_INTRINSICS
struct Lanes
{
    __m128 v;

    static Lanes load (const float* source) noexcept { return { _mm_loadu_ps (source) }; }
    void store (float* destination) const noexcept { _mm_storeu_ps (destination, v); }

    // [a, b, a, b]
    static Lanes pairTwice (float a, float b) noexcept { return { _mm_setr_ps (a, b, a, b) }; }

    // [a0, b0, a1, b1] from two channels' consecutive samples
    static Lanes interleave (const float* a, const float* b) noexcept
    {
        // Each _mm_load_sd reads the two consecutive floats at a (or b) as one 64-bit value into
        // lanes 0 and 1 and zeroes the rest; the unpack then alternates the low lanes of both,
        // giving [a0, b0, a1, b1].
        const __m128 low = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (a)));
        const __m128 high = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (b)));
        return { _mm_unpacklo_ps (low, high) };
    }

    // a[0] = lane 0, a[1] = lane 2, b[0] = lane 1, b[1] = lane 3
    void deinterleave (float* a, float* b) const noexcept
    {
        // The shuffle reorders to [v0, v2, v1, v3], so each 64-bit store writes two adjacent
        // floats: the low pair to a, and after movehl the upper pair [v1, v3] to b.
        const __m128 sorted = _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 1, 2, 0));
        _mm_store_sd (reinterpret_cast<double*> (a), _mm_castps_pd (sorted));
        _mm_store_sd (reinterpret_cast<double*> (b), _mm_castps_pd (_mm_movehl_ps (sorted, sorted)));
    }

    void storeLowTwo (float* a, float* b) const noexcept
    {
        _mm_store_ss (a, v);
        // The shuffle copies lane 1 into lane 0, because _mm_store_ss writes only lane 0.
        _mm_store_ss (b, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    // [lanes 0, 1 of this, lanes 2, 3 of other]
    Lanes withUpperFrom (Lanes other) const noexcept { return { _mm_shuffle_ps (v, other.v, _MM_SHUFFLE (3, 2, 1, 0)) }; }

    // [lanes 2, 3 of this, anything]
    Lanes upperToLower() const noexcept { return { _mm_movehl_ps (v, v) }; }

    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
};
#else
struct Lanes
{
    float v[4];

    static Lanes load (const float* source) noexcept { return { { source[0], source[1], source[2], source[3] } }; }
    void store (float* destination) const noexcept
    {
        for (int lane = 0; lane < 4; ++lane)
            destination[lane] = v[lane];
    }
    static Lanes pairTwice (float a, float b) noexcept { return { { a, b, a, b } }; }
    static Lanes interleave (const float* a, const float* b) noexcept { return { { a[0], b[0], a[1], b[1] } }; }
    void deinterleave (float* a, float* b) const noexcept
    {
        a[0] = v[0];
        a[1] = v[2];
        b[0] = v[1];
        b[1] = v[3];
    }
    void storeLowTwo (float* a, float* b) const noexcept
    {
        *a = v[0];
        *b = v[1];
    }
    Lanes withUpperFrom (Lanes other) const noexcept { return { { v[0], v[1], other.v[2], other.v[3] } }; }
    Lanes upperToLower() const noexcept { return { { v[2], v[3], v[2], v[3] } }; }

    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3] } }; }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3] } }; }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3] } }; }
};
#endif

// The sections of a cascade with their states held in registers for a whole block. Sections is
// the section count, or 0 for a count only known at run time (kept in memory then).
template <size_t Sections>
struct CascadeRunner
{
    // A fixed count sizes the arrays exactly; the run-time case reserves room for the largest
    // count build() accepts.
    static constexpr size_t capacity = Sections > 0 ? Sections : HalfBandIirStage::maxSections;

    const size_t count;
    const bool lastIsDirectOnly;
    Lanes coefficients[capacity];
    Lanes states[capacity];

    // stateLanes points at this pair's block of four floats per section, in the same lane order as
    // the coefficients.
    CascadeRunner (const HalfBandIirStage::Cascade& cascade, const float* stateLanes) noexcept
        : count (Sections > 0 ? Sections : cascade.numSections), lastIsDirectOnly (cascade.lastIsDirectOnly)
    {
        jassert (cascade.numSections == size());
        for (size_t n = 0; n < size(); ++n)
        {
            coefficients[n] = Lanes::load (cascade.laneCoefficients.data() + 4 * n);
            states[n] = Lanes::load (stateLanes + 4 * n);
        }
    }

    // A constant when the count is known at compile time, so the loops unroll.
    size_t size() const noexcept { return Sections > 0 ? Sections : count; }

    void save (float* stateLanes) const noexcept
    {
        for (size_t n = 0; n < size(); ++n)
            states[n].store (stateLanes + 4 * n);
    }

    Lanes run (Lanes input) noexcept
    {
        for (size_t n = 0; n < size(); ++n)
        {
            // Each section computes output = c·x + s, then s = x − c·output, which is the allpass
            // (c + z⁻¹)/(1 + c·z⁻¹) at this rate, with each lane using its own c. The state update
            // needs the output just made, so these two lines cannot swap.
            const Lanes output = coefficients[n] * input + states[n];
            // With c = 0 in the delayed lanes, this section would output the previous input, a
            // one-sample delay. That is why the line below replaces those lanes with the input
            // itself.
            states[n] = input - coefficients[n] * output;
            // Past the end of the delayed phase its lanes pass straight through.
            input = (n + 1 == size() && lastIsDirectOnly) ? output.withUpperFrom (input) : output;
        }
        return input;
    }
};

// pairTwice feeds each input sample to both phases as [L, R, L, R]. deinterleave writes
// outLeft[2i] from lane 0 (direct) and outLeft[2i + 1] from lane 2 (delayed), and likewise for
// right, so the outputs need room for 2·numSamples.
template <size_t Sections>
void runUp (const HalfBandIirStage::Cascade& cascade, float* stateLanes, const float* left, const float* right, float* outLeft, float* outRight, size_t numSamples) noexcept
{
    CascadeRunner<Sections> runner (cascade, stateLanes);
    for (size_t i = 0; i < numSamples; ++i)
        runner.run (Lanes::pairTwice (left[i], right[i])).deinterleave (outLeft + 2 * i, outRight + 2 * i);
    // The runner's copies are the live states during the loop; they reach memory once per block.
    runner.save (stateLanes);
}

// Even input samples (left[2i]) enter the direct lanes and odd ones (left[2i + 1]) the delayed
// lanes. delayLanes carries the last output vector across blocks, so a block's first output pairs
// with the previous block's last delayed output.
template <size_t Sections>
void runDown (const HalfBandIirStage::Cascade& cascade, float* stateLanes, float* delayLanes, const float* left, const float* right, float* outLeft, float* outRight, size_t numSamples) noexcept
{
    CascadeRunner<Sections> runner (cascade, stateLanes);
    const Lanes half = Lanes::pairTwice (0.5f, 0.5f);
    Lanes previous = Lanes::load (delayLanes);
    for (size_t i = 0; i < numSamples; ++i)
    {
        const Lanes output = runner.run (Lanes::interleave (left + 2 * i, right + 2 * i));
        // The delayed phase's previous output plus the direct phase's current one.
        ((previous.upperToLower() + output) * half).storeLowTwo (outLeft + i, outRight + i);
        // Kept after the store, so output i sums delayed output i − 1 with direct output i.
        previous = output;
    }
    // The next block reads lanes 2 and 3 of this through upperToLower; all four lanes are stored.
    previous.store (delayLanes);
    runner.save (stateLanes);
}

using UpRunner = void (*) (const HalfBandIirStage::Cascade&, float*, const float*, const float*, float*, float*, size_t) noexcept;
using DownRunner = void (*) (const HalfBandIirStage::Cascade&, float*, float*, const float*, const float*, float*, float*, size_t) noexcept;

// The runner compiled for the given number of sections (0: the general one, for any other count).
template <typename Pick>
auto runnerFor (size_t sections, Pick pick) noexcept
{
    // Counts 1 to 8 get a runner with a compile-time count, whose loops unroll; any other count,
    // up to maxSections, uses the Sections = 0 runner. Every case calls the same pick lambda,
    // whose return type is fixed, so all the returns deduce one function-pointer type.
    switch (sections)
    {
        case 1:
            return pick (std::integral_constant<size_t, 1> {});
        case 2:
            return pick (std::integral_constant<size_t, 2> {});
        case 3:
            return pick (std::integral_constant<size_t, 3> {});
        case 4:
            return pick (std::integral_constant<size_t, 4> {});
        case 5:
            return pick (std::integral_constant<size_t, 5> {});
        case 6:
            return pick (std::integral_constant<size_t, 6> {});
        case 7:
            return pick (std::integral_constant<size_t, 7> {});
        case 8:
            return pick (std::integral_constant<size_t, 8> {});
        default:
            return pick (std::integral_constant<size_t, 0> {});
    }
}

// Chosen once per block, before the pair loop.
UpRunner upRunnerFor (size_t sections) noexcept
{
    return runnerFor (sections, [] (auto count) -> UpRunner
                      { return runUp<decltype (count)::value>; });
}

DownRunner downRunnerFor (size_t sections) noexcept
{
    return runnerFor (sections, [] (auto count) -> DownRunner
                      { return runDown<decltype (count)::value>; });
}

// The allpass coefficient of every section: the direct phase's, then the delayed phase's after
// its leading pure delay.
std::vector<float> sectionCoefficients (const Structure& structure)
{
    std::vector<float> coefficients;
    for (int i = 0; i < structure.directPath.size(); ++i)
        coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
    // Starting at 1 skips the delayed path's pure delay. runDown realises that delay with the
    // saved previous output, and runUp realises it by putting the delayed phase on the odd output
    // positions.
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);
    return coefficients;
}

// The whole polyphase filter as one transfer function, for its phase (and so its delay) at DC.
juce::dsp::IIR::Coefficients<float> equivalentFilter (const Structure& structure)
{
    using Polynomial = juce::dsp::Polynomial<float>;
    constexpr float one = 1.0f;
    Polynomial directNumerator ({ one }), directDenominator ({ one }), delayedNumerator ({ one }), delayedDenominator ({ one });

    // Multiplies each section into its path's running numerator and denominator. Raw coefficients
    // hold b0, b1, a1 for a first-order section and b0, b1, b2, a1, a2 for a second-order one,
    // with a0 = 1 left out, which is why each denominator factor starts with one.
    auto multiplyIn = [] (const juce::ReferenceCountedArray<juce::dsp::IIR::Coefficients<float>>& path, Polynomial& numerator, Polynomial& denominator)
    {
        for (auto* section : path)
        {
            const auto* c = section->getRawCoefficients();
            if (section->getFilterOrder() == 1)
            {
                numerator = numerator.getProductWith (Polynomial ({ c[0], c[1] }));
                denominator = denominator.getProductWith (Polynomial ({ one, c[2] }));
            }
            else
            {
                numerator = numerator.getProductWith (Polynomial ({ c[0], c[1], c[2] }));
                denominator = denominator.getProductWith (Polynomial ({ one, c[3], c[4] }));
            }
        }
    };
    multiplyIn (structure.directPath, directNumerator, directDenominator);
    multiplyIn (structure.delayedPath, delayedNumerator, delayedDenominator);

    // The paths add as fractions: Nd/Dd + Ne/De = (Nd·De + Ne·Dd)/(Dd·De). The constant gain of
    // the two paths does not affect the phase read from this.
    auto numerator = directNumerator.getProductWith (delayedDenominator).getSumWith (delayedNumerator.getProductWith (directDenominator));
    auto denominator = directDenominator.getProductWith (delayedDenominator);

    juce::dsp::IIR::Coefficients<float> filter;
    filter.coefficients.clear();
    // Dividing by the denominator's constant term makes a0 = 1, so it can be left out: the list
    // holds numerator terms, then the denominator from its first-order term on.
    const float inversion = one / denominator[0];
    for (int i = 0; i <= numerator.getOrder(); ++i)
        filter.coefficients.add (numerator[i] * inversion);
    for (int i = 1; i <= denominator.getOrder(); ++i)
        filter.coefficients.add (denominator[i] * inversion);
    return filter;
}

float delayAtDc (const Structure& structure)
{
    // Phase delay near DC: −phase/(2π·f) with the sample rate given as 1, so the result is in
    // samples of the filter's own rate. For example, a pure 3-sample delay has phase −2π·0.0001·3,
    // which gives 3.
    constexpr double frequency = 0.0001;
    return static_cast<float> (-(equivalentFilter (structure).getPhaseForFrequency (frequency, 1.0)) / (frequency * juce::MathConstants<double>::twoPi));
}

void snapStatesToZero (std::vector<float>& states) noexcept
{
    for (auto& state : states)
        juce::dsp::util::snapToZero (state);
}
} // namespace

void HalfBandIirStage::Cascade::build (const std::vector<float>& coefficients)
{
    // The split the filter's design implies: the direct phase takes the larger half.
    const size_t delayedSections = coefficients.size() / 2;
    // For example, five coefficients a, b, c, d, e give 3 direct and 2 delayed sections:
    // lastIsDirectOnly is true and laneCoefficients becomes [a,a,d,d, b,b,e,e, c,c,0,0].
    const size_t directSections = coefficients.size() - delayedSections;
    numSections = directSections;
    lastIsDirectOnly = directSections > delayedSections;
    // The lone-channel paths copy states into arrays sized by maxSections, so a larger count would
    // overrun them.
    jassert (numSections <= maxSections);

    laneCoefficients.assign (4 * numSections, 0.0f);
    for (size_t n = 0; n < numSections; ++n)
    {
        const float delayed = n < delayedSections ? coefficients[directSections + n] : 0.0f;
        for (size_t lane = 0; lane < 4; ++lane)
            laneCoefficients[4 * n + lane] = lane < 2 ? coefficients[n] : delayed;
    }
}

HalfBandIirStage::HalfBandIirStage (size_t numChannelsToUse,
                                    float normalisedTransitionWidthUp,
                                    float stopbandAmplitudeDbUp,
                                    float normalisedTransitionWidthDown,
                                    float stopbandAmplitudeDbDown)
    : HalfBandStage (numChannelsToUse)
{
    const auto up = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (normalisedTransitionWidthUp, stopbandAmplitudeDbUp);
    const auto down = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (normalisedTransitionWidthDown, stopbandAmplitudeDbDown);

    // The stage's latency is the sum of the up and down filters' DC delays.
    latency = delayAtDc (up);
    latency += delayAtDc (down);

    upCascade.build (sectionCoefficients (up));
    downCascade.build (sectionCoefficients (down));

    // One block of 4·numSections floats per pair; with an odd channel count the last channel still
    // gets a whole pair.
    upStates.assign (4 * upCascade.numSections * numPairs(), 0.0f);
    downStates.assign (4 * downCascade.numSections * numPairs(), 0.0f);
    downDelays.assign (4 * numPairs(), 0.0f);
}

void HalfBandIirStage::prepare (size_t maxInputSamples)
{
    // jmax keeps at least one sample pair when the maximum is zero. The base prepare calls the
    // virtual reset(), so it also clears this class's states and delays.
    spareLane.assign (2 * juce::jmax ((size_t) 1, maxInputSamples), 0.0f);
    HalfBandStage::prepare (maxInputSamples);
}

void HalfBandIirStage::reset() noexcept
{
    HalfBandStage::reset();
    std::fill (upStates.begin(), upStates.end(), 0.0f);
    std::fill (downStates.begin(), downStates.end(), 0.0f);
    std::fill (downDelays.begin(), downDelays.end(), 0.0f);
}

void HalfBandIirStage::processUp (const float* const* input, size_t channelsToProcess, size_t numInputSamples) noexcept
{
    // audio thread: no locks, no allocation
    jassert (2 * numInputSamples <= spareLane.size());
    const auto run = upRunnerFor (upCascade.numSections);
    const size_t stride = 4 * upCascade.numSections;

    // Channels go two at a time; with an odd channelsToProcess the last one is lone.
    for (size_t first = 0; first < channelsToProcess; first += 2)
    {
        float* states = upStates.data() + (first / 2) * stride;
        const bool lone = first + 1 == channelsToProcess;
        float* outLeft = buffer.getWritePointer ((int) first);

        if (! lone)
        {
            run (upCascade, states, input[first], input[first + 1], outLeft, buffer.getWritePointer ((int) first + 1), numInputSamples);
            continue;
        }

        // The partner lanes carry a copy of the channel; a partner that exists keeps its state.
        std::array<float, 4 * maxSections> kept;
        // The lone channel is fed as both left and right, so its pair's lanes 1 and 3 are
        // overwritten; the copy lets them be put back, and the partner output goes to spareLane.
        std::copy (states, states + stride, kept.begin());
        run (upCascade, states, input[first], input[first], outLeft, spareLane.data(), numInputSamples);
        // Lanes 1 and 3 of each section are the partner's direct and delayed states.
        for (size_t n = 0; n < stride; n += 4)
        {
            states[n + 1] = kept[n + 1];
            states[n + 3] = kept[n + 3];
        }
    }

#if JUCE_DSP_ENABLE_SNAP_TO_ZERO
    // Covers every pair's states, including pairs beyond channelsToProcess.
    snapStatesToZero (upStates);
#endif
}

void HalfBandIirStage::processDown (float* const* output, size_t channelsToProcess, size_t numOutputSamples) noexcept
{
    // audio thread: no locks, no allocation
    jassert (2 * numOutputSamples <= spareLane.size());
    const auto run = downRunnerFor (downCascade.numSections);
    const size_t stride = 4 * downCascade.numSections;

    for (size_t first = 0; first < channelsToProcess; first += 2)
    {
        float* states = downStates.data() + (first / 2) * stride;
        float* delays = downDelays.data() + (first / 2) * 4;
        const bool lone = first + 1 == channelsToProcess;
        // Each output sample consumes two buffer samples, so the first 2·numOutputSamples of each
        // channel are read.
        const float* inLeft = buffer.getReadPointer ((int) first);

        if (! lone)
        {
            run (downCascade, states, delays, inLeft, buffer.getReadPointer ((int) first + 1), output[first], output[first + 1], numOutputSamples);
            continue;
        }

        // Room for every section's four lanes, plus the four delay lanes stored after them.
        std::array<float, 4 * maxSections + 4> kept;
        std::copy (states, states + stride, kept.begin());
        std::copy (delays, delays + 4, kept.begin() + (std::ptrdiff_t) stride);
        run (downCascade, states, delays, inLeft, inLeft, output[first], spareLane.data(), numOutputSamples);
        for (size_t n = 0; n < stride; n += 4)
        {
            states[n + 1] = kept[n + 1];
            states[n + 3] = kept[n + 3];
        }
        // The delay lanes are restored the same way, since lanes 1 and 3 belong to the partner.
        delays[1] = kept[stride + 1];
        delays[3] = kept[stride + 3];
    }

#if JUCE_DSP_ENABLE_SNAP_TO_ZERO
    snapStatesToZero (downStates);
#endif
}
