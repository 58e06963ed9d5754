/*
 * Builds the plugin window around one GL grid view that holds the bottom shelf and the tab bar,
 * reads its state from the processor's parameters and colour model, and pushes knob, node, cursor
 * and colour state into the view before asking for a GL frame. The constructor chooses the layout
 * and the first size before adding children, registers its listeners, loads the hues, and then
 * runs colorsChanged near the end so the zeroed cache differs. Tab changes switch the shelf page.
 * On the GRID tab they also solo the shown group through groupSoloIndex and gridEnabled unless
 * manual solo is on. The destructor removes the listeners and detaches the GL context before the
 * members go.
 */
#include "editor/NuvexAudioProcessorEditor.h"

#include "editor/EditorAuditSwitch.h"
#include "editor/EditorLayout.h"
#include "ui/ModulationSliderUpdateBroadcaster.h"
#include "ui/UiScale.h"

#include <BinaryData.h>

namespace
{
// Index 0 is the global hue and 1..4 are the groups. The constructor and the destructor both loop
// over this one array, so every listener added is also removed.
const char* const hueParameterIDs[] = { "globalHue", "group1Hue", "group2Hue", "group3Hue", "group4Hue" };

// Takes a 1-based group number, so callers pass group + 1 for a 0-based index; for example
// groupParameterID (2, "PosX") gives "group2PosX".
juce::String groupParameterID (int groupNumber, const char* suffix)
{
    return "group" + juce::String (groupNumber) + suffix;
}

/** The global colour on the cursor, the selected marks and the scope, the scope lines in the
    accent; then a frame. */
void showGlobalColour (NanoVGVectorScopeComponent& view, juce::Colour global)
{
    view.blendColor = global;
    view.selectedGroupColor = global;
    view.vectorscopeColor = global;
    view.vectorScope.lineColour = view.accentColor;
    view.oscilloscope.lineColour = view.accentColor;
    // Only a GL frame is requested here; the editor's own repaint is left to the caller.
    view.openGLContext.triggerRepaint();
}
} // namespace

// The processor's editor is made here, with the editor, so the processor includes nothing of it.
juce::AudioProcessorEditor* NuvexAudioProcessor::createEditor()
{
    return new NuvexAudioProcessorEditor (*this);
}

