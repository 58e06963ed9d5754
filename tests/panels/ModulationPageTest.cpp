#include "editor/EditorLayout.h"
#include "editor/support/DisplayFocus.h"
#include "editor/support/EditorRig.h"
#include "editor/support/FakeEditorServices.h"
#include "editor/support/MenuWindows.h"
#include "editor/support/MessagePump.h"
#include "editor/support/PeerInput.h"
#include "editor/support/ScaledParent.h"
#include "editor/support/Screenshots.h"
#include "editor/support/SyntheticMouse.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/NoiseModulator.h"
#include "modulation/WaveModulator.h"
#include "panels/ModulationContent.h"
#include "panels/support/GroupPageRig.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/TabManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace ModulatorType = Modulation::ModulatorType;

namespace
{
/** The MOD page in a window of its own, with a real processor and the editor's services faked:
    for the page's own arithmetic and wiring. The window gives the page the scale an editor of
    its width would. */
class PageRig
{
public:
    explicit PageRig (int width = 800, int height = 500)
        : window ((float) width / 800.0f)
    {
        page = std::make_unique<Nuvex::ModulationContent> (&services, processorObject);
        window.setSize (width, height);
        window.addChildComponent (*page);
        page->setBounds (window.getLocalBounds());
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~PageRig()
    {
        window.removeFromDesktop();
        page.reset();
    }

    void showModPage() { page->setVisible (true); }
    void setUiScale (float scale) { window.setUiScale (scale); }

    Nuvex::ModulationContent& modPage() { return *page; }
    NuvexAudioProcessor& processor() { return processorObject; }
    ModulationMatrix& matrix() { return processorObject.modulationMatrix; }

private:
    NuvexAudioProcessor processorObject;
    NuvexTest::FakeEditorServices services;
    NuvexTest::ScaledParent window;
    std::unique_ptr<Nuvex::ModulationContent> page;
};

/** The MOD page inside a real editor on the desktop, reached through the tab model as the tab
    bar reaches it; GLOBAL stands for "another page". */
class EditorPageRig
{
public:
    explicit EditorPageRig (int layoutMode = EditorLayout::tall)
        : rig (layoutMode) {}

    void showModPage() { rig.showTab (TabManager::modTab); }
    void showAnotherPage() { rig.showTab (TabManager::globalTab); }

    Nuvex::ModulationContent& modPage() { return rig.shelf().modulationContent; }
    NuvexAudioProcessor& processor() { return rig.processor(); }
    ModulationMatrix& matrix() { return rig.processor().modulationMatrix; }

