/*
 * Checks the about panel four ways: the layout arithmetic in computeAboutMetrics, the panel's key,
 * mouse and close handling while it has a parent, the pixels and text it paints, and the wording
 * from AboutTexts::presetFolderLine. The input and text tests build the panel through
 * PanelInParent, so its metrics already fit a 600 x 460 parent when a test reads them. The layout
 * tables hold absolute numbers, so a change to margins or row heights in computeAboutMetrics must
 * be matched here.
 */
#include "editor/support/Screenshots.h"
#include "editor/support/SyntheticMouse.h"
#include "panels/AboutDialogComponent.h"
#include "presets/PresetManager.h"
#include "ui/EmbeddedTypefaces.h"

#include <gtest/gtest.h>

namespace
{
using Nuvex::AboutDialogComponent;
using Nuvex::computeAboutMetrics;

// Keeps only a row's vertical span, measured from the content top, and zeroes x and width. A title
// that starts at the content top gives 0..58.
juce::Rectangle<int> rowSpan (const Nuvex::AboutMetrics& m, juce::Rectangle<int> row)
{
    return { 0, row.getY() - m.content.getY(), 0, row.getHeight() }; // offsets within the content
}

TEST (AboutPanelTest, Layout)
{
    // At scale 1 the 560 x 410 card is centred: (600 - 560) / 2 = 20 and (460 - 410) / 2 = 25.
    // Content is inset 48 at the sides and 24 at top and bottom: 20 + 48 = 68, 25 + 24 = 49, 560 -
    // 96 = 464 and 410 - 48 = 362.
    const auto m = computeAboutMetrics (600, 460, 1.0f);
    EXPECT_EQ (m.card, juce::Rectangle<int> (20, 25, 560, 410));
    EXPECT_EQ (m.content, juce::Rectangle<int> (68, 49, 464, 362));

    struct Row
    {
        const char* name;
        juce::Rectangle<int> area;
        int top, bottom;
    };
    // Gaps between one row's bottom and the next row's top, such as 122 to 152, leave room for the
    // separators at 132 and 228.
    const Row rows[] { { "title", m.title, 0, 58 }, { "version", m.version, 62, 94 }, { "description", m.description, 94, 122 }, { "maker", m.maker, 152, 186 }, { "presets", m.presets, 188, 216 }, { "platform", m.platform, 244, 270 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto span = rowSpan (m, row.area);
        EXPECT_EQ (span.getY(), row.top);
        EXPECT_EQ (span.getBottom(), row.bottom);
        EXPECT_EQ (row.area.getX(), m.content.getX());
        EXPECT_EQ (row.area.getWidth(), m.content.getWidth());
    }
    // One separator under the description and one above the platform line: each lies between
    // two rows that carry text.
    const int separatorOffsets[] { 132, 228 };
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (m.separators[i].getY() - m.content.getY(), separatorOffsets[i]);
        EXPECT_EQ (m.separators[i].getWidth(), 348); // three quarters of the content
        EXPECT_EQ (m.separators[i].getHeight(), 1);
        EXPECT_EQ (m.separators[i].getCentreX(), m.content.getCentreX());
    }
    // The button is centred on the 600-wide panel: (600 - 170) / 2 = 215. Its bottom at 411 is the
    // content bottom (49 + 362), which is 24 above the card bottom at 435.
    EXPECT_EQ (m.closeButton, juce::Rectangle<int> (215, 361, 170, 50));
    EXPECT_EQ (m.card.getBottom() - m.closeButton.getBottom(), 24);
    EXPECT_GE (m.closeButton.getY(), m.platform.getBottom());

    // Larger panels centre the same card; narrow ones keep 20 units of backdrop each side.
    const struct
    {
        int w, h;
        float s;
        int cardWidth;
    } widths[] { { 1000, 800, 1.0f, 560 }, { 400, 460, 1.0f, 360 }, { 500, 700, 1.5f, 440 }, { 2000, 1400, 2.0f, 1120 } };
    // Each card width equals the smaller of 560 times the scale and the panel width less 20 scaled
    // units per side. 400 at 1 gives 360, 500 at 1.5 gives 500 - 60 = 440, and 2000 at 2 gives
    // 1120 at x = (2000 - 1120) / 2 = 440.
    for (const auto& c : widths)
    {
        const auto scaled = computeAboutMetrics (c.w, c.h, c.s);
        EXPECT_EQ (scaled.card.getWidth(), c.cardWidth) << c.w << " at " << c.s;
        EXPECT_EQ (scaled.card.getX(), (c.w - c.cardWidth) / 2);
        // Separator thickness follows the scale but never drops below one pixel, so 1.5 rounds to
        // 2.
        EXPECT_EQ (scaled.separators[0].getHeight(), juce::jmax (1, juce::roundToInt (c.s)));
    }
}

struct PanelInParent
{
    // The parent is sized before the panel is added. parentSizeChanged is then called directly so
    // the panel takes the parent's bounds before any test reads them.
    PanelInParent()
    {
        parent.setSize (600, 460);
        parent.addAndMakeVisible (panel);
        panel.parentSizeChanged();
    }

