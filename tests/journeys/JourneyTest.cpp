#include "journeys/JourneySupport.h"

#include "editor/support/GLTestHarness.h"
#include "editor/support/TypingInput.h"
#include "gridview/GridViewMapping.h"
#include "panels/AboutDialogComponent.h"
#include "panels/GlobalContent.h"
#include "panels/MetadataPanel.h"
#include "panels/PresetListContent.h"
#include "presets/PresetTestSupport.h"
#include "ui/ModulatedSliderGeometry.h"
#include "ui/ModulationMenuModel.h"

#include <array>

// Whole-editor journeys: a real processor and its real editor in a window on the test display,
// driven only through the window's mouse and key input, the way a new user works. Each step checks
// the parameters and what is drawn, and writes what it shows to build/screenshots/journey/.

namespace
{
using NuvexJourney::captureWindow;
using NuvexJourney::meanBrightness;
using NuvexJourney::parameterValue;
using NuvexTest::EditorRig;
using NuvexTest::PeerInput;

constexpr int generousMs = 20000; // the test machine is shared and often loaded

juce::String modeName (int mode)
{
    return mode == EditorLayout::square ? "square" : (mode == EditorLayout::tall ? "tall" : "wide");
}

juce::String groupParameter (int group, const char* suffix)
{
    return "group" + juce::String (group + 1) + suffix;
}

/** Where a group's node is drawn, in the editor's coordinates. */
juce::Point<float> nodeOnScreen (NanoVGVectorScopeComponent& view, int group)
{
    const auto& node = view.groups[(size_t) group];
    return view.getPosition().toFloat() + GridView::framePoint (view.getFrame(), { node.x, node.y });
}

/** Where the blend diamond is drawn, in the editor's coordinates. */
juce::Point<float> diamondOnScreen (NanoVGVectorScopeComponent& view)
{
    return view.getPosition().toFloat() + GridView::framePoint (view.getFrame(), GridView::blendDiamondUnitPoint (view.blendPoint));
}

juce::Point<float> centreOf (NanoVGVectorScopeComponent& view, juce::Rectangle<float> inView)
{
    return view.getPosition().toFloat() + inView.getCentre();
}

/** Lets the view get its GL context and the editor lay it out. */
void waitForTheView (EditorRig& rig)
{
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return rig.gridView().frameValid && rig.editor().isRefreshTimerRunning(); },
                                generousMs));
    rig.pump (200);
    // The leak checker cannot name what the GL driver keeps once the driver is unloaded.
    NuvexTest::keepGLDriverLoaded();
}

/** Opens a page by clicking its tab where the tab bar draws it; false when it did not open. */
bool openPage (EditorRig& rig, PeerInput& input, int tabId)
{
    auto& editor = rig.editor();
    auto* bar = editor.getTabBar().getTabBar();
    if (bar == nullptr)
        return false;
    for (size_t index = 0; index < TabManager::barTabOrder.size(); ++index)
        if (TabManager::barTabOrder[index] == tabId)
            if (auto* tab = bar->tabs[(int) index])
                input.click (editor.getLocalArea (tab, tab->getLocalBounds()).toFloat().getCentre());
    return rig.pumpUntil ([&]
                          { return editor.getTabManager().currentTab == tabId; },
                          generousMs);
}

/** Where a point of a component inside the editor lies in the editor's coordinates. */
juce::Point<float> inEditor (EditorRig& rig, juce::Component& component, juce::Point<float> point)
{
    return rig.editor().getLocalPoint (&component, point);
}

juce::Point<float> centreInEditor (EditorRig& rig, juce::Component& component)
{
    return rig.editor().getLocalArea (&component, component.getLocalBounds()).toFloat().getCentre();
}

/** How many pixels of an area differ clearly between two pictures of the same size. */
int changedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    area = area.getIntersection (before.getBounds()).getIntersection (after.getBounds());
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (std::abs (NuvexTest::brightnessOf (before.getPixelAt (x, y)) - NuvexTest::brightnessOf (after.getPixelAt (x, y))) > 0.05f)
                ++changed;
    return changed;
}

/** How many pixels of an area show a colour's hue, clearly saturated and lit (anti-aliased thin
    lines keep the hue but not the exact colour). */
int pixelsOfHue (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            const auto hueDistance = std::abs (pixel.getHue() - colour.getHue());
            if (juce::jmin (hueDistance, 1.0f - hueDistance) < 0.04f && pixel.getSaturation() > 0.4f && pixel.getBrightness() > 0.3f)
                ++count;
        }
    return count;
}

/** The mean colour of an area of a picture. */
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    double r = 0.0, g = 0.0, b = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            r += pixel.getRed();
            g += pixel.getGreen();
            b += pixel.getBlue();
        }
    const auto count = juce::jmax (1.0, (double) area.getWidth() * area.getHeight());
    return juce::Colour ((juce::uint8) (r / count), (juce::uint8) (g / count), (juce::uint8) (b / count));
}

/** The sum of the channel differences of two colours, 0..765. */
int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

/** The about panel, when it is showing over the grid view. */
Nuvex::AboutDialogComponent* shownAboutPanel (EditorRig& rig)
{
    for (auto* child : rig.gridView().getChildren())
        if (auto* panel = dynamic_cast<Nuvex::AboutDialogComponent*> (child); panel != nullptr && panel->isShowing())
            return panel;
    return nullptr;
}

/** The windows on the desktop now. */
std::vector<juce::Component*> desktopWindows()
{
    std::vector<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        windows.push_back (desktop.getComponent (i));
    return windows;
}

/** The first window of the desktop that shows now, was not among the earlier ones (other tests'
    editors may still be about) and passes the check; null while none does. */
juce::Component* newWindow (const std::vector<juce::Component*>& earlier, const std::function<bool (juce::Component&)>& isWanted)
{
    for (auto* window : desktopWindows())
        if (window->isShowing() && std::find (earlier.begin(), earlier.end(), window) == earlier.end() && isWanted (*window))
            return window;
    return nullptr;
}