    NuvexTest::EditorRig rig;
};

/** Where a child placed by translation sits in its parent. */
juce::Rectangle<int> placed (const juce::Component& child) { return child.getBoundsInParent(); }

std::vector<int> listedIds (const ModulationUI::ModulatorListComponent& list)
{
    std::vector<int> ids;
    for (const auto& item : list.getItems())
        ids.push_back (item.id);
    return ids;
}

std::vector<juce::String> targetRowParameters (const ModulationUI::TargetListComponent& list)
{
    std::vector<juce::String> ids;
    for (auto* row : list.getRows())
        ids.push_back (row->source.parameterId);
    return ids;
}

/** Two ticks of the page's check, and a little more for a loaded machine. */
void waitForTwoTicks() { NuvexTest::pumpMessages (3 * Nuvex::ModulationContent::engineCheckIntervalMs); }
} // namespace

//==============================================================================
TEST (ModulationPageTest, Layout)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Rectangle<int> modulators, targets, graph, panel;
    };
    // H = height / scale - 12 = 488 in both: viewports at y 50 with H - 50, graph 0.3 H - 9 high,
    // panel from 0.3 H; every edge rounded on its own.
    const Case cases[] = {
        { 800, 500, 1.0f, { 45, 50, 178, 438 }, { 223, 50, 177, 438 }, { 405, 4, 346, 137 }, { 400, 146, 355, 342 } },
        { 400, 250, 0.5f, { 23, 25, 88, 219 }, { 111, 25, 89, 219 }, { 203, 2, 173, 69 }, { 200, 73, 178, 171 } },
    };

    PageRig rig (800, 500);
    const auto lfo = rig.matrix().addModulator (ModulatorType::wave);
    rig.matrix().addTarget (lfo, "group1FoldAmount", 0.5f);
    rig.showModPage();
    auto& page = rig.modPage();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        rig.setUiScale (c.scale);
        page.setSize (c.width, c.height);

        EXPECT_EQ (placed (page.modulatorViewport), c.modulators);
        EXPECT_EQ (placed (page.targetViewport), c.targets);
        EXPECT_EQ (placed (page.graph), c.graph);
        EXPECT_EQ (placed (page.parameterList), c.panel);
        EXPECT_EQ (page.modulatorList.getWidth(), c.modulators.getWidth());
        EXPECT_EQ (page.targetList.getWidth(), c.targets.getWidth());

        // Every column and look-and-feel took the new scale, and laid itself out with it.
        EXPECT_EQ (page.lookAndFeel->scale, c.scale);
        EXPECT_EQ (page.modulatorList.scale, c.scale);
        EXPECT_EQ (page.modulatorList.lookAndFeel->scale, c.scale);
        EXPECT_EQ (page.targetList.scale, c.scale);
        EXPECT_EQ (page.targetList.lookAndFeel->scale, c.scale);
        EXPECT_EQ (page.graph.scale, c.scale);
        EXPECT_EQ (page.graph.dropdownLookAndFeel->scale, c.scale);
        EXPECT_EQ (page.parameterList.scale, c.scale);
        EXPECT_EQ (page.parameterList.getControlLookAndFeel().scale, c.scale);

        const auto side = (int) (27.0f * c.scale);
        EXPECT_EQ (page.graph.windowSelector->getBounds().getWidth(), side) << "the graph's drop-down follows the scale";
        ASSERT_EQ (page.modulatorList.getItems().size(), 1u);
        EXPECT_EQ (page.modulatorList.getItems()[0].rowBounds.getHeight(), (int) std::floor ((5.0f + 38.0f) * c.scale + 0.5f) - (int) std::floor (5.0f * c.scale + 0.5f));
        ASSERT_GT (page.parameterList.getNumRows(), 0);
        EXPECT_FLOAT_EQ (page.parameterList.getRowLabel (0)->getFont().getHeight(), 18.0f * c.scale);
        ASSERT_EQ (page.targetList.getRows().size(), 1);
        EXPECT_FLOAT_EQ (page.targetList.getRows()[0]->nameLabel.getFont().getHeight(), 18.0f * c.scale);

        NuvexTest::writeScreenshot (NuvexTest::snapshotOf (page), "ModulationPageTest_Layout_" + juce::String (c.width) + "x" + juce::String (c.height));
    }

    // A page without width or height is not laid out: the columns keep their places.
    rig.setUiScale (0.5f);
    const auto modulatorsBefore = placed (page.modulatorViewport);
    const auto panelBefore = placed (page.parameterList);
    for (const auto& size : { juce::Point<int> (0, 250), juce::Point<int> (400, 0) })
    {
        SCOPED_TRACE (size.toString());
        page.setSize (size.x, size.y);
        EXPECT_EQ (placed (page.modulatorViewport), modulatorsBefore);
        EXPECT_EQ (placed (page.parameterList), panelBefore);
        EXPECT_EQ (page.modulatorList.scale, 0.5f);
        // Painting a page of no area draws nothing and does not fail.
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (image);
        page.paint (g);
    }
}

//==============================================================================
TEST (ModulationPageTest, Selection)
{
    PageRig rig;
    const auto first = rig.matrix().addModulator (ModulatorType::wave);
    const auto second = rig.matrix().addModulator (ModulatorType::noise);
    rig.matrix().addTarget (first, "group1FoldAmount", 0.5f);
    rig.matrix().addTarget (second, "group2Bias", -0.25f);
    rig.matrix().addTarget (second, "masterMix", 0.75f);
    rig.showModPage();
    auto& page = rig.modPage();

    // The list selects its first row when it is laid out; the page hands that to every column.
    ASSERT_EQ (page.modulatorList.getSelectedModulatorId(), first);
    EXPECT_EQ (page.parameterList.selectedModulatorId, first);
    EXPECT_EQ (page.graph.selectedModulatorId, first);
    EXPECT_EQ (page.targetList.selectedModulatorId, first);

    const juce::Component::SafePointer<juce::Component> firstControl (page.parameterList.getRowControl (0));
    const juce::Component::SafePointer<juce::Component> firstTargetSlider (&page.targetList.getRows()[0]->depthSlider);
    ASSERT_NE (firstControl, nullptr);
    ASSERT_NE (firstTargetSlider, nullptr);

    // The same id again: the rows stay the very same components.
    page.modulatorSelected (first);
    page.modulatorSelected (first);
    EXPECT_EQ (firstControl.getComponent(), page.parameterList.getRowControl (0));
    EXPECT_EQ (firstTargetSlider.getComponent(), &page.targetList.getRows()[0]->depthSlider);

    // Another id through a click on its row: panel and targets are those of the noise source.
    const auto& secondRow = page.modulatorList.getItems()[1];
    NuvexTest::pressAt (page.modulatorList, secondRow.rowBounds.getCentre().toFloat() - juce::Point<float> (30.0f, 0.0f));
    EXPECT_EQ (page.parameterList.selectedModulatorId, second);
    EXPECT_EQ (page.graph.selectedModulatorId, second);
    EXPECT_EQ (page.targetList.selectedModulatorId, second);
    EXPECT_EQ (firstControl, nullptr) << "the panel was rebuilt";
    EXPECT_EQ (firstTargetSlider, nullptr) << "the target rows were rebuilt";
    EXPECT_GE (page.parameterList.findRow ("Noise Type"), 0);
    EXPECT_EQ (targetRowParameters (page.targetList), (std::vector<juce::String> { "group2Bias", "masterMix" }));

    // Nothing selected empties the panel and the targets.
    page.modulatorSelected (-1);
    EXPECT_EQ (page.parameterList.getNumRows(), 0);
    EXPECT_TRUE (page.targetList.getRows().isEmpty());
    EXPECT_EQ (page.graph.selectedModulatorId, -1);
}

