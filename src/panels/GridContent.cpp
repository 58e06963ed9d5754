/*
 * Builds and drives the GRID page. The constructor does its setup in order: it looks up each
 * group's parameters and raw values once, builds the tab bar, makes the look-and-feels and the
 * Morph page, hooks the grid view's node-drag callback, starts the timer and registers for colour
 * changes, and only then selects the Morph tab. A group page is made by ensureGroupPanel the first
 * time its tab is needed, and updatePageVisibility then shows only the selected page. Tab gestures
 * write parameters with setValueNotifyingHost. Colour changes that arrive while the page is hidden
 * wait in coloursPending until visibilityChanged.
 */
#include "panels/GridContent.h"

#include "gridview/NanoVGVectorScopeComponent.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"
#include "ui/UiScale.h"

#include <algorithm>
#include <cmath>

namespace Nuvex
{
namespace
{
    // Groups are counted from zero here but the IDs count from one, so group 0 with "PosX" gives
    // "group1PosX".
    juce::String groupParameterId (int group, const char* suffix) { return "group" + juce::String (group + 1) + suffix; }

    // Rounds half up: 44.5 gives 45 and -0.5 gives 0.
    int roundedEdge (float pixels) { return (int) std::floor (pixels + 0.5f); }
} // namespace

GridContent::GridContent (PageServices* editorServices, NuvexAudioProcessor& processorToShow)
    : BottomShelfContent (editorServices), processor (processorToShow)
{
    for (int g = 0; g < groupCount; ++g)
    {
        auto& group = groups[(size_t) g];
        group.enabled = parameter (groupParameterId (g, "Enabled"));
        group.posXId = groupParameterId (g, "PosX");
        group.posYId = groupParameterId (g, "PosY");
        group.posX = parameter (group.posXId);
        group.posY = parameter (group.posYId);
        // Either raw pointer is null when the tree has no such parameter; rawValue then returns
        // its fallback.
        group.rawEnabled = processor.parameters.getRawParameterValue (groupParameterId (g, "Enabled"));
        group.rawRadius = processor.parameters.getRawParameterValue (groupParameterId (g, "_radius"));
    }
    rawGridX = processor.parameters.getRawParameterValue ("gridX");
    rawGridY = processor.parameters.getRawParameterValue ("gridY");
    rawSoloIndex = processor.parameters.getRawParameterValue ("groupSoloIndex");
    rawManualSolo = processor.parameters.getRawParameterValue ("manualSolo");

    buildTabBar();

    setPaintingIsUnclipped (true);
    // Reserves one null slot per group, so a slot's index equals its group and ensureGroupPanel
    // can fill it in place; groupPanels[selectedTab] reads null for a page not yet made.
    for (int g = 0; g < groupCount; ++g)
        groupPanels.add (nullptr);
    // Presses on the Morph page's empty area reach this page, which drops the keyboard focus.
    morphPage.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (morphPage);

    // Each look-and-feel gets the page's editor and a starting font size of 20; resized later sets
    // it to 18 * s.
    auto makeLookAndFeel = [this]
    {
        auto look = std::make_unique<NuvexGridLookAndFeel>();
        look->editor = editor;
        look->scaledFontSize = 20.0f;
        return look;
    };
    // The page colours these itself (applyGroupColours, updateMorphReadouts), so none follows the
    // accent registry.
    for (auto& look : groupLookAndFeels)
    {
        look = makeLookAndFeel();
        look->useGridToggleStyle = false;
    }
    morphLookAndFeel = makeLookAndFeel();
    toggleLookAndFeel = makeLookAndFeel();
    toggleLookAndFeel->useGridToggleStyle = true;

    setUpMorphPage();

    // Does nothing when there is no editor or grid view yet.
    installNodeDragCallback();
    startTimer (timerIntervalMs);
    processor.colorManager.listeners.add (this);

    selectedTab = morphTab;
    updatePageVisibility();
    applyGroupColours();
}

GridContent::~GridContent()
{
    stopTimer();
    // The SafePointer reads null if the view is already gone; otherwise the callback is cleared so
    // the view cannot call setGroupPosition on a destroyed page.
    if (auto* view = dynamic_cast<NanoVGVectorScopeComponent*> (dragCallbackView.getComponent()))
        view->onGroupNodeMoved = nullptr;
    groupPanels.clear();
    processor.colorManager.listeners.remove (this);

    // Any Morph control still drawn with one of this page's look-and-feels is detached from it, so
    // no child keeps a pointer to a look-and-feel these members own.
    const auto ours = allLookAndFeels();
    for (auto* child : morphPage.getChildren())
        if (std::find (ours.begin(), ours.end(), &child->getLookAndFeel()) != ours.end())
            child->setLookAndFeel (nullptr);
}

void GridContent::buildTabBar()
{
    // Five tabs; index 4 is Morph, matching morphTab.
    tabBar = std::make_unique<GenericTabBar> (std::vector<juce::String> { "Group 1", "Group 2", "Group 3", "Group 4", "Morph" }, editor);
    tabBar->setAccentColor (globalColour());
    for (int g = 0; g < groupCount; ++g)
        tabBar->setTabIndicatorColor (g, groupColour (g));
    tabBar->setTabIndicatorColor (morphTab, globalColour());
    tabBar->roundTopCornersOnly = true;

    tabBar->onTabSelected = [this] (int index)
    { selectTab (index); };
    tabBar->setSelectedIndex (morphTab);
    for (int g = 0; g < groupCount; ++g)
    {
        auto* tab = tabBar->tabs[g];
        tab->showIndicatorDot = false;
        tab->onDoubleClick = [this, g]
        { toggleGroupEnabled (g); };
        tab->onRightClick = [this, g]
        { showGroupTabMenu (g); };
        tab->onIndicatorClick = [this, g]
        { toggleGroupSolo (g); };
        tab->setTooltip ("Group " + juce::String (g + 1) + " distortion parameters");
    }
    tabBar->tabs[morphTab]->setTooltip ("Blended output with enable/solo controls");
    addAndMakeVisible (*tabBar);
}

void GridContent::selectTab (int index)
{
    // Only 0..4 is accepted; for example -1 or 5 returns with nothing changed.
    if (index < 0 || index > morphTab)
        return;

    selectedTab = index;
    // The page is made before updatePageVisibility runs, so that call finds a page to show.
    if (index < groupCount)
        ensureGroupPanel (index);
    tabBar->setSelectedIndex (index);
    tabBar->setAccentColor (index < groupCount ? groupColour (index) : globalColour());
    if (index == morphTab)
        reloadPresetListIfChanged();
    updatePageVisibility();
    repaint();
    if (onTabChanged)
        onTabChanged (index);
}

void GridContent::ensureGroupPanel (int group)
{
    // Returns early both for a bad index and for a page that already exists, so a repeat selection
    // never makes a second page.
    if (! juce::isPositiveAndBelow (group, groupCount) || groupPanels[group] != nullptr)
        return;

    // The array takes ownership. addChildComponent leaves the page hidden, and resized gives it
    // its bounds and scale.
    auto* panel = groupPanels.set (group, new GroupPanel (editor, &processor, group));
    addChildComponent (panel);
    panel->updateGroupColor();
    resized();
}

void GridContent::updatePageVisibility()
{
    // Hides every page first and then shows one, so at most one page is visible.
    for (auto* panel : groupPanels)
        if (panel != nullptr)
            panel->setVisible (false);
    morphPage.setVisible (false);

    if (selectedTab == morphTab)
        morphPage.setVisible (true);
    else if (auto* panel = groupPanels[selectedTab])
        panel->setVisible (true);
}

void GridContent::copyGroupParameters (int group)
{
    if (juce::isPositiveAndBelow (group, groupCount))
        groupClipboard = PresetManager::captureGroupPreset (processor.parameters, group);
}

void GridContent::pasteGroupParameters (int group)
{
    if (! juce::isPositiveAndBelow (group, groupCount))
        return;

    if (groupClipboard.has_value())
        PresetManager::applyGroupPreset (processor.parameters, group, *groupClipboard, true);
    else
        Alerts::showWarning ("Paste Failed", "No GROUP parameters in clipboard.\n\nRight-click a GROUP and select 'Copy GROUP Parameters' first.", this);
}

void GridContent::toggleGroupEnabled (int group)
{
    if (! juce::isPositiveAndBelow (group, groupCount))
        return;

    const auto& parameters = groups[(size_t) group];
    // A value above 0.5 counts as on and writes 0, otherwise 1 is written; a missing raw value
    // reads 0, so the toggle turns the group on.
    if (parameters.enabled != nullptr)
        parameters.enabled->setValueNotifyingHost (rawValue (parameters.rawEnabled, 0.0f) > 0.5f ? 0.0f : 1.0f);
}

void GridContent::toggleGroupSolo (int group)
{
    if (! juce::isPositiveAndBelow (group, groupCount))
        return;

    auto* soloIndex = parameter ("groupSoloIndex");
    if (soloIndex == nullptr)
        return;

    const auto* asInt = dynamic_cast<juce::AudioParameterInt*> (soloIndex);
    // If the parameter is not an AudioParameterInt, current is -1, so a press always solos the
    // group.
    const int current = asInt != nullptr ? asInt->get() : -1;
    const int next = current == group ? -1 : group;

    // Maps -1..3 onto 0..1 in steps of 0.25: clearing the solo writes 0 and soloing group 2 writes
    // 0.75.
    soloIndex->setValueNotifyingHost ((float) (next + 1) * 0.25f);
    // The grid is switched off while a group is soloed and on again when the solo is cleared.
    if (auto* gridEnabled = parameter ("gridEnabled"))
        gridEnabled->setValueNotifyingHost (next == -1 ? 1.0f : 0.0f);

    // A solo jumps to that group's tab; clearing it returns to Morph unless the editor reports
    // manual solo, which leaves the current tab selected.
    if (next >= 0)
        selectTab (next);
    else if (editor == nullptr || ! editor->isManualSolo())
        selectTab (morphTab);
}

void GridContent::showGroupTabMenu (int group)
{
    // Without an editor there is no menu to open, and nothing would clear the tab's marking.
    if (! juce::isPositiveAndBelow (group, groupCount) || editor == nullptr)
        return;

    // The anchor is computed in this page's coordinates and converted into the editor component's
    // coordinates when that component exists.
    auto point = GridPage::groupTabMenuAnchor (group, tabBar->getBounds(), tabBar->tabs.size(), uiScaleOf (*this));
    if (auto* editorComponent = editor->getEditorComponent())
        point = editorComponent->getLocalPoint (this, point);

    // Marks the tab as the menu's owner and hides the left neighbour's right divider so the marked
    // tab is drawn without that line.
    tabBar->contextMenuTabIndex = group;
    if (group > 0)
    {
        tabBar->tabs[group - 1]->showRightDivider = false;
        tabBar->tabs[group - 1]->repaint();
    }
    tabBar->tabs[group]->repaint();
    tabBar->repaint();
    editor->showGroupContextMenuComponent (group, point);
}

void GridContent::setGroupPosition (int group, float x, float y)
{
    // Non-finite coordinates are dropped; finite ones are clamped to 0..1, so 1.3 is written as 1.
    if (! juce::isPositiveAndBelow (group, groupCount) || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    const auto& parameters = groups[(size_t) group];
    if (parameters.posX != nullptr)
        parameters.posX->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, x));
    if (parameters.posY != nullptr)
        parameters.posY->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, y));
}