/** The menu (or combo box list) a click opened, as its own window on the desktop. */
juce::Component* openMenuWindow (const std::vector<juce::Component*>& earlier)
{
    return newWindow (earlier, [] (juce::Component& window)
                      {
                          auto* handler = window.getAccessibilityHandler();
                          return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu; });
}

/** The dialog a key or click opened. */
juce::AlertWindow* openDialog (const std::vector<juce::Component*>& earlier)
{
    return dynamic_cast<juce::AlertWindow*> (newWindow (earlier, [] (juce::Component& window)
                                                        { return dynamic_cast<juce::AlertWindow*> (&window) != nullptr; }));
}

/** An entry of an open menu window, found by the text it shows (its accessible title). */
juce::Component* menuEntry (juce::Component& menuWindow, const juce::String& text)
{
    for (auto* child : menuWindow.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return child;
    return nullptr;
}

/** Gives `input`'s window the keyboard, as a window manager would on a click (the test display
    has none), and waits until JUCE counts the program as the one in front. */
bool holdTheKeyboard (PeerInput& input)
{
    auto* window = input.getWindow();
    return window != nullptr && NuvexTest::countTheProgramInFront (*window);
}

/** Runs the attempt until it succeeds, three times at most: a focus change the server sends late
    can get in the way of one, and a user then simply tries again. */
bool tryThreeTimes (const std::function<bool()>& attempt)
{
    for (int i = 0; i < 3; ++i)
        if (attempt())
            return true;
    return false;
}

/** Opens a menu with a press at a point of the editor and waits for its window. A menu closes
    itself when another program's window takes the keyboard (the test display is shared with the
    other suites' windows); a user then simply presses again, and so does this, up to three times. */
juce::Component* openMenuAt (EditorRig& rig, PeerInput& input, juce::Point<float> at, juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    juce::Component* menu = nullptr;
    tryThreeTimes ([&]
                   {
                       holdTheKeyboard (input);
                       const auto earlier = desktopWindows();
                       input.click (at, buttons);
                       if (! rig.pumpUntil ([&]
                                            { return openMenuWindow (earlier) != nullptr; },
                                            generousMs))
                           return false;
                       rig.pump (300); // drawn, and past the time a menu ignores a release in
                       menu = openMenuWindow (earlier);
                       return menu != nullptr; });
    return menu;
}

/** Picks an entry of an open menu as a user does with the mouse, through the menu windows' own
    peers: the pointer comes to rest on the entry, which then highlights, and a click there
    chooses it. A path goes through submenus: on each of their entries the Right key opens the
    submenu (the menu's own timer would take a resting pointer for the display's real one, which
    is elsewhere). False when an entry is missing, a menu closes before its entry is clicked, or
    the menu stays open. */
bool pickFromMenu (EditorRig& rig, juce::Component& menuWindow, const juce::StringArray& path)
{
    juce::Component::SafePointer<juce::Component> window (&menuWindow);
    juce::Component::SafePointer<juce::Component> level (&menuWindow);
    for (int depth = 0; depth < path.size(); ++depth)
    {
        auto* entry = level != nullptr ? menuEntry (*level, path[depth]) : nullptr;
        if (entry == nullptr)
            return false;
        const auto at = level->getLocalArea (entry, entry->getLocalBounds()).toFloat().getCentre();
        PeerInput levelInput (*level);
        levelInput.moveTo (at.translated (0.0f, -2.0f));
        rig.pump (50);
        if (depth + 1 < path.size())
        {
            const auto earlier = desktopWindows();
            levelInput.moveTo (at);
            levelInput.key (juce::KeyPress (juce::KeyPress::rightKey));
            if (! rig.pumpUntil ([&]
                                 { return openMenuWindow (earlier) != nullptr; },
                                 generousMs))
                return false;
            rig.pump (300);
            level = openMenuWindow (earlier);
            continue;
        }
        levelInput.moveTo (at);
        rig.pump (350);
        if (level == nullptr || ! level->isShowing())
            return false;
        levelInput.click (at);
    }
    return rig.pumpUntil ([&]
                          { return window == nullptr || ! window->isShowing(); },
                          generousMs);
}

bool pickFromMenu (EditorRig& rig, juce::Component& menuWindow, const juce::String& text)
{
    return pickFromMenu (rig, menuWindow, juce::StringArray (text));
}

/** Opens a menu with a press at a point of the editor, writes its picture (when named) and picks
    the entry at the path; the menu is asked for again when it closes before its entry is taken (a
    focus change of another program's window closes it), three times at most. */
bool openMenuAndPick (EditorRig& rig, PeerInput& input, juce::Point<float> at, const juce::StringArray& path, const juce::String& pictureName = {})
{
    return tryThreeTimes ([&]
                          {
                              auto* menu = openMenuAt (rig, input, at);
                              if (menu == nullptr)
                                  return false;
                              if (pictureName.isNotEmpty())
                                  captureWindow (*menu, pictureName);
                              return pickFromMenu (rig, *menu, path); });
}

/** The entries leading to an item of a combo box's list: its submenu's title first, if any. */
juce::StringArray pathToItem (juce::ComboBox& box, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator top (*box.getRootMenu()); top.next();)
    {
        const auto& item = top.getItem();
        if (item.itemID == itemId)
            return { item.text };
        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator inner (*item.subMenu); inner.next();)
                if (inner.getItem().itemID == itemId)
                    return { item.text, inner.getItem().text };
    }
    return {};
}

/** Opens a combo box's list with a click and picks the entry after the shown one (the one before
    it at the end of the list) with the mouse. */
bool chooseAnotherEntry (EditorRig& rig, PeerInput& input, juce::ComboBox& box)
{
    const auto before = box.getSelectedId();
    const auto index = box.getSelectedItemIndex();
    const auto wantedIndex = index + 1 < box.getNumItems() ? index + 1 : index - 1;
    const auto wanted = box.getItemText (wantedIndex);
    const auto path = pathToItem (box, box.getItemId (wantedIndex));
    if (path.isEmpty() || ! openMenuAndPick (rig, input, centreInEditor (rig, box), path))
        return false;
    return rig.pumpUntil ([&]
                          { return box.getSelectedId() != before && box.getText() == wanted; },
                          generousMs);
}