// "Copy Target" in the target list fills the modulator list's target clipboard.
TEST (ModulationPageTest, CopiedTargetReachesTheModulatorList)
{
    PageRig rig;
    const auto lfo = rig.matrix().addModulator (ModulatorType::wave);
    const auto other = rig.matrix().addModulator (ModulatorType::wave);
    rig.matrix().addTarget (lfo, "group3Pan", 0.4f);
    rig.showModPage();
    auto& page = rig.modPage();

    std::vector<ModulationUI::TargetListComponent::MenuRequest> menus;
    page.targetList.setMenuPresenter ([&menus] (ModulationUI::TargetListComponent::MenuRequest request)
                                      { menus.push_back (std::move (request)); });
    ASSERT_EQ (page.targetList.getRows().size(), 1);
    EXPECT_FALSE (page.modulatorList.hasCopiedTargetData());

    NuvexTest::pressAt (page.targetList, page.targetList.getRows()[0]->rowBounds.getCentre().toFloat(), NuvexTest::rightButton());
    ASSERT_EQ (menus.size(), 1u);
    menus.back().onResult (ModulationUI::TargetListComponent::copyTargetItem);
    EXPECT_TRUE (page.modulatorList.hasCopiedTargetData());

    page.modulatorList.pasteTargets (other);
    const auto pasted = rig.matrix().getTargets (other);
    ASSERT_EQ (pasted.size(), 1u);
    EXPECT_EQ (pasted[0].parameterId, "group3Pan");
    EXPECT_FLOAT_EQ (pasted[0].depth, 0.4f);
}

//==============================================================================
TEST (ModulationPageTest, DeferredColour)
{
    EditorPageRig rig;
    rig.matrix().addModulator (ModulatorType::wave);
    rig.showModPage();
    auto& page = rig.modPage();
    auto& colours = rig.processor().colorManager;

    const auto accents = [&page]
    {
        return std::vector<juce::Colour> { page.modulatorList.accentColour,
                                           page.modulatorList.lookAndFeel->accentColour,
                                           page.parameterList.getAccentColour(),
                                           page.graph.accentColour,
                                           page.targetList.accentColour,
                                           page.lookAndFeel->accentColour };
    };
    const auto all = [] (juce::Colour colour)
    { return std::vector<juce::Colour> (6, colour); };

    const auto first = colours.getGlobalColor();
    ASSERT_EQ (accents(), all (first));

    // GLOBAL shows; the hue moves as its slider or the host would move it: the change waits.
    rig.showAnotherPage();
    // The editor's tick carries the change; on a loaded machine it may come late, never early.
    NuvexTest::setParameter (rig.processor(), "globalHue", 30.0f);
    EXPECT_TRUE (rig.rig.pumpUntil ([&page]
                                    { return page.pendingColourChange; }));
    const auto second = colours.getGlobalColor();
    ASSERT_NE (second, first);
    EXPECT_EQ (accents(), all (first));

    // MOD shows: every column and the page's own look take it at once.
    rig.showModPage();
    EXPECT_EQ (accents(), all (second));
    EXPECT_FALSE (page.pendingColourChange);

    // While MOD shows, a change arrives with the editor's next tick.
    NuvexTest::setParameter (rig.processor(), "globalHue", 300.0f);
    EXPECT_TRUE (rig.rig.pumpUntil ([&]
                                    { return colours.getGlobalColor() != second
                                             && accents() == all (colours.getGlobalColor()); }));
    EXPECT_NE (colours.getGlobalColor(), second);
    EXPECT_EQ (accents(), all (colours.getGlobalColor()));
}

