/*
 * Builds the GLOBAL page in a rig, lays it out and checks that each value box, in slider order, is
 * linked to its slider, read-only, unfocusable and transparent. It also checks that the page
 * reports an active text editor only for an editable box whose key it knows. Finally it checks
 * that shown boxes cover their sliders, that the EQ boxes stay hidden, and that clicks fall
 * through to the sliders.
 */
#include "panels/GlobalContent.h"
#include "panels/support/GlobalPageRig.h"

#include <gtest/gtest.h>

namespace
{
TEST (ValueBoxTest, Query)
{
    NuvexTest::GlobalPageRig rig;
    auto& page = *rig.page;
    // Lays the page out so that the bounds compared below are set.
    page.resized();

    const auto sliders = page.allSliders();
    struct Case
    {
        const char* key;
        bool known;
    };
    // The cases follow the order of allSliders and valueBoxes, so index i pairs all three;
    // masterGain and masterMix stay inactive even when their boxes are editable.
    const Case cases[] { { "inputGain", true }, { "ms_sideGain", true }, { "masterGain", false }, { "masterMix", false }, { "global_hue", true }, { "eq_low_gain", true }, { "eq_low_freq", true }, { "eq_low_q", true }, { "eq_low_prepost", true }, { "eq_mid_gain", true }, { "eq_mid_freq", true }, { "eq_mid_q", true }, { "eq_mid_prepost", true }, { "eq_high_gain", true }, { "eq_high_freq", true }, { "eq_high_q", true }, { "eq_high_prepost", true } };
    // A slider added without a case fails here, before the loop reads past the end of cases.
    ASSERT_EQ (std::size (cases), sliders.size());

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.key);
        auto& box = page.valueBoxes[i];
        EXPECT_EQ (sliders[i]->getName(), c.key);
        EXPECT_EQ (box.linkedComponent, sliders[i]);
        EXPECT_TRUE (box.isReadOnly());
        EXPECT_FALSE (box.getWantsKeyboardFocus());
        EXPECT_EQ (box.findColour (juce::TextEditor::backgroundColourId).getAlpha(), 0);
        EXPECT_EQ (page.isTextEditorActive (c.key), false);

        // Made editable only for this query and restored at once, so every later check sees
        // read-only boxes.
        box.setReadOnly (false);
        EXPECT_EQ (page.isTextEditorActive (c.key), c.known);
        box.setReadOnly (true);
    }
    EXPECT_FALSE (page.isTextEditorActive ("unknownKey"));
    EXPECT_FALSE (page.isTextEditorActive ({}));

    // Boxes of shown sliders lie exactly over them; those of the EQ sliders stay hidden.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (page.valueBoxes[i].getBoundsInParent(), sliders[i]->getBoundsInParent());
    // Index 5 is eq_low_gain, the first EQ slider in the cases.
    for (size_t i = 5; i < sliders.size(); ++i)
        EXPECT_FALSE (page.valueBoxes[i].isVisible());

    // A click over a read-only box reaches the slider beneath it.
    for (auto* slider : { &page.inputGainSlider, &page.masterMixSlider, &page.colourSlider })
        EXPECT_EQ (page.getComponentAt (slider->getBoundsInParent().getCentre()), slider);
}
} // namespace