/** Drags a grid-view knob along its drag direction, the other way when it does not move. */
bool turnKnob (EditorRig& rig, PeerInput& input, int slot, const juce::String& parameterId)
{
    auto& view = rig.gridView();
    const auto& knob = view.knobs[(size_t) slot];
    const auto before = parameterValue (rig.processor(), parameterId);
    const auto centre = centreOf (view, knob.bounds);
    const auto along = juce::Point<float> (std::cos (knob.angle), std::sin (knob.angle)) * 60.0f;
    const auto moved = [&]
    { return std::abs (parameterValue (rig.processor(), parameterId) - before) > 0.02f; };
    input.drag (centre, centre + along, 12);
    if (rig.pumpUntil (moved, 3000))
        return true;
    input.drag (centre, centre - along, 12);
    return rig.pumpUntil (moved, generousMs);
}

/** Clicks the point of `input`'s window until `holder` has the keyboard. The window is given the
    keyboard before each click: a focus change the server sent earlier can arrive after a click
    and take the keyboard back. */
bool clickUntilItHoldsTheKeyboard (EditorRig& rig, PeerInput& input, juce::Point<float> at, juce::Component& holder)
{
    return tryThreeTimes ([&]
                          {
                              holdTheKeyboard (input);
                              input.click (at);
                              return rig.pumpUntil ([&]
                                                    { return holder.hasKeyboardFocus (true) && juce::Process::isForegroundProcess(); },
                                                    1000); });
}
} // namespace

TEST (Journey, Step1_OpensInEachLayoutAndEveryPageFromTheTabBar)
{
    for (const auto mode : { EditorLayout::square, EditorLayout::tall, EditorLayout::wide })
    {
        EditorRig rig (mode);
        waitForTheView (rig);
        const auto name = modeName (mode);
        auto& editor = rig.editor();
        EXPECT_EQ (editor.getLayoutMode(), mode) << name;
        EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()), EditorLayout::defaultSizeFor (mode)) << name;
        EXPECT_EQ (rig.shelf().isVisible(), mode != EditorLayout::square) << name;

        // A slow machine (or a checking build) may show a frame or two before everything is drawn.
        juce::Image pages;
        rig.pumpUntil ([&]
                       {
                           pages = rig.screenshot ("Step1_pages_" + name);
                           return mode == EditorLayout::square || meanBrightness (pages, editor.getTabBar().getBounds()) > 0.02f; },
                       generousMs);
        if (mode != EditorLayout::square)
        {
            EXPECT_GT (meanBrightness (pages, editor.getTabBar().getBounds()), 0.02f) << name << ": the tab bar is not drawn";
            EXPECT_GT (meanBrightness (pages, rig.shelf().getBounds()), 0.01f) << name << ": the shelf is not drawn";
        }

        // Every page opens from the tab bar, clicked where it is drawn.
        if (mode != EditorLayout::square)
        {
            PeerInput input (editor);
            auto* bar = editor.getTabBar().getTabBar();
            ASSERT_NE (bar, nullptr);
            for (int index = (int) std::size (TabManager::barTabOrder) - 1; index >= 0; --index)
            {
                const int id = TabManager::barTabOrder[(size_t) index];
                auto* tab = bar->tabs[index];
                ASSERT_NE (tab, nullptr);
                input.click (editor.getLocalArea (tab, tab->getLocalBounds()).toFloat().getCentre());
                EXPECT_TRUE (rig.pumpUntil ([&]
                                            { return editor.getTabManager().currentTab == id; },
                                            generousMs))
                    << name << ": clicking " << TabManager::getTabName (id) << " did not open it";
                rig.screenshot ("Step1_" + name + "_" + TabManager::getTabName (id));
            }
        }

        const auto window = captureWindow (editor, "Step1_window_" + name);
        ASSERT_TRUE (window.isValid()) << "the display could not be read back";
        EXPECT_EQ (window.getWidth(), editor.getWidth());
        if (NuvexJourney::gridViewDrawsItsPicture)
        {
            const auto frame = rig.gridView().getFrame();
            const auto centre = GridView::diamondCentre (frame).toInt();
            EXPECT_GT (meanBrightness (window, juce::Rectangle<int> (120, 120).withCentre (centre)), 0.02f)
                << name << ": no grid background where the frame is";
        }
    }
}

TEST (Journey, Step1_CyclesTheLayoutsWithTheShelfButton)
{
    if (! NuvexJourney::gridViewHandlesPointer)
        GTEST_SKIP() << "the grid view's pointer handling (issue 34) is not built yet: the shelf button cannot be pressed";

    EditorRig rig (EditorLayout::square);
    waitForTheView (rig);
    PeerInput input (rig.editor());
    for (const auto expected : { EditorLayout::tall, EditorLayout::wide, EditorLayout::square })
    {
        auto& view = rig.gridView();
        input.click (centreOf (view, view.viewButtons[(size_t) GridView::shelfButton]));
        ASSERT_TRUE (rig.pumpUntil ([&]
                                    { return rig.editor().getLayoutMode() == expected; },
                                    generousMs))
            << "the shelf button did not cycle to " << modeName (expected);
        rig.pump (200);
        EXPECT_EQ (rig.shelf().isVisible(), expected != EditorLayout::square);
        rig.screenshot ("Step1_cycledTo_" + modeName (expected));
        captureWindow (rig.editor(), "Step1_cycledWindow_" + modeName (expected));
    }
}