//==============================================================================
// A host restores a state on its own thread while MOD shows with an LFO selected.
TEST (ModulationPageTest, EngineReplacedWhileShown)
{
    struct Case
    {
        const char* name;
        int idsUsedBefore; // in the saved engine, so its ids start here
    };
    // With ids kept, the LFO's id 0 now names the noise source: the selection stays and only
    // the sources tell the change. Otherwise the selection itself has to move.
    const Case cases[] = { { "same ids", 0 }, { "other ids", 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        NuvexAudioProcessor saved;
        auto& savedMatrix = saved.modulationMatrix;
        for (int i = 0; i < c.idsUsedBefore; ++i)
            savedMatrix.removeModulator (savedMatrix.addModulator (ModulatorType::wave));
        const auto noise = savedMatrix.addModulator (ModulatorType::noise);
        const auto adsr = savedMatrix.addModulator (ModulatorType::adhsr);
        savedMatrix.addTarget (noise, "group2Bias", 0.25f);
        savedMatrix.addTarget (noise, "masterMix", -0.5f);
        savedMatrix.addTarget (adsr, "group3Pan", 0.3f);
        juce::MemoryBlock state;
        saved.getStateInformation (state);

        EditorPageRig rig;
        const auto lfo = rig.matrix().addModulator (ModulatorType::wave);
        rig.matrix().addTarget (lfo, "group1FoldAmount", 0.5f);
        rig.showModPage();
        auto& page = rig.modPage();
        ASSERT_EQ (page.parameterList.selectedModulatorId, lfo);

        std::atomic<bool> restored { false };
        std::thread host ([&]
                          {
                              rig.processor().setStateInformation (state.getData(), (int) state.getSize());
                              restored = true; });
        NuvexTest::pumpMessagesUntil ([&]
                                      { return restored.load(); },
                                      5000);
        host.join();
        // The page's tick finds the new engine; on a loaded machine the ticks come late.
        EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                                   { return page.parameterList.findRow ("Noise Type") >= 0
                                                            && targetRowParameters (page.targetList).size() == 2; },
                                                   5000));

        EXPECT_EQ (listedIds (page.modulatorList), (std::vector<int> { noise, adsr }));
        EXPECT_EQ (page.modulatorList.getSelectedModulatorId(), noise);
        EXPECT_EQ (page.parameterList.selectedModulatorId, noise);
        EXPECT_EQ (page.graph.selectedModulatorId, noise);
        EXPECT_EQ (targetRowParameters (page.targetList), (std::vector<juce::String> { "group2Bias", "masterMix" }));

        // The panel's rows are the noise source's, and an edit lands in that source.
        const auto rateRow = page.parameterList.findRow ("Rate");
        ASSERT_GE (page.parameterList.findRow ("Noise Type"), 0);
        ASSERT_GE (rateRow, 0);
        auto* rate = dynamic_cast<juce::Slider*> (page.parameterList.getRowControl (rateRow));
        ASSERT_NE (rate, nullptr);
        rate->setValue (7.0, juce::sendNotificationSync);
        const auto source = std::dynamic_pointer_cast<Modulation::NoiseModulator> (rig.matrix().getModulator (noise));
        ASSERT_NE (source, nullptr);
        EXPECT_FLOAT_EQ (source->rateHz.load(), 7.0f);

        // Nothing changed since: the next ticks rebuild nothing.
        const juce::Component::SafePointer<juce::Component> control (rate);
        waitForTwoTicks();
        EXPECT_EQ (control.getComponent(), rate);
    }
}

//==============================================================================
// Targets added while the target column was not rebuilt appear when MOD is shown again.
TEST (ModulationPageTest, PastedElsewhere)
{
    enum class Path
    {
        sliderMenuWhileHidden,
        pastedInTheListWhileShown
    };
    for (const auto path : { Path::sliderMenuWhileHidden, Path::pastedInTheListWhileShown })
    {
        SCOPED_TRACE ((int) path);
        EditorPageRig rig;
        const auto lfo = rig.matrix().addModulator (ModulatorType::wave);
        const auto donor = rig.matrix().addModulator (ModulatorType::wave);
        rig.matrix().addTarget (donor, "group4_gain", 0.2f);
        rig.showModPage();
        auto& page = rig.modPage();
        ASSERT_EQ (page.targetList.selectedModulatorId, lfo);
        ASSERT_TRUE (page.targetList.getRows().isEmpty());

        if (path == Path::sliderMenuWhileHidden)
        {
            rig.showAnotherPage();
            rig.matrix().addTarget (lfo, "group4_gain", 0.2f); // what a slider's modulation menu does
        }
        else
        {
            page.modulatorList.copyTargets (donor);
            page.modulatorList.pasteTargets (lfo);
            rig.showAnotherPage();
        }

        rig.showModPage();
        EXPECT_EQ (targetRowParameters (page.targetList), (std::vector<juce::String> { "group4_gain" }));
    }
}