NuvexAudioProcessorEditor::NuvexAudioProcessorEditor (NuvexAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , nuvexProcessor (processorToEdit)
    , bottomShelf (this, processorToEdit)
    , tabBar (this, tabManager)
{
    // Paired with editorClosed in the destructor.
    Nuvex::ModulationSliderUpdateBroadcaster::getInstance().editorOpened();
    lookAndFeel.editor = this;

    // The destructor clears this flag again, and so does visibilityChanged when the editor is
    // hidden.
    nuvexProcessor.editorVisible.store (true);
    setWantsKeyboardFocus (true);
    setResizable (true, true);
    setResizeLimits (EditorLayout::minWidth, EditorLayout::minHeight, EditorLayout::maxWidth, EditorLayout::maxHeight);
    // The constrainer gets the tall ratio first; chooseLayoutOnOpen then calls
    // applyLayoutAspectRatio for the layout it picks.
    getConstrainer()->setFixedAspectRatio (EditorLayout::aspectFor (EditorLayout::tall));

    loadButtonPanels();
    installGridViewCallbacks();

    // With no primary display, displayScale keeps its initial value.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayScale = (float) display->scale;

    // Picks the layout and makes the first size request before any child is added.
    chooseLayoutOnOpen();

    addAndMakeVisible (gridView);
    gridView.owner = this;
    gridView.parameters = &nuvexProcessor.parameters;

    tooltipWindow = std::make_unique<NuvexTooltipWindow> (tooltipDelayMs);
    // Uses the editor's look-and-feel; the destructor takes it off again before destroying the
    // window.
    tooltipWindow->setLookAndFeel (&lookAndFeel);

    gridView.addAndMakeVisible (bottomShelf);

    // The tab bar listens since its construction, so a change reaches it, then the editor, then the view.
    tabManager.addListener (this);
    tabManager.addListener (&gridView);
    // No change notification has arrived yet, so the view is set to the tab manager's current tab
    // directly.
    gridView.setActiveTab (tabManager.currentTab);

    auto& gridPage = bottomShelf.gridContent;
    gridPage.onTabChanged = [this] (int index)
    { selectGroup (index); };
    // Shows the GRID page's current group tab before any tab change has been handled.
    gridView.setSelectedGroup (gridPage.selectedTab);

    nuvexProcessor.colorManager.listeners.add (this);
    for (const auto* id : hueParameterIDs)
        nuvexProcessor.parameters.addParameterListener (id, this);
    loadHuesIntoColorManager();

    // A missing gridX or gridY puts the cursor at the centre, 0.5. The modulated point starts
    // equal to it, with no offset added.
    gridView.blendPoint = { normalisedValue ("gridX", 0.5f), normalisedValue ("gridY", 0.5f) };
    gridView.modulatedBlendPoint = gridView.blendPoint;
    requestViewFrame();

    const auto scopeMode = nuvexProcessor.visualizationMode.load();
    // The static display mode takes the stored value as it is, but the view's own mode only takes
    // a value in 0..2.
    NanoVGVectorScopeComponent::scopeDisplayMode() = scopeMode;
    if (scopeMode >= 0 && scopeMode <= 2)
        gridView.scopeMode = scopeMode;
    if (parameter ("contoursEnabled") != nullptr)
        requestViewFrame();

    gridView.addAndMakeVisible (tabBar);

    setUpKnobs();
    installShellCallbacks();
    takeKnobValuesFromParameters();

    // The shelf is shown in every layout except the square one.
    gridView.shelfOn = layoutMode != EditorLayout::square;
    requestViewFrame();
    gridView.refreshModulatedControlPoint();

    // Opening on the GRID tab with group tab 0..3 and no manual solo solos that group and turns
    // the grid off. groupSoloIndex is (tab + 1) * 0.25, so group tab 2 writes 0.75. Tabs above 3
    // leave both parameters alone.
    const int groupTab = gridPage.selectedTab;
    const bool showsGroup = groupTab >= 0 && groupTab <= 3;
    if (! isManualSolo() && tabManager.currentTab == TabManager::gridTab && showsGroup)
    {
        setParameterNormalised ("groupSoloIndex", (float) (groupTab + 1) * 0.25f);
        setParameterNormalised ("gridEnabled", 0.0f);
    }

    // The knobs start bound to group 1's parameters. tabChanged rebinds them when the GRID tab
    // shows a group.
    bindGridKnobsToGroup (0);
    startTimer (timerIntervalMs);
    applyLayoutAspectRatio();

    // A second size request, made after the children exist, from the stored editor size and the
    // chosen layout.
    const auto second = EditorLayout::secondSizeRequest (nuvexProcessor.editorWidth.load(), nuvexProcessor.editorHeight.load(), layoutMode);
    setBoundsConstrained ({ 0, 0, second.x, second.y });
    repaint();
    // A group tab 0..3 passes its own index; any other tab passes -1 with the flag set.
    if (showsGroup)
        onGridModeChanged (groupTab, false);
    else
        onGridModeChanged (-1, true);
    // Applies the stored size again once the editor is showing.
    scheduleDeferredSizeCheck();

    // The colour cache starts at zero, so this first notification pushes the loaded hues into the
    // tab bar and the view.
    colorsChanged();

    // Runs after the editor is fully built, because an audit run may quit the application.
    runAuditIfRequested();
}

NuvexAudioProcessorEditor::~NuvexAudioProcessorEditor()
{
    // The listeners go first, so no tab, colour or parameter callback can reach a half-destroyed
    // editor.
    tabManager.removeListener (this);
    tabManager.removeListener (&gridView);
    nuvexProcessor.colorManager.listeners.remove (this);
    for (const auto* id : hueParameterIDs)
        nuvexProcessor.parameters.removeParameterListener (id, this);

    // The context's closing callback uses the renderers: it goes before any of them.
    gridView.openGLContext.detach();
    // The view keeps raw pointers to the editor and the parameter tree; clearing them keeps it
    // from using either afterwards.
    gridView.owner = nullptr;
    gridView.parameters = nullptr;

    stopTimer();
    Nuvex::ModulationSliderUpdateBroadcaster::getInstance().editorClosed();
    nuvexProcessor.editorVisible.store (false);

    // The look-and-feel is taken off before the window is destroyed.
    tooltipWindow->setLookAndFeel (nullptr);
    tooltipWindow.reset();

    // Drops the editor's references to the cached background images.
    squareTallBackground = {};
    wideBackground = {};
    // The open menu is taken out of the view before openContextMenu frees it.
    if (openContextMenu != nullptr)
        if (auto* menu = getOpenContextMenu())
            gridView.removeChildComponent (menu);
    openContextMenu.reset();
}

//==============================================================================
void NuvexAudioProcessorEditor::loadButtonPanels()
{
    // The two other panels are loaded only when this one decodes; otherwise they keep their
    // previous images.
    gridView.buttonsOnImage = juce::ImageCache::getFromMemory (BinaryData::Nuvex_UI_Buttons_On_png, BinaryData::Nuvex_UI_Buttons_On_pngSize);
    if (gridView.buttonsOnImage.isValid())
    {
        gridView.groupButtonsOnImage = juce::ImageCache::getFromMemory (BinaryData::Nuvex_UI_Group_Buttons_On_png, BinaryData::Nuvex_UI_Group_Buttons_On_pngSize);
        gridView.buttonsHalfImage = juce::ImageCache::getFromMemory (BinaryData::Nuvex_UI_Buttons_Half_png, BinaryData::Nuvex_UI_Buttons_Half_pngSize);
    }
}

void NuvexAudioProcessorEditor::installShellCallbacks()
{
    // A press on empty view background takes keyboard focus away from whatever holds it.
    gridView.onBackgroundPressed = []
    {
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            focused->giveAwayKeyboardFocus();
    };

    // The toggle state is ignored; each toggle steps to the next layout mode.
    gridView.onShelfToggled = [this] (bool)
    { cycleLayoutMode(); };

    gridView.onScopeModeChanged = [this] (int mode)
    {
        // Clamped to 0..2 before it is stored: 5 becomes 2 and -1 becomes 0.
        nuvexProcessor.visualizationMode.exchange (juce::jmax (0, juce::jmin (2, mode)));
    };

    // The view calls this on the GL thread: the safe pointer is made here, on the message thread,
    // and only read on it.
    const juce::Component::SafePointer<NuvexAudioProcessorEditor> safeThis (this);
    gridView.onContextCreated = [safeThis]
    {
        // Posts the nudge to the message thread. If the editor is gone by then, the pointer reads
        // null and nothing runs.
        juce::MessageManager::callAsync ([safeThis]
                                         {
                                             if (auto* editor = safeThis.getComponent())
                                                 editor->nudgeSize(); });
    };
}

void NuvexAudioProcessorEditor::chooseLayoutOnOpen()
{
    // Stays empty when there is no primary display, and chooseOpenMode then decides without a work
    // area.
    std::optional<juce::Rectangle<int>> userArea;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        userArea = display->userArea;

    const auto choice = EditorLayout::chooseOpenMode (nuvexProcessor.editorWindowMode.load(), nuvexProcessor.windowModeAutoSelected.load(), userArea);
    layoutMode = choice.mode;
    // The chosen mode is stored, clamped, only when the chooser asks for it. The auto-selected
    // flag is set only when the choice is marked as made.
    if (choice.storeInProcessor)
        nuvexProcessor.editorWindowMode.exchange (EditorLayout::clampMode (layoutMode));
    if (choice.markChosen)
        nuvexProcessor.windowModeAutoSelected.store (true);

    applyLayoutAspectRatio();
    // The ratio is set before the bounds, so the first size request is constrained to the new
    // layout.
    const auto first = EditorLayout::firstSizeRequest (nuvexProcessor.editorWidth.load(), nuvexProcessor.editorHeight.load(), layoutMode);
    setBoundsConstrained ({ 0, 0, first.x, first.y });
}

void NuvexAudioProcessorEditor::loadHuesIntoColorManager()
{
    auto& colours = nuvexProcessor.colorManager;
    // Each hue is the parameter's plain value clamped to 0..360. A missing parameter keeps the
    // model's current hue.
    colours.setGlobalHue (juce::jlimit (0.0f, 360.0f, plainValue ("globalHue", colours.getGlobalHue())));
    for (int group = 0; group < 4; ++group)
        colours.setGroupHue (group, juce::jlimit (0.0f, 360.0f, plainValue (groupParameterID (group + 1, "Hue"), colours.getGroupHue (group))));
}

void NuvexAudioProcessorEditor::setUpKnobs()
{
    // addTexture returns the texture slot. The ML texture is loaded, but its slot is not kept
    // here.
    const int topLeft = gridView.addTexture (BinaryData::Slider_TL_png, (size_t) BinaryData::Slider_TL_pngSize, 185, 185, "TL");
    const int bottomLeft = gridView.addTexture (BinaryData::Slider_BL_png, (size_t) BinaryData::Slider_BL_pngSize, 185, 185, "BL");
    gridView.addTexture (BinaryData::Slider_ML_png, (size_t) BinaryData::Slider_ML_pngSize, 340, 340, "ML");

    struct KnobSetUp
    {
        const char* suffix;
        float angle;
        int texture;
    };
    const float pi = juce::MathConstants<float>::pi;
    // The four knobs sit at 225, 315, 135 and 45 degrees. FoldAmount and ClipAmount use the TL
    // texture, and Bias and Pan use the BL one.
    const KnobSetUp setUps[] = { { "FoldAmount", 5.0f * pi / 4.0f, topLeft },
                                 { "ClipAmount", 7.0f * pi / 4.0f, topLeft },
                                 { "Bias", 3.0f * pi / 4.0f, bottomLeft },
                                 { "Pan", pi / 4.0f, bottomLeft } };
    for (int slot = 0; slot < 4; ++slot)
    {
        // Binds slots 0..3 to group 1. attachKnob gets the pointer even when the parameter is
        // missing.
        const auto id = groupParameterID (1, setUps[slot].suffix);
        gridView.attachKnob (slot, id, parameter (id));
        auto& knob = gridView.knobs[(size_t) slot];
        knob.angle = setUps[slot].angle;
        knob.textureSlot = setUps[slot].texture;
        knob.reversed = true;
        knob.dragSensitivity = 1.9f;
    }

    squareTallBackground = juce::ImageCache::getFromMemory (BinaryData::UI_BGFull_png, BinaryData::UI_BGFull_pngSize);
    wideBackground = juce::ImageCache::getFromMemory (BinaryData::UI_BGFull_Wide_png, BinaryData::UI_BGFull_Wide_pngSize);
    // The wide layout uses the wide background; the square and tall layouts share the other one.
    gridView.setBackgroundImage (layoutMode == EditorLayout::wide ? wideBackground : squareTallBackground);
}

void NuvexAudioProcessorEditor::takeKnobValuesFromParameters()
{
    // Slot 4 would show "crossoverFreq", which does not exist: it keeps its value.
    for (int slot = 0; slot < 5; ++slot)
    {
        auto& knob = gridView.knobs[(size_t) slot];
        // The knob just released skips reading back its value for one pass. The marker is cleared,
        // so the next pass reads the parameter again.
        if (slot == gridView.knobJustReleased)
        {
            gridView.knobJustReleased = -1;
            continue;
        }
        // Takes the plain value clamped to the knob's range. A knob with no parameter keeps its
        // value.
        if (knob.parameter != nullptr)
            knob.value = juce::jlimit (knob.minimum, knob.maximum, knob.parameter->convertFrom0to1 (knob.parameter->getValue()));
    }
}

void NuvexAudioProcessorEditor::scheduleDeferredSizeCheck()
{
    const juce::Component::SafePointer<NuvexAudioProcessorEditor> safeThis (this);
    // Runs once after deferredSizeCheckMs and does nothing if the editor is gone or not showing.
    // The stored size is applied only when deferredSizeApplies agrees. Either way, the view's hue
    // becomes the global hue as a fraction, so 180 degrees gives 0.5.
    juce::Timer::callAfterDelay (deferredSizeCheckMs, [safeThis]
                                 {
                                     auto* editor = safeThis.getComponent();
                                     if (editor == nullptr || ! editor->isShowing())
                                         return;
                                     const int w = editor->nuvexProcessor.editorWidth.load();
                                     const int h = editor->nuvexProcessor.editorHeight.load();
                                     if (EditorLayout::deferredSizeApplies (w, h, { editor->getWidth(), editor->getHeight() }))
                                         editor->setBoundsConstrained ({ 0, 0, w, h });
                                     editor->gridView.hue = editor->nuvexProcessor.colorManager.getGlobalHue() / 360.0f;
                                     editor->requestViewFrame(); });
}

void NuvexAudioProcessorEditor::runAuditIfRequested()
{
    const auto moduleFile = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // The audit folder is derived from the running executable's location.
    const auto run = Nuvex::runAlgorithmAuditIfRequested (Nuvex::auditFolderFor (moduleFile));
    if (! run.requested)
        return;
    // A failed write is reported on stderr whether or not the program then quits.
    if (! run.written)
        std::fprintf (stderr, "%s\n", run.failure.toRawUTF8());
    // auditQuitsProgram decides from whether a JUCE application object exists.
    if (! Nuvex::auditQuitsProgram (juce::JUCEApplicationBase::getInstance() != nullptr))
        return;

    const bool failed = ! run.written;
    // The quit is delayed. A failed write sets exit code 1 before the quit is requested.
    juce::Timer::callAfterDelay (auditQuitDelayMs, [failed]
                                 {
                                     if (auto* app = juce::JUCEApplicationBase::getInstance())
                                     {
                                         if (failed)
                                             app->setApplicationReturnValue (1);
                                         app->systemRequestedQuit();
                                     } });
}

//==============================================================================
void NuvexAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    auto* menu = getOpenContextMenu();
    if (menu == nullptr)
        return;
    // The menu is a child of the view, so the click is converted into the view's coordinates; a
    // press outside the menu's bounds closes it.
    const auto inView = gridView.getLocalPoint (this, e.getPosition());
    if (! menu->getBoundsInParent().contains (inView))
        dismissContextMenu();
}