void GridContent::mouseUp (const juce::MouseEvent& e)
{
    // A release on one of the group labels clicks that group's enable toggle.
    for (size_t g = 0; g < (size_t) groupCount; ++g)
        if (e.eventComponent == &groupLabels[g])
            enableToggles[g].triggerClick();
}

void GridContent::visibilityChanged()
{
    // Presets saved, renamed or deleted on the PRESETS page while this page was hidden.
    if (isShowing() && selectedTab == morphTab)
        reloadPresetListIfChanged();

    // Runs the colour refresh that colorsChanged deferred while the page was hidden.
    if (isShowing() && coloursPending)
    {
        coloursPending = false;
        colorsChanged();
    }
}

void GridContent::colorsChanged()
{
    // A hidden page only sets the flag; visibilityChanged catches up when the page is shown.
    if (! isShowing())
    {
        coloursPending = true;
        return;
    }

    for (int g = 0; g < groupCount; ++g)
    {
        groupLookAndFeels[(size_t) g]->setAccentColor (groupColour (g));
        tabBar->setTabIndicatorColor (g, groupColour (g));
    }
    applyGroupColours();
    for (auto* panel : groupPanels)
        if (panel != nullptr)
            panel->updateGroupColor();
    if (selectedTab == morphTab)
    {
        lastBlendColour = juce::Colour (0x00000000);
        updateMorphReadouts();
    }
    tabBar->setTabIndicatorColor (morphTab, globalColour());
    repaint();
}