TEST (Journey, Step2_EnablesTheGroupsDragsTheirNodesAndHearsTheBlendDiamondMove)
{
    if (! NuvexJourney::gridViewHandlesPointer)
        GTEST_SKIP() << "the grid view's pointer handling (issue 34) is not built yet";

    EditorRig rig (EditorLayout::square);
    waitForTheView (rig);
    auto& processor = rig.processor();
    auto& view = rig.gridView();
    PeerInput input (rig.editor());

    for (int g = 0; g < 4; ++g)
    {
        if (parameterValue (processor, groupParameter (g, "Enabled")) < 0.5f)
            input.click (centreOf (view, view.groupButtons[(size_t) g]));
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return parameterValue (processor, groupParameter (g, "Enabled")) >= 0.5f; },
                                    generousMs))
            << "group " << g + 1 << " did not come on";
    }
    // The view shows a node once the GRID page's refresh has taken the parameter.
    if (NuvexJourney::gridPageRefreshesNodes)
    {
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return view.groups[0].enabled && view.groups[1].enabled && view.groups[2].enabled && view.groups[3].enabled; },
                                    generousMs))
            << "the view does not show all four nodes";
    }
    rig.screenshot ("Step2_allGroupsOn");
    captureWindow (rig.editor(), "Step2_allGroupsOnWindow");

    // A node dragged a fifth of the way to the centre moves its position parameters.
    if (NuvexJourney::gridPageRefreshesNodes)
    {
        const auto posX = parameterValue (processor, groupParameter (2, "PosX"));
        const auto posY = parameterValue (processor, groupParameter (2, "PosY"));
        const auto from = nodeOnScreen (view, 2);
        const auto centre = view.getPosition().toFloat() + GridView::diamondCentre (view.getFrame());
        input.drag (from, from + (centre - from) * 0.2f);
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return std::abs (parameterValue (processor, groupParameter (2, "PosX")) - posX) > 0.01f
                                             || std::abs (parameterValue (processor, groupParameter (2, "PosY")) - posY) > 0.01f; },
                                    generousMs))
            << "dragging group 3's node did not move it";
    }

    // The diamond dragged onto group 1 and then onto group 3: the tone sounds different.
    const auto moveDiamondOnto = [&] (int group)
    {
        const auto gridX = parameterValue (processor, "gridX");
        const auto gridY = parameterValue (processor, "gridY");
        input.drag (diamondOnScreen (view), nodeOnScreen (view, group), 12);
        return rig.pumpUntil ([&]
                              { return std::abs (parameterValue (processor, "gridX") - gridX) > 0.02f
                                       || std::abs (parameterValue (processor, "gridY") - gridY) > 0.02f; },
                              generousMs);
    };
    ASSERT_TRUE (moveDiamondOnto (0)) << "the diamond did not move onto group 1";
    const auto nearFirst = NuvexJourney::shapeOf (NuvexJourney::outputForTone (processor));
    rig.screenshot ("Step2_diamondOnGroup1");
    captureWindow (rig.editor(), "Step2_diamondOnGroup1Window");
    ASSERT_TRUE (moveDiamondOnto (2)) << "the diamond did not move onto group 3";
    const auto nearThird = NuvexJourney::shapeOf (NuvexJourney::outputForTone (processor));
    captureWindow (rig.editor(), "Step2_diamondOnGroup3Window");

    EXPECT_GT (nearFirst.rms, 0.01f);
    EXPECT_GT (nearThird.rms, 0.01f);
    EXPECT_GT (std::abs (nearFirst.rms - nearThird.rms) + std::abs (nearFirst.peak - nearThird.peak), 0.01f)
        << "the tone sounds the same with the diamond on group 1 and on group 3";
}

TEST (Journey, Step3_ChoosesAlgorithmsTurnsFoldAndClipAndChangesTheFilter)
{
    EditorRig rig (EditorLayout::tall);
    waitForTheView (rig);
    auto& processor = rig.processor();
    PeerInput input (rig.editor());
    auto& grid = rig.shelf().gridContent;
    ASSERT_EQ (rig.editor().getTabManager().currentTab, TabManager::gridTab);

    // Group 2's tab opens its page, and the view's knobs follow that group.
    constexpr int group = 1;
    input.click (centreInEditor (rig, *grid.tabBar->tabs[group]));
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return grid.selectedTab == group && grid.groupPanels[group] != nullptr && grid.groupPanels[group]->isShowing(); },
                                generousMs))
        << "group 2's tab did not open its page";
    auto& page = *grid.groupPanels[group];
    rig.pump (200);
    rig.screenshot ("Step3_groupPage");

    // A fold and a clip algorithm chosen from the boxes' lists.
    for (auto* unit : { &page.unitX, &page.unitY })
    {
        const auto before = parameterValue (processor, unit->parameterId);
        ASSERT_TRUE (chooseAnotherEntry (rig, input, unit->combo)) << unit->parameterId << ": no other entry was chosen";
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return parameterValue (processor, unit->parameterId) != before; },
                                    generousMs))
            << unit->parameterId << " did not follow its box";
    }
    rig.screenshot ("Step3_algorithmsChosen");

    // The fold and clip knobs on the grid view turn group 2's amounts.
    EXPECT_EQ (rig.gridView().knobs[0].parameterID, groupParameter (group, "FoldAmount"));
    EXPECT_EQ (rig.gridView().knobs[1].parameterID, groupParameter (group, "ClipAmount"));
    EXPECT_TRUE (turnKnob (rig, input, 0, groupParameter (group, "FoldAmount"))) << "the fold knob did not turn";
    EXPECT_TRUE (turnKnob (rig, input, 1, groupParameter (group, "ClipAmount"))) << "the clip knob did not turn";
    captureWindow (rig.editor(), "Step3_knobsTurnedWindow");

    // Another filter type: the parameter follows and the filter view draws another response.
    const auto filterArea = rig.editor().getLocalArea (&page.filterView, page.filterView.getLocalBounds());
    const auto filterBefore = rig.screenshot ("Step3_filterBefore");
    const auto filterParameter = groupParameter (group, "_filter_type");
    const auto typeBefore = parameterValue (processor, filterParameter);
    ASSERT_TRUE (chooseAnotherEntry (rig, input, page.filterCombo)) << "no other filter type was chosen";
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return parameterValue (processor, filterParameter) != typeBefore; },
                                generousMs));
    juce::Image filterAfter;
    EXPECT_TRUE (rig.pumpUntil ([&]
                                {
                                    filterAfter = rig.screenshot ("Step3_filterAfter");
                                    return changedPixels (filterBefore, filterAfter, filterArea) > 100; },
                                generousMs))
        << "the filter view looks the same after the filter type changed";
}