void NuvexAudioProcessorEditor::visibilityChanged()
{
    auto& gridPage = bottomShelf.gridContent;
    // Showing the editor restarts both timers and marks it visible on the processor and the GRID
    // page. Hiding it stops both timers, so no frames or scope reads run while it is hidden.
    if (isVisible())
    {
        nuvexProcessor.editorVisible.store (true);
        gridPage.editorVisible = true;
        gridPage.startTimer (Nuvex::GridContent::timerIntervalMs);
        // Zeroed before the timer runs, so the first read starts from fresh samples.
        nuvexProcessor.resetScopeWritePosition();
        startTimer (timerIntervalMs);
    }
    else
    {
        nuvexProcessor.editorVisible.store (false);
        gridPage.editorVisible = false;
        gridPage.stopTimer();
        stopTimer();
    }
}

void NuvexAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Fills with transparent black; the view and the children paint the visible content.
    g.fillAll (juce::Colours::transparentBlack);
}

bool NuvexAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // A focused child inside the editor gets the key first. The editor acts only when that child
    // declines it.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && focused != this && focused->isShowing() && isParentOf (focused))
    {
        if (focused->keyPressed (key))
            return true;
    }

    const auto modifiers = key.getModifiers();
    // Plain Return, with no Shift, Ctrl or Alt, closes an open menu. Every other key is reported
    // as unhandled.
    if (key.getKeyCode() == juce::KeyPress::returnKey && ! modifiers.isShiftDown() && ! modifiers.isCtrlDown()
        && ! modifiers.isAltDown() && getOpenContextMenu() != nullptr)
    {
        dismissContextMenu();
        return true;
    }
    return false;
}

void NuvexAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Any thread: only the colour model's atomic setters; the timer tells the listeners.
    auto& colours = nuvexProcessor.colorManager;
    if (parameterID == "globalHue")
    {
        colours.setGlobalHue (juce::jlimit (0.0f, 360.0f, newValue));
        return;
    }
    // A group hue ID such as "group3Hue" has nine characters with the digit at index 5, so
    // '1'..'4' map to groups 0..3.
    if (parameterID.length() == 9 && parameterID.startsWith ("group") && parameterID.endsWith ("Hue"))
    {
        const auto digit = parameterID[5];
        if (digit >= '1' && digit <= '4')
            colours.setGroupHue (digit - '1', newValue);
    }
}

bool NuvexAudioProcessorEditor::isTextEditorActive (const juce::String& key) const
{
    return bottomShelf.globalContent.isTextEditorActive (key);
}

bool NuvexAudioProcessorEditor::isManualSolo() const
{
    // A plain value above 0.5 counts as on, and a missing parameter counts as off.
    if (auto* manualSolo = parameter ("manualSolo"))
        return manualSolo->convertFrom0to1 (manualSolo->getValue()) > 0.5f;
    return false;
}

int NuvexAudioProcessorEditor::getGroupShownOnGridPage() const
{
    const auto& gridPage = bottomShelf.gridContent;
    // Returns -1 when the GRID page is hidden or its tab is not a group.
    if (! gridPage.isVisible())
        return -1;
    const int group = gridPage.selectedTab;
    return group >= 0 && group < Nuvex::GridContent::groupCount ? group : -1;
}