    juce::Component parent;
    AboutDialogComponent panel;
};

TEST (AboutPanelTest, Input)
{
    {
        PanelInParent rig;
        EXPECT_EQ (rig.panel.getBounds(), rig.parent.getLocalBounds());
        rig.parent.setSize (700, 500);
        EXPECT_EQ (rig.panel.getBounds(), rig.parent.getLocalBounds()); // follows its parent

        // Only a bare Escape is handled. Escape with Shift or Ctrl, and a plain Return, are
        // refused and leave the panel attached.
        EXPECT_FALSE (rig.panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_FALSE (rig.panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
        EXPECT_FALSE (rig.panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (rig.panel.getParentComponent(), &rig.parent);
        // A handled Escape takes the panel off its parent. A later Escape with no parent is still
        // reported as handled.
        EXPECT_TRUE (rig.panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (rig.panel.getParentComponent(), nullptr);
        EXPECT_TRUE (rig.panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); // no parent: still handled
    }
    {
        PanelInParent rig;
        const auto card = rig.panel.metrics.card;
        // juce::Rectangle excludes its right edge, so a press at card.getX() is inside and
        // ignored. A press at card.getRight() falls just outside the card and closes the panel.
        NuvexTest::pressAt (rig.panel, { (float) card.getX(), (float) card.getCentreY() });
        EXPECT_EQ (rig.panel.getParentComponent(), &rig.parent); // left edge: inside
        NuvexTest::pressAt (rig.panel, { (float) card.getRight(), (float) card.getCentreY() });
        EXPECT_EQ (rig.panel.getParentComponent(), nullptr); // right edge: outside
    }
    {
        // CLOSE without a close callback only takes the panel off its parent.
        PanelInParent rig;
        rig.panel.closeButton.onClick();
        EXPECT_EQ (rig.panel.getParentComponent(), nullptr);
        int closes = 0;
        rig.parent.addAndMakeVisible (rig.panel);
        rig.panel.onClose = [&closes]
        { ++closes; };
        // With onClose set, the click calls it once and leaves the panel attached, so removing the
        // panel is then the owner's job.
        rig.panel.closeButton.onClick();
        EXPECT_EQ (closes, 1);
        EXPECT_EQ (rig.panel.getParentComponent(), &rig.parent); // the owner decides
    }
}

TEST (AboutPanelTest, Text)
{
    PanelInParent rig;
    const auto image = NuvexTest::snapshotOf (rig.panel);
    NuvexTest::writeScreenshot (image, "AboutPanelTest_Text");

    const auto& m = rig.panel.metrics;
    const auto card = juce::Colour (0xff12121a);
    // Counts the pixels in an area that differ from the card colour; each text row must have more
    // than 50.
    const auto inked = [&] (juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y) != card ? 1 : 0;
        return count;
    };
    const std::pair<const char*, juce::Rectangle<int>> rows[] { { "title", m.title }, { "version", m.version }, { "description", m.description }, { "maker", m.maker }, { "presets", m.presets }, { "platform", m.platform } };
    for (const auto& [name, area] : rows)
        EXPECT_GT (inked (area), 50) << name;

    // Nothing but the rows and the two separators is drawn on the card above CLOSE: no row left
    // empty, no link to a made-up address.
    for (const auto* child : rig.panel.getChildren())
        EXPECT_EQ (dynamic_cast<const juce::HyperlinkButton*> (child), nullptr);
    // The strip from the bottom of the presets row to the top of the platform row holds the second
    // separator. Its inked count must therefore equal the separator's count alone.
    const auto betweenRows = juce::Rectangle<int> (m.content.getX(), m.presets.getBottom(), m.content.getWidth(), m.platform.getY() - m.presets.getBottom());
    EXPECT_EQ (inked (betweenRows), inked (m.separators[1])) << "only the separator lies between the presets and platform rows";

    // The version is the plug-in's own, the one a host shows.
    EXPECT_EQ (Nuvex::AboutTexts::version(), juce::String (JucePlugin_VersionString));
    EXPECT_EQ (Nuvex::AboutTexts::version(), "23.2.21");
    EXPECT_EQ (juce::String (Nuvex::AboutTexts::platforms), "Linux VST3  |  Standalone");
    // The expected line is built from the real preset folder and home directory, so the check
    // holds on any machine.
    EXPECT_EQ (rig.panel.presetsText, Nuvex::AboutTexts::presetFolderLine (PresetManager::presetFolderLocation(), juce::File::getSpecialLocation (juce::File::userHomeDirectory)));

    // The monospaced rows use the embedded face, not whatever the system happens to have.
    const auto mono = Nuvex::EmbeddedTypefaces::jetBrainsMono();
    ASSERT_NE (mono, nullptr);
    EXPECT_TRUE (mono->getName().containsIgnoreCase ("JetBrains"));
}

TEST (AboutPanelTest, PresetFolderLine)
{
    const juce::File home ("/home/someone");
    struct Case
    {
        juce::File folder, home;
        const char* line;
    };
    const Case cases[] {
        { home.getChildFile ("Documents/Nuvex"), home, "Presets in ~/Documents/Nuvex" },
        { juce::File ("/data/shared/Nuvex"), home, "Presets in /data/shared/Nuvex" },
        { juce::File ("/data/shared/Nuvex"), juce::File(), "Presets in /data/shared/Nuvex" },
        { juce::File(), home, "Presets cannot be saved: no documents folder" },
    };
    // A folder inside home is shown with ~ in place of home. An unrelated folder, or an empty
    // home, keeps the full path. An empty folder gives the cannot-be-saved line instead of a path.
    for (const auto& c : cases)
        EXPECT_EQ (Nuvex::AboutTexts::presetFolderLine (c.folder, c.home), c.line) << c.folder.getFullPathName();
}
} // namespace