TEST (Journey, Step4_AddsAnLfoAndRoutesItToAGroupsFoldAmount)
{
    EditorRig rig (EditorLayout::tall);
    waitForTheView (rig);
    auto& processor = rig.processor();
    auto& matrix = processor.modulationMatrix;
    PeerInput input (rig.editor());
    ASSERT_TRUE (openPage (rig, input, TabManager::modTab)) << "the MOD tab did not open its page";
    auto& page = rig.shelf().modulationContent;
    auto& list = page.modulatorList;
    rig.pump (200);

    // An LFO from the "+" row's list: it is added, selected, and the graph plots it.
    const auto idsBefore = matrix.getModulatorIds();
    ASSERT_TRUE (openMenuAndPick (rig, input, inEditor (rig, list, list.getAddButtonBounds().toFloat().getCentre()), { "LFO" }, "Step4_typeMenu"))
        << "the + row's list did not open, or its LFO entry was not taken";
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return matrix.getModulatorIds().size() == idsBefore.size() + 1; },
                                generousMs))
        << "no modulator was added";
    const auto lfo = matrix.getModulatorIds().back();
    ASSERT_NE (matrix.getModulator (lfo), nullptr);
    EXPECT_EQ (matrix.getModulator (lfo)->getType(), (int) Modulation::ModulatorType::wave);
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return list.getSelectedModulatorId() == lfo && page.graph.selectedModulatorId == lfo; },
                                generousMs))
        << "the new LFO is not the selected one";

    // Group 1's page on the GRID tab: the fold amount slider's menu routes the LFO to it.
    ASSERT_TRUE (openPage (rig, input, TabManager::gridTab));
    auto& grid = rig.shelf().gridContent;
    input.click (centreInEditor (rig, *grid.tabBar->tabs[0]));
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return grid.groupPanels[0] != nullptr && grid.groupPanels[0]->isShowing(); },
                                generousMs))
        << "group 1's tab did not open its page";
    auto& fold = grid.groupPanels[0]->unitX.drive;
    ASSERT_EQ (fold.getParameterID(), "group1FoldAmount");
    rig.pump (200);
    const auto strip = Nuvex::ModulatedSliderGeometry::modulationStripArea (fold.getWidth(), fold.getHeight(), Nuvex::uiScaleOf (fold));
    ASSERT_TRUE (openMenuAndPick (rig, input, inEditor (rig, fold, strip.toFloat().getCentre()), { "LFO 1" }, "Step4_routeMenu"))
        << "the slider's modulation strip opened no menu, or its \"LFO 1\" entry was not taken";
    const auto routeDepth = [&]
    {
        for (const auto& target : matrix.getTargets (lfo))
            if (target.parameterId == "group1FoldAmount")
                return target.depth;
        return std::nanf ("");
    };
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return ! std::isnan (routeDepth()); },
                                generousMs))
        << "the LFO does not drive group 1's fold amount";
    EXPECT_FLOAT_EQ (routeDepth(), Nuvex::ModulationMenuModel::newRouteDepth);

    // Its depth on the MOD page's target row: the bar dragged right raises it.
    ASSERT_TRUE (openPage (rig, input, TabManager::modTab));
    auto& targets = page.targetList;
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return targets.getRows().size() == 1 && targets.getRows()[0]->depthSlider.isShowing(); },
                                generousMs))
        << "the target list shows no row for the route";
    auto& depthBar = targets.getRows()[0]->depthSlider;
    EXPECT_NEAR (depthBar.getValue(), 50.0, 0.1);
    input.drag (inEditor (rig, depthBar, { depthBar.getWidth() * 0.3f, depthBar.getHeight() * 0.5f }),
                inEditor (rig, depthBar, { depthBar.getWidth() * 0.6f, depthBar.getHeight() * 0.5f }),
                12);
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return routeDepth() > 0.6f; },
                                generousMs))
        << "dragging the depth bar left the depth at " << routeDepth();
    EXPECT_NEAR (depthBar.getValue(), routeDepth() * 100.0, 0.1) << "the bar does not show the route's depth";
    const auto depth = routeDepth();

    // With sound running the graph plots the LFO's output as it moves.
    const auto graphArea = rig.editor().getLocalArea (&page.graph, page.graph.getLocalBounds());
    auto runSound = [&] (int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += 40)
        {
            NuvexJourney::outputForTone (processor, 4);
            rig.pump (30);
        }
    };
    runSound (600);
    const auto graphBefore = rig.screenshot ("Step4_graphEarlier");
    runSound (600);
    const auto graphAfter = rig.screenshot ("Step4_graphLater");
    captureWindow (rig.editor(), "Step4_modPageWindow");
    EXPECT_GT (changedPixels (graphBefore, graphAfter, graphArea), 100) << "the output graph did not move";
    EXPECT_GT (pixelsOfHue (graphAfter, graphArea, page.graph.accentColour), 100) << "no trace in the graph's colour";

    // The fold slider on group 1's page shows the modulated value moving about its own.
    ASSERT_TRUE (openPage (rig, input, TabManager::gridTab));
    rig.pump (200);
    const auto sliderArea = rig.editor().getLocalArea (&fold, fold.getLocalBounds());
    const auto foldValue = (float) fold.getValue();
    float lowest = 1.0e9f, highest = -1.0e9f;
    juce::Image lowestShot, highestShot;
    for (int i = 0; i < 12; ++i)
    {
        runSound (120);
        const auto modulated = fold.getCurrentModulatedValue();
        if (modulated < lowest || modulated > highest)
        {
            auto shot = rig.screenshot (modulated < lowest ? "Step4_sliderLow" : "Step4_sliderHigh");
            (modulated < lowest ? lowestShot : highestShot) = shot;
            lowest = juce::jmin (lowest, modulated);
            highest = juce::jmax (highest, modulated);
        }
    }
    EXPECT_NEAR (parameterValue (processor, "group1FoldAmount"), foldValue, 1.0e-4f) << "modulation moved the parameter itself";
    EXPECT_GT (highest - lowest, 0.05f * depth) << "the slider's modulated value did not move: " << lowest << " .. " << highest;
    ASSERT_TRUE (lowestShot.isValid() && highestShot.isValid());
    EXPECT_GT (changedPixels (lowestShot, highestShot, sliderArea), 20) << "the slider draws the same at both ends of the sweep";
    // The band from the value to the modulated value is drawn where the slider's geometry puts it.
    const auto band = Nuvex::ModulatedSliderGeometry::linearModulationSpan (fold.getWidth(), fold.getHeight(), (float) fold.valueToProportionOfLength (foldValue), (float) fold.valueToProportionOfLength (highest), Nuvex::uiScaleOf (fold));
    ASSERT_TRUE (band.hasBand());
    const auto bandArea = juce::Rectangle<float> (juce::jmin (band.fromX, band.toX) + 2.0f, band.top + 2.0f, std::abs (band.toX - band.fromX) - 4.0f, band.height - 4.0f)
                              .toNearestInt()
                          + sliderArea.getPosition();
    EXPECT_GT (meanBrightness (highestShot, bandArea), meanBrightness (lowestShot, bandArea) + 0.03f)
        << "no modulation band between the value and the modulated value";
}