//==============================================================================
void NuvexAudioProcessorEditor::tabChanged (int previousTab, int newTab)
{
    // The shelf switches its page before the view and the parameters are updated.
    bottomShelf.showContent (newTab);

    gridView.activeTab = newTab;
    requestViewFrame();
    gridView.useTargetColor = true; // not the one-group display
    requestViewFrame();

    const int scopeMode = nuvexProcessor.visualizationMode.load();
    if (scopeMode >= 0 && scopeMode <= 2)
        gridView.scopeMode = scopeMode;
    requestViewFrame();

    if (newTab == TabManager::gridTab)
    {
        // On the GRID tab with scope mode 2, contours are turned on in the view and in the
        // contoursEnabled parameter.
        if (scopeMode == 2)
        {
            gridView.showContours = true;
            requestViewFrame();
            setParameterNormalised ("contoursEnabled", 1.0f);
        }

        const int groupTab = bottomShelf.gridContent.selectedTab;
        gridView.setSelectedGroup (groupTab);
        const bool showsGroup = groupTab >= 0 && groupTab <= 3;
        // A tab above 3 shows all groups: grid mode -1, selected group 0 and the global colours.
        // Tabs 0..3 rebind the knobs to that group and use its focus colours.
        if (groupTab > 3)
        {
            onGridModeChanged (-1, true);
            gridView.selectedGroup = 0;
        }
        else if (showsGroup)
        {
            bindGridKnobsToGroup (groupTab);
            onGridModeChanged (groupTab, false);
            gridView.selectedGroup = groupTab;
        }
        requestViewFrame();

        // The same solo write as in the constructor, so group tab 0 writes 0.25.
        if (! isManualSolo() && showsGroup)
        {
            setParameterNormalised ("groupSoloIndex", (float) (groupTab + 1) * 0.25f);
            setParameterNormalised ("gridEnabled", 0.0f);
        }

        if (showsGroup)
            applyFocusColours (groupTab);
        else if (groupTab > 3)
            applyGlobalColours();
    }
    else
    {
        if (newTab == TabManager::globalTab)
            showGlobalColour (gridView, nuvexProcessor.colorManager.getGlobalColor());
        // Leaving the GRID tab without manual solo undoes the solo: the grid is turned on and
        // groupSoloIndex goes back to 0.
        if (previousTab == TabManager::gridTab && ! isManualSolo())
        {
            setParameterNormalised ("gridEnabled", 1.0f);
            setParameterNormalised ("groupSoloIndex", 0.0f);
        }
        applyGlobalColours();
    }
    repaint();
}