void GridContent::paint (juce::Graphics& g)
{
    const float u = uiScaleOf (*this);
    const auto height = (float) getHeight();
    // The panel is drawn only if the height in design units exceeds 57. With u = 1 and a height of
    // 100, y0 = 45 and y1 = 88.
    if (u > 0.0f && height / u - 57.0f > 0.0f)
    {
        const int x0 = roundedEdge (45.0f * u);
        const int y0 = x0;
        const int x1 = roundedEdge (755.0f * u);
        const int y1 = roundedEdge ((height / u - 12.0f) * u);
        const auto width = (float) (x1 - x0);
        const auto panelHeight = (float) (y1 - y0);
        // The corner radius is 7u but at least 1 pixel, and never more than half the panel's width
        // or height.
        const float corner = juce::jmin (juce::jmax (7.0f * u, 1.0f), width / 2.0f, panelHeight / 2.0f);

        juce::Path panel;
        // Only the two bottom corners are rounded, so the top edge meets the tab bar squarely.
        panel.addRoundedRectangle ((float) x0, (float) y0, width, panelHeight, corner, corner, false, false, true, true);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff222630), 0.0f, (float) y0, juce::Colour (0xff1f232c), 0.0f, (float) y1, false));
        g.fillPath (panel);

        // A dark line with a faint light line under it marks the panel's top edge.
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (juce::Rectangle<float> ((float) x0, (float) y0, width, 1.0f));
        g.setColour (juce::Colour (0x1affffff));
        g.fillRect (juce::Rectangle<float> ((float) x0, (float) y0 + 1.0f, width, 1.0f));

        // The clip keeps the bottom shade inside the rounded corners, and the saved state ends the
        // clip before the Morph separators are drawn.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (panel);
        g.setColour (juce::Colour (0x38000000));
        g.fillRect (juce::Rectangle<float> ((float) x0, (float) y1 - u, width, u));
    }

    if (selectedTab == morphTab)
        paintMorphSeparators (g);
}

