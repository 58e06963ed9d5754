#include "panels/GlobalEQMath.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace
{
using namespace Nuvex::GlobalEq;

// The same cookbook filters, built and evaluated by JUCE's own IIR code.
double independentDb (BandShape shape, float gainDb, float frequency, float q, double atHz)
{
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    const double gainFactor = juce::Decibels::decibelsToGain ((double) gainDb);
    const auto c = shape == BandShape::lowShelf ? Coefficients::makeLowShelf (displaySampleRate, frequency, q, gainFactor)
                   : shape == BandShape::peak   ? Coefficients::makePeakFilter (displaySampleRate, frequency, q, gainFactor)
                                                : Coefficients::makeHighShelf (displaySampleRate, frequency, q, gainFactor);
    return juce::Decibels::gainToDecibels (c->getMagnitudeForFrequency (atHz, displaySampleRate), -200.0);
}

TEST (GlobalEqResponseTest, Points)
{
    Response response {};

    // Display point 85 is 200 Hz exactly: a peak there shows its full gain.
    EXPECT_NEAR (displayFrequency (85), 200.0f, 1e-3f);
    computeBandResponse (BandShape::peak, 6.0f, 200.0f, 0.707f, response);
    EXPECT_NEAR (response[85], 6.0f, 0.005f);

    // Under 0.01 dB the band is flat everywhere, whatever its shape.
    for (auto shape : { BandShape::lowShelf, BandShape::peak, BandShape::highShelf })
    {
        response.fill (1.0f);
        computeBandResponse (shape, 0.0099f, 1000.0f, 4.0f, response);
        for (float level : response)
            ASSERT_EQ (level, 0.0f);
    }

    // A low shelf reaches its gain far below its corner.
    computeBandResponse (BandShape::lowShelf, 6.0f, 200.0f, 0.707f, response);
    EXPECT_NEAR (response[0], 6.0f, 0.1f);
    EXPECT_NEAR (response[255], 0.0f, 0.01f);

    // Three points against the independent evaluation.
    struct Case
    {
        BandShape shape;
        float gain, frequency, q;
        int point;
    };
    const Case cases[] { { BandShape::lowShelf, -9.0f, 120.0f, 2.0f, 60 },
                         { BandShape::peak, 4.5f, 3000.0f, 5.0f, 180 },
                         { BandShape::highShelf, 11.0f, 8000.0f, 0.4f, 230 } };
    for (const auto& c : cases)
    {
        computeBandResponse (c.shape, c.gain, c.frequency, c.q, response);
        EXPECT_NEAR (response[(size_t) c.point], independentDb (c.shape, c.gain, c.frequency, c.q, displayFrequency (c.point)), 1e-3)
            << "point " << c.point;
    }

    // Non-finite settings give a flat line rather than NaN.
    computeBandResponse (BandShape::peak, std::numeric_limits<float>::quiet_NaN(), 1000.0f, 1.0f, response);
    EXPECT_EQ (response[100], 0.0f);
}

TEST (GlobalEqResponseTest, MappingAndHandles)
{
    EXPECT_FLOAT_EQ (frequencyToX (20.0f, 600.0f), 0.0f);
    EXPECT_NEAR (frequencyToX (20000.0f, 600.0f), 600.0f, 1e-3f);
    EXPECT_NEAR (xToFrequency (frequencyToX (440.0f, 600.0f), 600.0f), 440.0f, 1e-2f);
    EXPECT_FLOAT_EQ (gainToY (18.0f, 360.0f), 0.0f);
    EXPECT_FLOAT_EQ (gainToY (0.0f, 360.0f), 180.0f);
    EXPECT_FLOAT_EQ (yToGain (360.0f, 360.0f), -18.0f);

    const std::array<juce::Point<float>, 3> handles { juce::Point<float> { 100, 100 }, { 100, 110 }, { 300, 100 } };
    EXPECT_EQ (findNearestHandle (handles, { 100, 105 }), 0); // equal distance: the lower band
    EXPECT_EQ (findNearestHandle (handles, { 100, 106 }), 1);
    EXPECT_EQ (findNearestHandle (handles, { 312, 100 }), -1); // 12 px is too far
    EXPECT_EQ (findNearestHandle (handles, { 311.9f, 100 }), 2);
}

TEST (GlobalEqResponseTest, FillRuns)
{
    // A boost that dips into a small wobble stays one run.
    std::vector<float> levels { 0.0f, 2.0f, 3.0f, 0.05f, -0.05f, 0.05f, 1.0f, 0.0f };
    auto runs = findFillRuns (levels.data(), (int) levels.size());
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_EQ (runs[0].first, 0);
    EXPECT_EQ (runs[0].last, 7);
    EXPECT_TRUE (runs[0].boost);

    // A real crossing cuts: a boost run, then a cut run.
    levels = { 1.0f, 3.0f, 0.5f, -0.5f, -4.0f, -1.0f };
    runs = findFillRuns (levels.data(), (int) levels.size());
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].last, 2);
    EXPECT_TRUE (runs[0].boost);
    EXPECT_EQ (runs[1].first, 3);
    EXPECT_FALSE (runs[1].boost);

    // A flat line and a lone point fill nothing.
    levels.assign (10, 0.0f);
    EXPECT_TRUE (findFillRuns (levels.data(), (int) levels.size()).empty());
    levels = { 5.0f };
    EXPECT_TRUE (findFillRuns (levels.data(), 1).empty());
}
} // namespace