void NuvexAudioProcessorEditor::colorsChanged()
{
    auto& colours = nuvexProcessor.colorManager;
    const auto global = colours.getGlobalColor();
    // Packs the global ARGB into slot 0 and the four group colours into slots 1..4. If all five
    // match the cache, nothing has changed and the method returns.
    std::array<juce::uint32, 5> seen { global.getARGB() };
    for (int group = 0; group < 4; ++group)
        seen[(size_t) group + 1] = colours.getGroupColor (group).getARGB();
    if (seen == colourCache)
        return;

    const bool globalChanged = seen[0] != colourCache[0];
    colourCache = seen;

    // When only group colours changed, the method refreshes the nodes and repaints. The tab
    // accent, the cursor and the focus colours are left as they are.
    if (! globalChanged)
    {
        // All four nodes are skipped while any node is dragged, because refreshGroupNode rewrites
        // each node's position from its parameters.
        for (int group = 0; group < 4; ++group)
            if (gridView.draggedNode == -1)
                refreshGroupNode (group);
        repaint();
        return;
    }

    if (auto* strip = tabBar.getTabBar())
    {
        strip->setAccentColor (global);
        strip->repaint();
    }

    for (int group = 0; group < 4; ++group)
        if (gridView.draggedNode == -1)
            refreshGroupNode (group);
    refreshModulatedNodePositions();
    refreshCursor();

    // The GRID tab with a group gets focus colours. Any other case gets the global colours, and
    // the selected group is clamped to 0..3, so tab 4 gives 3.
    const int groupTab = bottomShelf.gridContent.selectedTab;
    if (tabManager.currentTab == TabManager::gridTab && groupTab >= 0 && groupTab <= 3)
        applyFocusColours (groupTab);
    else
    {
        applyGlobalColours();
        gridView.selectedGroup = juce::jlimit (0, 3, groupTab);
    }
    requestViewFrame();
    repaint();
}

