/*
 * Paints the parameter panel once for each case in paintCases, on a backdrop that supplies the
 * page's look-and-feel, at scale 1 or 1.5. Each case adds a source, lets its setUp lambda change
 * settings and builds the rows. It then saves a screenshot and checks that every visible row label
 * shows white text inside its own bounds and that every control lies inside the page.
 */
#include "editor/support/ScaledParent.h"
#include "editor/support/Screenshots.h"
#include "modulation/ADHSRModulator.h"
#include "modulation/EnvelopeModulator.h"
#include "modulation/NoiseModulator.h"
#include "modulation/NoteModulator.h"
#include "modulation/WaveModulator.h"
#include "modulation_ui/ParameterPanelFixture.h"

#include <functional>

namespace
{
using namespace Modulation;

// The page behind the panel, whose look-and-feel the row labels inherit.
struct PageBackdrop : juce::Component
{
    PageBackdrop() { setLookAndFeel (&pageLook); }
    // The look-and-feel is cleared here because pageLook is a member destroyed right after this
    // body, while the component would still point at it.
    ~PageBackdrop() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff222630), 0.0f, juce::Colour (0xff1f232c), (float) getHeight()));
        g.fillAll();
    }

    NuvexModulationLookAndFeel pageLook;
};

struct PaintCase
{
    const char* name;
    int type;
    float scale;
    // Runs on the new source before the rows are built, so the rows start from these values.
    std::function<void (ModulationSource&)> setUp;
};

void noChange (ModulationSource&) {}

const PaintCase paintCases[] = {
    { "waveFree", ModulatorType::wave, 1.0f, [] (ModulationSource& s)
      { dynamic_cast<WaveModulator&> (s).rateHz = 4.0f; } },
    { "waveSynced", ModulatorType::wave, 1.0f, [] (ModulationSource& s)
      {
          auto& wave = dynamic_cast<WaveModulator&> (s);
          wave.tempoSync = true;
          wave.tempoMultiplier = 13;
          wave.waveform = 3;
          wave.retriggerMode = 1;
      } },
    { "noiseLayered", ModulatorType::noise, 1.0f, [] (ModulationSource& s)
      { dynamic_cast<NoiseModulator&> (s).noiseType = 2; } },
    { "envelope", ModulatorType::envelope, 1.0f, noChange },
    { "adhsr", ModulatorType::adhsr, 1.0f, noChange },
    { "note", ModulatorType::note, 1.0f, noChange },
    { "waveAtScale1_5", ModulatorType::wave, 1.5f, noChange },
};

// Combines the panel fixture with gtest value parameters; GetParam gives this instance's
// PaintCase.
class ParameterPanelPaint : public NuvexTest::ParameterPanelFixture,
                            public ::testing::WithParamInterface<PaintCase>
{
};

// Near-white pixels: the row labels' text.
int countWhitePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (NuvexTest::brightnessOf (NuvexTest::pixelAt (image, x, y)) > 0.9f)
                ++count;
    return count;
}
} // namespace

TEST_P (ParameterPanelPaint, RowsOfEachKind)
{
    const auto& paintCase = GetParam();
    const auto id = matrix().addModulator (paintCase.type);
    paintCase.setUp (*matrix().getModulator (id));

    PageBackdrop page;
    NuvexTest::ScaledParent editorScale (paintCase.scale, page);
    // The 355 by 330 panel size times the scale, truncated: 532 by 495 at 1.5.
    page.setSize ((int) (355 * paintCase.scale), (int) (330 * paintCase.scale));
    page.addAndMakeVisible (*panel);
    // The panel's scale and bounds both follow the case, so rows are placed in design units at
    // that scale.
    panel->scale = paintCase.scale;
    panel->setBounds (page.getLocalBounds());
    panel->selectedModulatorId = id;
    panel->rebuildParameters();
    // Lets the new rows' first notifications run before the snapshot is taken.
    settle();

    const auto image = NuvexTest::snapshotOf (page);
    NuvexTest::writeScreenshot (image, juce::String ("ParameterPanel_") + paintCase.name);

    // Every shown row has its label text drawn in white inside its label area, and its control
    // inside the panel.
    for (int i = 0; i < panel->getNumRows(); ++i)
    {
        auto* label = panel->getRowLabel (i);
        // Hidden rows take no place in the layout, so they are not checked.
        if (! label->isVisible())
            continue;
        SCOPED_TRACE (label->getText());
        // More than 10 near-white pixels counts as drawn label text.
        EXPECT_GT (countWhitePixels (image, label->getBoundsInParent()), 10);
        EXPECT_TRUE (page.getLocalBounds().contains (panel->getRowControl (i)->getBoundsInParent()));
    }
}

// Names each instance after its case, e.g. Kinds/ParameterPanelPaint.RowsOfEachKind/waveFree.
INSTANTIATE_TEST_SUITE_P (Kinds, ParameterPanelPaint, ::testing::ValuesIn (paintCases), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });
