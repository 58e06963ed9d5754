/*
 * Tests behaviour shared by the PRESETS, MOD and GRID pages: how setScaledBounds places a child,
 * how a press ends text entry, and how a press dismisses an open menu. The page tests build each
 * kind in turn through makePage. The focus test passes no services; the menu test passes a fake
 * that records dismissals.
 */
#include "editor/support/FakeEditorServices.h"
#include "editor/support/FocusWindow.h"
#include "editor/support/SyntheticMouse.h"
#include "panels/GridContent.h"
#include "panels/ModulationContent.h"
#include "panels/PresetsContent.h"

#include "processor/NuvexAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// Each case gives a rectangle in unscaled units, the expected bounds at the origin, and the
// expected translation.
TEST (PageBase, SetScaledBoundsRoundsEachEdgeAndPlacesByTranslation)
{
    struct Case
    {
        float scale;
        juce::Rectangle<float> design;
        juce::Rectangle<int> bounds;
        juce::Point<float> translation;
    };
    const Case cases[] = {
        { 0.5f, { 45.0f, 0.0f, 710.0f, 45.0f }, { 0, 0, 355, 23 }, { 23.0f, 0.0f } },
        { 1.0f, { 45.0f, 45.0f, 710.0f, 300.0f }, { 0, 0, 710, 300 }, { 45.0f, 45.0f } },
        // 0.75: 11.25 -> 11, 26.25 -> 26, size 15 although 15 x 0.75 rounds to 11.
        { 0.75f, { 15.0f, 35.0f, 20.0f, 10.0f }, { 0, 0, 15, 8 }, { 11.0f, 26.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        juce::Component parent, child;
        parent.addChildComponent (child);
        // The bounds stay at the origin with rounded, scaled sizes; the position is carried only
        // by a translation transform. For example, 0.5 × 45 = 22.5 rounds to 23.
        Nuvex::setScaledBounds (c.scale, child, c.design.getX(), c.design.getY(), c.design.getWidth(), c.design.getHeight());
        EXPECT_EQ (child.getBounds(), c.bounds);
        EXPECT_EQ (child.getTransform(), juce::AffineTransform::translation (c.translation));
        // The position in the parent combines the bounds with the translation.
        EXPECT_EQ (child.getBoundsInParent(), c.bounds + c.translation.toInt());
    }
}

namespace
{
// Kind 0 is PRESETS, kind 1 is MOD, and any other kind is GRID, matching pageNames.
std::unique_ptr<Nuvex::BottomShelfContent> makePage (int kind, Nuvex::PageServices* services, NuvexAudioProcessor& processor)
{
    switch (kind)
    {
        case 0:
            return std::make_unique<Nuvex::PresetsContent> (services, processor);
        case 1:
            return std::make_unique<Nuvex::ModulationContent> (services, processor);
        default:
            return std::make_unique<Nuvex::GridContent> (services, processor);
    }
}

const char* const pageNames[] = { "PRESETS", "MOD", "GRID" };
} // namespace

// Pressing beside a value being typed ends the typing; pressing another control does not.
TEST (PageBase, PressDropsFocusOverEmptySpaceOrALabel)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (pageNames[kind]);
        NuvexAudioProcessor processor;
        auto page = makePage (kind, nullptr, processor);
        page->setSize (800, 400);
        juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
        juce::Label label ("label", "FREQ");
        page->addAndMakeVisible (slider);
        page->addAndMakeVisible (label);
        Nuvex::setScaledBounds (1.0f, slider, 100.0f, 300.0f, 200.0f, 30.0f);
        Nuvex::setScaledBounds (1.0f, label, 400.0f, 300.0f, 100.0f, 30.0f);
        NuvexTest::FocusWindow window (*page, *page, { 600, 300, 120, 24 });

        const std::pair<juce::Point<float>, bool> presses[] = {
            { { 150.0f, 310.0f }, true }, // slider
            { { 450.0f, 310.0f }, false }, // label
            { { 20.0f, 380.0f }, false }, // empty page
        };
        for (const auto& [where, keeps] : presses)
        {
            // The text editor takes focus again before each press, so every case starts
            // mid-typing.
            ASSERT_TRUE (window.focusTextEditor());
            NuvexTest::pressAt (*page, where);
            EXPECT_EQ (window.textEditor.hasKeyboardFocus (false), keeps) << where.toString();
        }
    }
}

TEST (PageBase, PressDismissesAnOpenMenuOnceUnlessInsideIt)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE (pageNames[kind]);
        NuvexTest::FakeEditorServices services;
        NuvexAudioProcessor processor;
        auto page = makePage (kind, &services, processor);
        page->setSize (400, 200);

        // With no menu open, a press counts no dismissal.
        NuvexTest::pressAt (*page, { 10.0f, 150.0f }); // no menu: nothing to dismiss
        EXPECT_EQ (services.dismissCount, 0);

        juce::Component menu;
        services.openMenu = &menu;
        NuvexTest::pressAt (*page, { 10.0f, 150.0f });
        // The second press must not dismiss the menu again.
        NuvexTest::pressAt (*page, { 10.0f, 150.0f });
        EXPECT_EQ (services.dismissCount, 1);

        // Putting the page inside the menu makes the press land inside it.
        menu.addAndMakeVisible (*page);
        services.openMenu = &menu;
        NuvexTest::pressAt (*page, { 10.0f, 150.0f });
        EXPECT_EQ (services.dismissCount, 1) << "a press inside the menu leaves it open";
        // Detached because menu is destroyed before page at the end of the iteration.
        menu.removeChildComponent (page.get());
    }
}