/** The preset journey keeps its files in a temporary home, as the preset tests do. */
class JourneyWithTemporaryHome : public PresetTestSupport::TemporaryHomeTest
{
};

TEST_F (JourneyWithTemporaryHome, Step5_SavesChangesLoadsRenamesAndDeletesAPreset)
{
    EditorRig rig (EditorLayout::tall);
    waitForTheView (rig);
    auto& processor = rig.processor();
    auto& view = rig.gridView();
    PeerInput input (rig.editor());
    ASSERT_TRUE (openPage (rig, input, TabManager::presetsTab)) << "the PRESETS tab did not open its page";
    auto& browser = rig.shelf().presetsContent.getPresetBrowser();
    auto& list = browser.getPresetList();
    auto& panel = browser.getMetadataPanel();
    auto& listBox = list.getListBox();
    rig.pump (200);
    ASSERT_EQ (list.getAllPresetFiles().size(), 0);

    const auto firstRowArea = [&]
    { return rig.editor().getLocalArea (&listBox, listBox.getRowPosition (0, true)); };
    const auto accent = list.getModel().accentColour;
    const auto rowInk = [&] (const juce::Image& shot)
    { return pixelsOfHue (shot, firstRowArea(), accent); };
    const auto emptyList = rig.screenshot ("Step5_emptyList");

    // Save: the Save button opens the metadata form; a name typed into it and New write the file.
    const auto gridX = parameterValue (processor, "gridX");
    const auto gridY = parameterValue (processor, "gridY");
    input.click (centreInEditor (rig, list.getSaveButton()));
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return panel.getNameEditor().isShowing(); },
                                generousMs))
        << "Save did not open the form";
    ASSERT_TRUE (clickUntilItHoldsTheKeyboard (rig, input, centreInEditor (rig, panel.getNameEditor()), panel.getNameEditor()))
        << "the form's name field does not take the keyboard";
    input.key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0));
    input.type ("Journey Lead");
    EXPECT_EQ (panel.getNameEditor().getText(), "Journey Lead");
    rig.screenshot ("Step5_saveForm");
    input.click (centreInEditor (rig, panel.getSaveButton()));
    const auto saved = presetFolder().getChildFile ("Journey Lead.nuvexgrid");
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return saved.existsAsFile() && list.getAllPresetFiles().contains (saved.getFullPathName()); },
                                generousMs))
        << "no preset file was saved and listed";
    rig.pump (200);
    const auto savedShot = rig.screenshot ("Step5_saved");
    EXPECT_GT (rowInk (savedShot), rowInk (emptyList) + 40) << "the saved preset's row is not drawn";

    // Changes: the diamond dragged away and group 1 switched on from the grid view.
    const auto groupOn = parameterValue (processor, "group1Enabled");
    const auto from = diamondOnScreen (view);
    input.drag (from, from + juce::Point<float> (-view.getWidth() * 0.15f, -view.getHeight() * 0.1f), 12);
    input.click (centreOf (view, view.groupButtons[0]));
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return std::abs (parameterValue (processor, "gridX") - gridX) > 0.02f
                                         && parameterValue (processor, "group1Enabled") != groupOn; },
                                generousMs))
        << "the diamond's drag and group 1's button changed nothing";
    const auto movedTo = diamondOnScreen (view);
    const auto changedShot = rig.screenshot ("Step5_changed");

    // Load: a double click on the row brings the saved values back, and the view shows them.
    input.doubleClick (centreInEditor (rig, listBox).withY (firstRowArea().toFloat().getCentreY()));
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return std::abs (parameterValue (processor, "gridX") - gridX) < 1.0e-3f
                                         && std::abs (parameterValue (processor, "gridY") - gridY) < 1.0e-3f
                                         && parameterValue (processor, "group1Enabled") == groupOn; },
                                generousMs))
        << "the double click did not load the saved values back: gridX " << parameterValue (processor, "gridX");
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return std::abs (view.blendPoint.x - gridX) < 0.01f && std::abs (view.blendPoint.y - gridY) < 0.01f; },
                                generousMs));
    const auto loadedShot = rig.screenshot ("Step5_loaded");
    // The diamond's fill is drawn where the values put it: moved away with them, and back.
    const auto diamondColour = [] (const juce::Image& shot, juce::Point<float> centre)
    { return meanColour (shot, juce::Rectangle<int> (5, 5).withCentre (centre.toInt())); };
    const auto savedFill = diamondColour (savedShot, from);
    EXPECT_LT (colourDistance (diamondColour (changedShot, movedTo), savedFill), 60) << "the diamond is not drawn where it was dragged";
    EXPECT_LT (colourDistance (diamondColour (loadedShot, diamondOnScreen (view)), savedFill), 60) << "the diamond is not drawn back where it was saved";
    EXPECT_LT (diamondOnScreen (view).getDistanceFrom (from), 2.0f);

    // Rename: F2 on the row clicked asks for a name in a dialog; the name typed and Return rename
    // the file. A focus change the server sends late can hand the keyboard from the list to the
    // editor before F2; the row is then clicked again, as a user would.
    const auto rowCentre = centreInEditor (rig, listBox).withY (firstRowArea().toFloat().getCentreY());
    const auto earlier = desktopWindows();
    const auto askForANewName = [&]
    {
        if (! clickUntilItHoldsTheKeyboard (rig, input, rowCentre, listBox))
            return false;
        rig.pump (200);
        if (! listBox.hasKeyboardFocus (true))
            return false;
        input.key (juce::KeyPress (juce::KeyPress::F2Key));
        return rig.pumpUntil ([&]
                              { return openDialog (earlier) != nullptr; },
                              generousMs);
    };
    ASSERT_TRUE (tryThreeTimes (askForANewName)) << "F2 on the clicked row opened no rename dialog; the keyboard was with "
                                                 << NuvexTest::keyboardHolderName();
    EXPECT_EQ (listBox.getSelectedRow(), 0);
    auto& dialog = *openDialog (earlier);
    auto* nameField = dialog.getTextEditor ("name");
    ASSERT_NE (nameField, nullptr);
    EXPECT_EQ (nameField->getText(), "Journey Lead");
    // The name field holds the keyboard with the old name selected: the new name is typed over
    // it straight away, once the dialog's window has the keyboard, and Return renames.
    ASSERT_TRUE (NuvexTest::typeOnceItHoldsTheKeyboard (*nameField, "Journey Bass", {}))
        << "the dialog's name field does not take the keyboard; " << NuvexTest::keyboardHolderName() << " has it";
    EXPECT_EQ (nameField->getText(), "Journey Bass");
    rig.pump (200);
    captureWindow (dialog, "Step5_renameDialog");
    PeerInput (dialog).key (juce::KeyPress (juce::KeyPress::returnKey));
    const auto renamed = presetFolder().getChildFile ("Journey Bass.nuvexgrid");
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return renamed.existsAsFile() && ! saved.exists() && list.getAllPresetFiles().contains (renamed.getFullPathName()); },
                                generousMs))
        << "the preset was not renamed";
    rig.pump (200);
    const auto renamedShot = rig.screenshot ("Step5_renamed");
    EXPECT_GT (rowInk (renamedShot), rowInk (emptyList) + 40) << "the renamed preset's row is not drawn";
    EXPECT_GT (changedPixels (loadedShot, renamedShot, firstRowArea()), 20) << "the row still shows the old name";

    // Delete: the row's right-click menu, then its confirmation. The row is clicked first so the
    // list holds the keyboard again (the rename dialog's window had it): a menu closes itself
    // when none of the program's windows has the keyboard. A focus change the server sends late
    // can still close one; a user then simply asks again, and so does the test.
    juce::String whyNotDeleted;
    const auto deleteTheRow = [&]
    {
        const auto fail = [&] (const char* why)
        {
            whyNotDeleted = why;
            return false;
        };
        if (! clickUntilItHoldsTheKeyboard (rig, input, rowCentre, listBox))
            return fail ("the clicked list does not take the keyboard");
        auto* rowMenu = openMenuAt (rig, input, rowCentre, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        if (rowMenu == nullptr)
            return fail ("a right click on the row opened no menu");
        captureWindow (*rowMenu, "Step5_deleteMenu");
        // The confirmation's window may take the address of the closed menu's.
        auto beforeConfirm = desktopWindows();
        beforeConfirm.erase (std::remove (beforeConfirm.begin(), beforeConfirm.end(), rowMenu), beforeConfirm.end());
        if (! pickFromMenu (rig, *rowMenu, "Delete Preset"))
            return fail ("the menu's \"Delete Preset\" entry was not taken");
        juce::Component* confirm = nullptr;
        const auto findConfirm = [&]
        { return (confirm = openMenuWindow (beforeConfirm)) != nullptr; };
        if (! rig.pumpUntil (findConfirm, generousMs))
            return fail ("no confirmation followed");
        rig.pump (300);
        // Looked for again: on a slow run the menu window can be replaced during the pause.
        if (! rig.pumpUntil (findConfirm, generousMs))
            return fail ("the confirmation went away");
        captureWindow (*confirm, "Step5_confirmMenu");
        if (! pickFromMenu (rig, *confirm, "Confirm Delete?"))
            return fail ("the confirmation's entry was not taken");
        if (! rig.pumpUntil ([&]
                             { return ! renamed.exists() && list.getAllPresetFiles().isEmpty(); },
                             generousMs))
            return fail ("the preset was not deleted");
        return true;
    };
    ASSERT_TRUE (tryThreeTimes (deleteTheRow)) << whyNotDeleted;
    rig.pump (200);
    const auto deletedShot = rig.screenshot ("Step5_deleted");
    EXPECT_LT (rowInk (deletedShot), rowInk (renamedShot) / 4) << "the deleted preset's row is still drawn";
}

TEST (Journey, Step6_DragsAnEqHandleAndOpensAndClosesTheAboutPanel)
{
    EditorRig rig (EditorLayout::tall);
    waitForTheView (rig);
    auto& processor = rig.processor();
    PeerInput input (rig.editor());
    ASSERT_TRUE (openPage (rig, input, TabManager::globalTab)) << "the GLOBAL tab did not open its page";
    rig.pump (200);

    auto& page = rig.shelf().globalContent;
    auto& eq = page.eqView;
    ASSERT_TRUE (eq.isShowing());
    const auto eqArea = rig.editor().getLocalArea (&eq, eq.getLocalBounds());
    const auto before = rig.screenshot ("Step6_eqBefore");

    // The mid band's handle dragged right and up: higher frequency, more gain.
    const auto frequency = parameterValue (processor, "globalEqMidFreq");
    const auto gain = parameterValue (processor, "globalEqMidGain");
    const auto from = inEditor (rig, eq, eq.getHandlePosition (Nuvex::GlobalEQVisualizer::Mid));
    const auto to = from + juce::Point<float> (eq.getWidth() * 0.15f, -eq.getHeight() * 0.2f);
    input.drag (from, to, 12);
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return parameterValue (processor, "globalEqMidFreq") > frequency * 1.1f
                                         && parameterValue (processor, "globalEqMidGain") > gain + 1.0f; },
                                generousMs))
        << "the mid handle's drag did not raise its frequency and gain: " << parameterValue (processor, "globalEqMidFreq")
        << " Hz, " << parameterValue (processor, "globalEqMidGain") << " dB";
    // The curve follows: the view holds the parameter's values and its handle is where the drag ended.
    EXPECT_NEAR (eq.getFrequency (Nuvex::GlobalEQVisualizer::Mid), parameterValue (processor, "globalEqMidFreq"), 1.0f);
    EXPECT_NEAR (eq.getGain (Nuvex::GlobalEQVisualizer::Mid), parameterValue (processor, "globalEqMidGain"), 0.05f);
    EXPECT_LT (inEditor (rig, eq, eq.getHandlePosition (Nuvex::GlobalEQVisualizer::Mid)).getDistanceFrom (to), 6.0f);
    rig.pump (200);
    const auto after = rig.screenshot ("Step6_eqAfterDrag");
    EXPECT_GT (changedPixels (before, after, eqArea), 200) << "the drawn curve did not change";
    captureWindow (rig.editor(), "Step6_eqAfterDragWindow");

    // The about panel opens over the grid view from its button and closes from its own.
    const auto viewArea = rig.gridView().getBounds();
    input.click (centreInEditor (rig, page.aboutButton));
    ASSERT_TRUE (rig.pumpUntil ([&]
                                { return shownAboutPanel (rig) != nullptr; },
                                generousMs))
        << "the About button did not open the about panel";
    rig.pump (200);
    const auto withAbout = rig.screenshot ("Step6_aboutOpen");
    EXPECT_GT (changedPixels (after, withAbout, viewArea), viewArea.getWidth() * viewArea.getHeight() / 20)
        << "the about panel is not drawn over the grid view";

    input.click (centreInEditor (rig, shownAboutPanel (rig)->closeButton));
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return shownAboutPanel (rig) == nullptr; },
                                generousMs))
        << "the CLOSE button did not close the about panel";
    rig.pump (200);
    const auto closed = rig.screenshot ("Step6_aboutClosed");
    EXPECT_LT (changedPixels (after, closed, viewArea), changedPixels (after, withAbout, viewArea) / 4)
        << "the grid view does not look as before once the about panel is closed";
}