//==============================================================================
// Copy Targets on one row, Paste Targets on the row the page shows: the target column lists the
// pasted routes at once, with no other selection and no page switch in between.
TEST (ModulationPageTest, PasteTargetsOntoTheShownModulatorListsThemAtOnce)
{
    EditorPageRig rig;
    const auto lfo = rig.matrix().addModulator (ModulatorType::wave);
    const auto donor = rig.matrix().addModulator (ModulatorType::noise);
    rig.matrix().addTarget (donor, "group4_gain", 0.2f);
    rig.matrix().addTarget (donor, "masterMix", -0.5f);
    rig.matrix().addTarget (lfo, "gridX", 0.3f);
    rig.showModPage();
    auto& page = rig.modPage();
    auto& list = page.modulatorList;
    std::vector<ModulationUI::ModulatorListComponent::MenuRequest> menus;
    list.setMenuPresenter ([&menus] (ModulationUI::ModulatorListComponent::MenuRequest request)
                           { menus.push_back (std::move (request)); });

    const auto rightClickRowOf = [&] (int id)
    {
        for (const auto& item : list.getItems())
            if (item.id == id)
                NuvexTest::pressAt (list, (item.rowBounds.getTopLeft() + juce::Point<int> (20, 10)).toFloat(), NuvexTest::rightButton());
    };
    const auto choose = [&] (const juce::String& text)
    {
        ASSERT_FALSE (menus.empty());
        for (juce::PopupMenu::MenuItemIterator it (menus.back().menu); it.next();)
            if (it.getItem().text == text)
                return menus.back().onResult (it.getItem().itemID);
        FAIL() << "no menu item " << text;
    };

    rightClickRowOf (donor);
    ASSERT_EQ (menus.size(), 1u);
    choose ("Copy Targets");
    rightClickRowOf (lfo);
    ASSERT_EQ (menus.size(), 2u);
    ASSERT_EQ (page.targetList.selectedModulatorId, lfo);
    ASSERT_EQ (targetRowParameters (page.targetList), (std::vector<juce::String> { "gridX" }));

    choose ("Paste Targets");
    EXPECT_EQ (targetRowParameters (page.targetList), (std::vector<juce::String> { "gridX", "group4_gain", "masterMix" }));
    rig.rig.screenshot ("ModulationPage_targetsPastedOntoTheShownModulator");
}

//==============================================================================
// A new user adds an LFO, routes it to a group parameter, sets the depth and sees it move.
TEST (ModulationPageTest, NewUserRoutesAnLfoAndSeesItsGraphMove)
{
    EditorPageRig rig;
    auto& page = rig.modPage();
    std::vector<ModulationUI::ModulatorListComponent::MenuRequest> menus;
    const auto catchMenus = [&menus] (ModulationUI::ModulatorListComponent::MenuRequest request)
    { menus.push_back (std::move (request)); };
    page.modulatorList.setMenuPresenter (catchMenus);
    page.targetList.setMenuPresenter (catchMenus);
    rig.showModPage();
    ASSERT_TRUE (page.modulatorList.getItems().empty());

    // "+" in the modulator column, then "LFO".
    NuvexTest::pressAt (page.modulatorList, page.modulatorList.getAddButtonBounds().getCentre().toFloat());
    ASSERT_EQ (menus.size(), 1u);
    menus.back().onResult (ModulatorType::wave + 1);
    ASSERT_EQ (page.modulatorList.getItems().size(), 1u);
    const auto lfo = page.modulatorList.getItems()[0].id;
    EXPECT_EQ (page.targetList.selectedModulatorId, lfo);
    EXPECT_GE (page.parameterList.findRow ("Waveform"), 0) << "the LFO's settings show";

    // "+" in the target column, then group 1's fold amount.
    NuvexTest::pressAt (page.targetList, page.targetList.getAddButtonBounds().getCentre().toFloat());
    ASSERT_EQ (menus.size(), 2u);
    const auto item = page.targetList.getMenuParameterIds().indexOf ("group1FoldAmount") + 1;
    ASSERT_GT (item, 0);
    menus.back().onResult (item);
    ASSERT_EQ (page.targetList.getRows().size(), 1);

    // The depth bar to 80 %.
    page.targetList.getRows()[0]->depthSlider.setValue (80.0, juce::sendNotificationSync);
    const auto routes = rig.matrix().getTargets (lfo);
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_FLOAT_EQ (routes[0].depth, 0.8f);

    // Audio runs; the graph shows the LFO's output moving and the parameter follows it.
    auto& processor = rig.processor(); // prepared by the rig, as a host prepares it
    // The side-chain's channels come after the main ones.
    juce::AudioBuffer<float> buffer (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    const auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.25f * std::sin ((float) i * 0.05f));
            processor.processBlock (buffer, midi);
        }
    };

    std::vector<juce::Image> frames;
    std::vector<float> offsets;
    for (int step = 0; step < 3; ++step)
    {
        run (20);
        NuvexTest::pumpMessages (20);
        frames.push_back (NuvexTest::snapshotOf (page.graph));
        offsets.push_back (rig.matrix().getModulationOffset ("group1FoldAmount"));
    }
    rig.rig.screenshot ("ModulationPageTest_NewUserRoutesAnLfo");

    const auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE (differs (frames[0], frames[1]));
    EXPECT_TRUE (differs (frames[1], frames[2]));
    EXPECT_TRUE (offsets[0] != offsets[1] || offsets[1] != offsets[2]) << "the routed parameter moves";
}