void GridContent::resized()
{
    const float u = uiScaleOf (*this);
    // s scales from a design width of 800 and is separate from u; the negated tests also reject
    // NaN.
    const float s = (float) getWidth() / 800.0f;
    if (! (u > 0.0f) || ! (s > 0.0f))
        return;

    for (auto* look : allLookAndFeels())
    {
        look->scale = s;
        look->scaledFontSize = 18.0f * s;
    }

    tabBar->designWidth = 710.0f;
    tabBar->xOffset = 0.0f;
    tabBar->setBounds (scaledBounds (u, 45.0f, 0.0f, 710.0f, 45.0f));
    tabBar->resized();

    const int left = roundedEdge (45.0f * u);
    const int top = roundedEdge (45.0f * u);
    const int right = roundedEdge (755.0f * u);
    const int bottom = roundedEdge (((float) getHeight() / s - 12.0f) * u);
    // The height is clamped at zero when bottom lands above top.
    const juce::Rectangle<int> pageArea (left, top, right - left, juce::jmax (bottom - top, 0));
    for (auto* panel : groupPanels)
    {
        if (panel == nullptr)
            continue;
        // A page is relaid out for a new scale only when the scale actually changed.
        if (panel->scale != s)
        {
            panel->scale = s;
            panel->resized();
        }
        panel->setBounds (pageArea);
    }
    morphPage.setBounds (pageArea);
    layOutMorphPage();
}

void GridContent::timerCallback()
{
    syncGridView();
    if (selectedTab == morphTab)
    {
        reloadPresetListIfChanged();
        updateMorphReadouts();
    }
    // Runs on every tick, whichever tab is selected.
    updateTabMarks();
}

NanoVGVectorScopeComponent* GridContent::gridView() const { return editor != nullptr ? editor->getGridView() : nullptr; }

void GridContent::installNodeDragCallback()
{
    auto* view = gridView();
    // A view that already holds this callback is left alone, so repeated calls install it once.
    if (view == nullptr || dragCallbackView.getComponent() == view)
        return;

    view->onGroupNodeMoved = [this] (int group, float x, float y)
    { setGroupPosition (group, x, y); };
    dragCallbackView = view;
}

std::array<NuvexGridLookAndFeel*, 6> GridContent::allLookAndFeels() const
{
    return { groupLookAndFeels[0].get(), groupLookAndFeels[1].get(), groupLookAndFeels[2].get(), groupLookAndFeels[3].get(), morphLookAndFeel.get(), toggleLookAndFeel.get() };
}

juce::Colour GridContent::groupColour (int group) const { return processor.colorManager.getGroupColor (group); }

juce::Colour GridContent::globalColour() const { return processor.colorManager.getGlobalColor(); }

juce::RangedAudioParameter* GridContent::parameter (const juce::String& id) const { return processor.parameters.getParameter (id); }

// A relaxed load is used because only the single value is read, with no ordering against other
// data.
float GridContent::rawValue (const std::atomic<float>* raw, float fallback) { return raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback; }
} // namespace Nuvex