TEST (Journey, Step7_AStateSavedWithTheEditorOpenComesBackInANewProcessorsEditor)
{
    juce::MemoryBlock state;
    {
        EditorRig rig (EditorLayout::tall);
        waitForTheView (rig);
        auto& processor = rig.processor();
        // Changed as a host's automation would, while the editor shows them.
        NuvexJourney::setParameterFromHost (processor, "gridX", 0.2f);
        NuvexJourney::setParameterFromHost (processor, "gridY", 0.7f);
        NuvexJourney::setParameterFromHost (processor, "group3Enabled", 1.0f);
        NuvexJourney::setParameterFromHost (processor, "group2PosX", 0.35f);
        NuvexJourney::setParameterFromHost (processor, "group1FoldAmount", 0.8f);
        auto& view = rig.gridView();
        EXPECT_TRUE (rig.pumpUntil ([&]
                                    { return std::abs (view.blendPoint.x - 0.2f) < 0.01f; },
                                    generousMs))
            << "the open editor's diamond did not follow the host: " << view.blendPoint.toString();
        if (NuvexJourney::gridPageRefreshesNodes)
        {
            EXPECT_TRUE (rig.pumpUntil ([&]
                                        { return view.groups[2].enabled && std::abs (view.groups[1].x - 0.35f) < 0.01f; },
                                        generousMs))
                << "the open editor's nodes did not follow the host";
        }
        processor.getStateInformation (state);
        rig.screenshot ("Step7_before");
        rig.closeEditor();
        EXPECT_FALSE (processor.editorVisible.load());
    }
    ASSERT_GT (state.getSize(), 0u);

    EditorRig rig (EditorLayout::tall);
    rig.closeEditor();
    auto& processor = rig.processor();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (parameterValue (processor, "gridX"), 0.2f, 1.0e-4f);
    EXPECT_NEAR (parameterValue (processor, "group1FoldAmount"), 0.8f, 1.0e-4f);

    rig.openEditor (EditorLayout::tall);
    waitForTheView (rig);
    auto& view = rig.gridView();
    EXPECT_TRUE (rig.pumpUntil ([&]
                                { return std::abs (view.blendPoint.x - 0.2f) < 0.01f && std::abs (view.blendPoint.y - 0.7f) < 0.01f; },
                                generousMs))
        << "the restored cursor is not where the view draws its diamond: " << view.blendPoint.toString();
    EXPECT_TRUE (view.groups[2].enabled);
    EXPECT_NEAR (view.groups[1].x, 0.35f, 0.01f);
    rig.screenshot ("Step7_restored");
    captureWindow (rig.editor(), "Step7_restoredWindow");
}