//==============================================================================
// A host restores states over and over on its own thread while MOD shows and its check runs;
// once the host stops, the columns show the engine as it was left.
TEST (ModulationPageTest, ThreadedRestoresWhileShown)
{
    const auto stateWith = [] (std::initializer_list<int> types)
    {
        NuvexAudioProcessor saved;
        for (const auto type : types)
        {
            const auto id = saved.modulationMatrix.addModulator (type);
            saved.modulationMatrix.addTarget (id, "group1Bias", 0.1f * (float) (id + 1));
        }
        juce::MemoryBlock block;
        saved.getStateInformation (block);
        return block;
    };
    const juce::MemoryBlock states[] = { stateWith ({ ModulatorType::wave, ModulatorType::noise }),
                                         stateWith ({ ModulatorType::adhsr }),
                                         stateWith ({ ModulatorType::noise, ModulatorType::wave, ModulatorType::envelope }) };
    constexpr int restores = 30; // the last one is the third state

    // The page in a plain window: the editor's GL stack is not built for the thread checker.
    PageRig rig;
    rig.matrix().addModulator (ModulatorType::wave);
    rig.showModPage();
    auto& page = rig.modPage();

    std::atomic<bool> finished { false };
    std::thread host ([&]
                      {
                          for (int i = 0; i < restores; ++i)
                          {
                              const auto& state = states[i % 3];
                              rig.processor().setStateInformation (state.getData(), (int) state.getSize());
                              juce::Thread::sleep (3);
                          }
                          finished = true; });
    NuvexTest::pumpMessagesUntil ([&]
                                  { return finished.load(); },
                                  60000);
    host.join();

    const auto ids = rig.matrix().getModulatorIds();
    ASSERT_EQ (ids.size(), 3u);
    // The page's tick finds the last engine; on a loaded machine the ticks come late.
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return listedIds (page.modulatorList) == ids
                                                        && page.parameterList.findRow ("Noise Type") >= 0
                                                        && page.targetList.getRows().size() == 1; },
                                               5000));
    EXPECT_EQ (listedIds (page.modulatorList), ids);
    EXPECT_EQ (page.modulatorList.getSelectedModulatorId(), ids.front());
    EXPECT_EQ (page.parameterList.selectedModulatorId, ids.front());
    EXPECT_EQ (page.targetList.selectedModulatorId, ids.front());
    EXPECT_GE (page.parameterList.findRow ("Noise Type"), 0) << "the panel shows the noise source";
    ASSERT_EQ (page.targetList.getRows().size(), 1);
    EXPECT_EQ (page.targetList.getRows()[0]->source.parameterId, "group1Bias");
    EXPECT_NEAR (page.targetList.getRows()[0]->depthSlider.getValue(), 10.0, 0.01);
}

//==============================================================================
// The MOD page in each layout of the editor. The square editor has no shelf: the page does not
// show there, and builds its columns when the layout brings the shelf back.
TEST (ModulationPageTest, ScreenshotPerLayout)
{
    struct Case
    {
        int mode;
        const char* name;
        bool pageShows;
    };
    const Case cases[] = { { EditorLayout::square, "square", false }, { EditorLayout::tall, "tall", true }, { EditorLayout::wide, "wide", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorPageRig rig (c.mode);
        const auto lfo = rig.matrix().addModulator (ModulatorType::wave);
        const auto noise = rig.matrix().addModulator (ModulatorType::noise);
        rig.matrix().addTarget (lfo, "group1FoldAmount", 0.6f);
        rig.matrix().addTarget (lfo, "group2Pan", 0.35f);
        rig.matrix().addTarget (noise, "masterMix", 0.2f);
        rig.showModPage();
        rig.rig.pump (40);
        rig.rig.screenshot (juce::String ("ModulationPageTest_") + c.name);
        auto& page = rig.modPage();

        EXPECT_EQ (page.isShowing(), c.pageShows);
        if (! c.pageShows)
        {
            rig.rig.editor().cycleLayoutMode(); // square -> tall
            rig.rig.pump (40);
            ASSERT_TRUE (page.isShowing());
        }

        const auto s = (float) page.getWidth() / 800.0f;
        EXPECT_EQ (page.getBounds(), rig.rig.shelf().getLocalBounds());
        EXPECT_FLOAT_EQ (page.modulatorList.scale, s);
        EXPECT_FLOAT_EQ (page.targetList.scale, s);
        EXPECT_FLOAT_EQ (page.graph.scale, s);
        EXPECT_FLOAT_EQ (page.parameterList.scale, s);
        EXPECT_TRUE (page.getLocalBounds().contains (placed (page.parameterList)));
        EXPECT_EQ (listedIds (page.modulatorList), (std::vector<int> { lfo, noise }));
        EXPECT_EQ (page.parameterList.selectedModulatorId, lfo);
        EXPECT_EQ (targetRowParameters (page.targetList), (std::vector<juce::String> { "group1FoldAmount", "group2Pan" }));
    }
}

//==============================================================================
namespace
{
/** The editor as it draws itself, with an open menu window drawn over it where the display
    shows it, written to the screenshot folder. */
void screenshotWithMenu (NuvexTest::EditorRig& rig, juce::Component& menuWindow, const juce::String& name)
{
    rig.waitForFreshFrame();
    const auto editorArea = rig.editor().getScreenBounds();
    const auto menuArea = menuWindow.getScreenBounds();
    const auto whole = editorArea.getUnion (menuArea);
    juce::Image image (juce::Image::ARGB, whole.getWidth(), whole.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::darkgrey);
        g.drawImageAt (rig.componentsOverBlack(), editorArea.getX() - whole.getX(), editorArea.getY() - whole.getY());
        g.drawImageAt (NuvexTest::snapshotOf (menuWindow), menuArea.getX() - whole.getX(), menuArea.getY() - whole.getY());
    }
    NuvexTest::writeScreenshot (image, name);
}

/** The depth of a modulator's route to a parameter; NaN once the route has gone. */
float routeDepth (ModulationMatrix& matrix, int modulatorId, const juce::String& parameterId)
{
    for (const auto& target : matrix.getTargets (modulatorId))
        if (target.parameterId == parameterId)
            return target.depth;
    return std::nanf ("");
}
} // namespace