void NuvexAudioProcessorEditor::refreshGroupNode (int group)
{
    // Default positions used when a group's PosX or PosY is missing: group 0 at (0, 0.5), then
    // (0.5, 1), (1, 0.5) and (0.5, 0).
    static const juce::Point<float> corners[] = { { 0.0f, 0.5f }, { 0.5f, 1.0f }, { 1.0f, 0.5f }, { 0.5f, 0.0f } };
    const int number = group + 1;
    auto& node = gridView.groups[(size_t) group];
    // The node counts as enabled at a plain value of 0.5 or more; a missing parameter leaves it
    // disabled.
    node.enabled = plainValue (groupParameterID (number, "Enabled"), 0.0f) >= 0.5f;
    node.x = normalisedValue (groupParameterID (number, "PosX"), corners[group].x);
    node.y = normalisedValue (groupParameterID (number, "PosY"), corners[group].y);
    node.color = nuvexProcessor.colorManager.getGroupColor (group);
    // The modulated radius is clamped to 0.1..5 before the view gets it.
    node.radius = juce::jlimit (0.1f, 5.0f, nuvexProcessor.getModulatedGroupRadius (group));
    if (gridView.showGroupNodes)
        gridView.syncRendererState();
    requestViewFrame();
}

void NuvexAudioProcessorEditor::refreshModulatedNodePositions()
{
    for (int group = 0; group < 4; ++group)
    {
        const auto x = groupParameterID (group + 1, "PosX");
        const auto y = groupParameterID (group + 1, "PosY");
        // Each position is the normalised value plus the modulation offset, with no clamp, so 0.9
        // with an offset of 0.2 gives 1.1.
        gridView.groupPositions[(size_t) group] = { normalisedValue (x, 0.5f) + modulationOffset (x),
                                                    normalisedValue (y, 0.5f) + modulationOffset (y) };
    }
}