// A right click anywhere on a target row, its name and depth bar included, opens that row's menu
// at the same place; the bar's left drag still sets the depth and its cross still removes it.
// Everything goes through the editor's window, the menus are real.
TEST (ModulationPageTest, RightClickAnywhereOnATargetRowOpensItsMenu)
{
    constexpr int generousMs = 20000; // the test machine is shared and often loaded
    EditorPageRig rig;
    auto& matrix = rig.matrix();
    const auto lfo = matrix.addModulator (ModulatorType::wave);
    const auto adsr = matrix.addModulator (ModulatorType::adhsr);
    ASSERT_TRUE (matrix.addTarget (lfo, "group1FoldAmount", 0.5f));
    ASSERT_TRUE (matrix.addTarget (lfo, "gridX", 0.3f));
    ASSERT_TRUE (matrix.addMetaTarget (lfo, adsr, "attack", -0.4f));
    rig.showModPage();
    rig.rig.waitForFreshFrame();
    auto& editor = rig.rig.editor();
    auto& list = rig.modPage().targetList;
    ASSERT_EQ (list.selectedModulatorId, lfo);
    ASSERT_EQ (list.getRows().size(), 3);
    NuvexTest::PeerInput input (editor);

    using Row = ModulationUI::TargetListComponent::TargetRow;
    const auto inEditor = [&] (juce::Point<int> inList)
    { return editor.getLocalPoint (&list, inList.toFloat()); };
    const auto freeStripOf = [] (const Row& row)
    {
        // Between the bottom of the bar and the row's lower edge.
        const auto barBottom = row.depthSlider.getBoundsInParent().getBottom();
        return juce::Point<int> (row.rowBounds.getCentreX(), (barBottom + row.rowBounds.getBottom()) / 2);
    };
    const auto nameCentreOf = [] (const Row& row)
    { return row.nameLabel.getBoundsInParent().getCentre(); };
    const auto barCentreOf = [] (const Row& row)
    { return row.depthSlider.getBoundsInParent().getCentre(); };

    /** A right (or other) click at a point of the list; the menu window it opened, or null. A
        menu closes itself when another program's window takes the keyboard (the test display is
        shared with the other suites' windows): a right click is then made again, as a user would,
        up to three times. */
    const auto clickAndCatchMenu = [&] (juce::Point<int> inList, juce::ModifierKeys buttons) -> juce::Component*
    {
        juce::Component* menu = nullptr;
        for (int attempt = 0; attempt < (buttons.isRightButtonDown() ? 3 : 1) && menu == nullptr; ++attempt)
        {
            NuvexTest::countTheProgramInFront (editor); // else a menu closes itself at once
            const auto earlier = NuvexTest::desktopWindows();
            input.click (inEditor (inList), buttons);
            rig.rig.pumpUntil ([&]
                               { return (menu = NuvexTest::newMenuWindow (earlier)) != nullptr; },
                               buttons.isRightButtonDown() ? generousMs : 500);
        }
        return menu;
    };
    const auto closeMenu = [&] (juce::Component* menu)
    {
        juce::Component::SafePointer<juce::Component> window (menu);
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (rig.rig.pumpUntil ([&]
                                        { return window == nullptr || ! window->isShowing(); },
                                        generousMs));
    };
    const auto noValueBoxOpen = [&]
    {
        for (auto* row : list.getRows())
            if (row->depthSlider.getPopupEditor() != nullptr)
                return false;
        return true;
    };

    using Entries = std::vector<NuvexTest::ShownMenuEntry>;
    const Entries parameterRowMenu { { "Copy Target", true }, { "Delete Target", true } };
    const Entries metaRowMenu { { "Copy Target", false }, { "Delete Target", true } };

    enum class On
    {
        freeStrip,
        name,
        depthBar
    };
    struct Case
    {
        const char* place;
        int row;
        On on;
    };
    const Case cases[] = {
        { "parameter row, free strip", 0, On::freeStrip },
        { "parameter row, name", 0, On::name },
        { "parameter row, depth bar", 0, On::depthBar },
        { "meta row, free strip", 2, On::freeStrip },
        { "meta row, name", 2, On::name },
        { "meta row, depth bar", 2, On::depthBar },
    };

    std::map<int, juce::Point<int>> menuPlaceOfRow;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.place);
        const auto& row = *list.getRows()[c.row];
        const auto at = c.on == On::name ? nameCentreOf (row) : (c.on == On::depthBar ? barCentreOf (row) : freeStripOf (row));
        ASSERT_TRUE (row.rowBounds.contains (at));
        ASSERT_EQ (row.nameLabel.getBoundsInParent().contains (at), c.on == On::name);
        ASSERT_EQ (row.depthSlider.getBoundsInParent().contains (at), c.on == On::depthBar);

        auto* menu = clickAndCatchMenu (at, NuvexTest::rightButton());
        EXPECT_TRUE (noValueBoxOpen()) << "a depth bar opened its value box";
        if (menu == nullptr)
        {
            ADD_FAILURE() << "the right click opened no menu";
            list.rebuildTargets(); // fresh rows, no value box left open for the next case
            continue;
        }
        EXPECT_EQ (NuvexTest::shownEntriesOf (*menu), row.isMeta ? metaRowMenu : parameterRowMenu);

        // The same place for the row's menu wherever on the row it was asked for.
        const auto placeOfMenu = menu->getScreenPosition();
        if (menuPlaceOfRow.count (c.row) == 0)
            menuPlaceOfRow[c.row] = placeOfMenu;
        EXPECT_EQ (placeOfMenu, menuPlaceOfRow[c.row]);
        closeMenu (menu);
    }
    EXPECT_EQ (matrix.getTargets (lfo).size(), 2u) << "a dismissed menu changed nothing";
    EXPECT_EQ (matrix.metaTargets[lfo].size(), 1u);

    // A middle click on a bar opens nothing and leaves the depth as it is.
    {
        const auto& bar = list.getRows()[1]->depthSlider;
        auto* menu = clickAndCatchMenu (barCentreOf (*list.getRows()[1]), juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier));
        EXPECT_EQ (menu, nullptr);
        EXPECT_TRUE (noValueBoxOpen());
        EXPECT_NEAR (bar.getValue(), 30.0, 0.01);
        EXPECT_FLOAT_EQ (routeDepth (matrix, lfo, "gridX"), 0.3f);
    }

    // "Delete Target" from the menu of the first row's bar takes that route away, and only it.
    // A menu that closes itself before its entry is clicked (see above) is asked for again.
    {
        bool taken = false;
        for (int attempt = 0; attempt < 3 && ! taken; ++attempt)
        {
            auto* menu = clickAndCatchMenu (barCentreOf (*list.getRows()[0]), NuvexTest::rightButton());
            ASSERT_NE (menu, nullptr);
            screenshotWithMenu (rig.rig, *menu, "ModulationPageTest_targetRowMenuFromTheDepthBar");
            taken = NuvexTest::chooseWithTheMouse (*menu, "Delete Target");
        }
        ASSERT_TRUE (taken) << "the menu's Delete Target was not taken";
    }
    ASSERT_TRUE (rig.rig.pumpUntil ([&]
                                    { return std::isnan (routeDepth (matrix, lfo, "group1FoldAmount")); },
                                    generousMs))
        << "the deleted route is still in the matrix";
    EXPECT_FLOAT_EQ (routeDepth (matrix, lfo, "gridX"), 0.3f);
    EXPECT_EQ (matrix.metaTargets[lfo].size(), 1u);
    ASSERT_EQ (targetRowParameters (list), (std::vector<juce::String> { "gridX", "" }));

    // A left drag on a bar still sets its depth: a third of the bar's width to the right raises
    // the wave source's 0..100 % bar by a sixth of its range.
    {
        auto& bar = list.getRows()[0]->depthSlider;
        const auto from = bar.getBoundsInParent().getCentre();
        const auto to = from + juce::Point<int> (bar.getWidth() / 3, 0);
        input.drag (inEditor (from), inEditor (to), 12);
        rig.rig.pump (30);
        EXPECT_NEAR (routeDepth (matrix, lfo, "gridX"), 0.3f + (float) (bar.getWidth() / 3) / (2.0f * (float) bar.getWidth()), 0.01f);
        EXPECT_NEAR (bar.getValue(), routeDepth (matrix, lfo, "gridX") * 100.0, 0.1);
        EXPECT_TRUE (noValueBoxOpen());
    }

    // The cross still removes its row's route.
    input.click (inEditor (list.getRows()[0]->removeBounds.getCentre()));
    EXPECT_TRUE (rig.rig.pumpUntil ([&]
                                    { return matrix.getTargets (lfo).empty(); },
                                    generousMs));
    EXPECT_EQ (matrix.metaTargets[lfo].size(), 1u);
    rig.rig.screenshot ("ModulationPageTest_targetRowsAfterDeleteDragAndCross");
}