void NuvexAudioProcessorEditor::refreshCursor()
{
    const auto gx = normalisedValue ("gridX", 0.5f);
    const auto gy = normalisedValue ("gridY", 0.5f);
    gridView.blendPoint = { gx, gy };
    // blendPoint stays unmodulated; the modulated point adds each axis's offset.
    gridView.modulatedBlendPoint = { gx + modulationOffset ("gridX"), gy + modulationOffset ("gridY") };
    if (gridView.showGroupNodes)
        gridView.syncRendererState();
    requestViewFrame();
}

void NuvexAudioProcessorEditor::applyFocusColours (int groupTab)
{
    // Starts from the global look and then overrides the selected-group and scope colours with the
    // group colour. The hue becomes the group hue as a fraction of 360.
    showGlobalColour (gridView, nuvexProcessor.colorManager.getGlobalColor());
    const auto groupColour = nuvexProcessor.colorManager.getGroupColor (groupTab);
    gridView.selectedGroupColor = groupColour;
    gridView.vectorscopeColor = groupColour;
    gridView.vectorScope.lineColour = gridView.accentColor;
    gridView.oscilloscope.lineColour = gridView.accentColor;
    requestViewFrame();
    gridView.hue = nuvexProcessor.colorManager.getGroupHue (groupTab) / 360.0f;
    gridView.selectedGroup = groupTab;
}

void NuvexAudioProcessorEditor::applyGlobalColours()
{
    showGlobalColour (gridView, nuvexProcessor.colorManager.getGlobalColor());
    gridView.hue = nuvexProcessor.colorManager.getGlobalHue() / 360.0f;
}

void NuvexAudioProcessorEditor::requestViewFrame()
{
    gridView.openGLContext.triggerRepaint();
}

//==============================================================================
void NuvexAudioProcessorEditor::bindGridKnobsToGroup (int groupIndex)
{
    // -1 binds group 1's parameters, and any index outside -1..3 changes nothing. A missing
    // parameter leaves that slot's binding as it was.
    if (groupIndex < -1 || groupIndex > 3)
        return;
    const int number = groupIndex < 0 ? 1 : groupIndex + 1;
    const char* const suffixes[] = { "FoldAmount", "ClipAmount", "Bias", "Pan" };
    for (int slot = 0; slot < 4; ++slot)
    {
        const auto id = groupParameterID (number, suffixes[slot]);
        if (auto* p = parameter (id))
            gridView.attachKnob (slot, id, p);
    }
}

void NuvexAudioProcessorEditor::nudgeSize()
{
    // Off screen, or while a host holds the view at a passing size (a 1 x 1 or 0 x 0 view while
    // it embeds the window), the constrained nudge would jump to the layout's minimum and that
    // size would be remembered.
    const int w = getWidth();
    const int h = getHeight();
    if (! isShowing() || ! EditorLayout::shouldRememberSize (w, h, layoutMode))
        return;
    // Grows by one pixel and back, so the size changes twice and the layout runs again at the same
    // final size.
    setBoundsConstrained ({ 0, 0, w + 1, h });
    setBoundsConstrained ({ 0, 0, w, h });
}

//==============================================================================
juce::RangedAudioParameter* NuvexAudioProcessorEditor::parameter (const juce::String& parameterID) const
{
    return nuvexProcessor.parameters.getParameter (parameterID);
}

float NuvexAudioProcessorEditor::normalisedValue (const juce::String& parameterID, float fallback) const
{
    if (auto* p = parameter (parameterID))
        return p->getValue();
    return fallback;
}

float NuvexAudioProcessorEditor::plainValue (const juce::String& parameterID, float fallback) const
{
    // The normalised value is clamped to 0..1 before it is converted to the plain range.
    if (auto* p = parameter (parameterID))
        return p->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p->getValue()));
    return fallback;
}

void NuvexAudioProcessorEditor::setParameterNormalised (const juce::String& parameterID, float normalised)
{
    // One gesture per write, so a host records each as one step.
    if (auto* p = parameter (parameterID))
    {
        // A missing parameter writes nothing and opens no gesture.
        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }
}

float NuvexAudioProcessorEditor::modulationOffset (const juce::String& parameterID) const
{
    // Callers add this offset to a normalised parameter value.
    return nuvexProcessor.modulationMatrix.getModulationOffset (parameterID);
}
