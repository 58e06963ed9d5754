#include "editor/EditorLayout.h"
#include "host/Vst3Bundle.h"
#include "host/XTestPointer.h"
#include "journeys/WindowCapture.h"
#include "panels/AboutLayout.h"
#include "panels/GlobalContentLayout.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <thread>
#include <vector>

// The editor as a host meets it: opened through the plug-in's view interface, shown in a host
// window, resized and automated while open, and opened and closed again and again while another
// thread runs the audio.
namespace
{
// JUCE installs its X error handlers (process-wide, so they cover the plug-in's own connection
// too) only for a standalone application, which it recognises by a registered application
// factory; hosts install handlers of their own. The factory only has to exist.
juce::JUCEApplicationBase* createNoApplication() { return nullptr; }

class Vst3HostEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display: run under xvfb-run";
        if (juce::JUCEApplicationBase::createInstance == nullptr)
            juce::JUCEApplicationBase::createInstance = &createNoApplication;
        const auto found = Vst3Bundle::findTypes (format);
        ASSERT_EQ (found.size(), 1);
        juce::String error;
        instance = Vst3Bundle::load (format, *found[0], 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
    }

    static void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** The host's editor for the plug-in, in a window of its own on the display. */
    std::unique_ptr<juce::AudioProcessorEditor> openEditor()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        if (editor == nullptr)
            return nullptr;
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        runMessageLoop (100);
        return editor;
    }

    static void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        if (editor == nullptr)
            return;
        // JUCE's embedding window answers X events with async calls that hold a raw pointer to
        // itself: the events of hiding are let through before the window goes.
        editor->setVisible (false);
        editor->removeFromDesktop();
        runMessageLoop (100);
        editor.reset();
        runMessageLoop (20);
    }

    juce::AudioProcessorParameter* parameterNamed (const juce::String& name)
    {
        for (auto* parameter : instance->getParameters())
            if (parameter->getName (100) == name)
                return parameter;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    /** Audio blocks of a tone on a thread of its own, as a host's audio thread runs them. */
    class AudioThread
    {
    public:
        explicit AudioThread (juce::AudioPluginInstance& p)
            : plugin (p), thread ([this]
                                  { run(); }) {}
        ~AudioThread()
        {
            running = false;
            thread.join();
        }
        int blocks() const { return blockCount.load(); }
        bool finite() const { return allFinite.load(); }

    private:
        void run()
        {
            const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, 512);
            juce::MidiBuffer midi;
            double phase = 0.0;
            while (running)
            {
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (c, i, 0.5f * (float) std::sin (phase + i * 0.0288));
                phase += 512 * 0.0288;
                plugin.processBlock (buffer, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        if (! std::isfinite (buffer.getSample (c, i)))
                            allFinite = false;
                ++blockCount;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> running { true };
        std::atomic<int> blockCount { 0 };
        std::atomic<bool> allFinite { true };
        std::thread thread;
    };

    static int modeOfSize (juce::Point<int> size)
    {
        if (size.x == size.y)
            return EditorLayout::square;
        return size.x < size.y ? EditorLayout::tall : EditorLayout::wide;
    }

    /** Centre of one of the grid view's round buttons in the editor's pixels. The panels are the
        200 x 200 button picture at (515, 85) (view) and its mirror at (85, 85) (groups), design
        units; the centres lie on the picture's diagonal. */
    static juce::Point<float> panelButtonCentre (juce::Point<int> editorSize, bool groupPanel, int button)
    {
        static constexpr float centres[] = { 28.0f, 64.0f, 100.0f, 135.0f, 172.0f };
        const auto scale = EditorLayout::uiScaleFor (editorSize.x, editorSize.y, modeOfSize (editorSize));
        if (groupPanel)
        {
            const auto c = centres[4 - button];
            return { (85.0f + 200.0f - c) * scale, (85.0f + c) * scale };
        }
        return { (515.0f + centres[button]) * scale, (85.0f + centres[button]) * scale };
    }

    /** A click of the display's pointer at a point of the host window, with the message loop
        running between the events so the plug-in's copy of JUCE handles them. */
    void clickAt (juce::Component& hostWindow, juce::Point<float> local)
    {
        pointer.moveTo (hostWindow.getScreenPosition() + local.roundToInt());
        runMessageLoop (80);
        pointer.press();
        runMessageLoop (80);
        pointer.release();
        runMessageLoop (300);
    }

    /** A press, a move in steps and a release of the display's pointer. */
    void dragAt (juce::Component& hostWindow, juce::Point<float> from, juce::Point<float> to)
    {
        const auto origin = hostWindow.getScreenPosition().toFloat();
        pointer.moveTo ((origin + from).roundToInt());
        runMessageLoop (80);
        pointer.press();
        runMessageLoop (80);
        for (int step = 1; step <= 10; ++step)
        {
            pointer.moveTo ((origin + from + (to - from) * ((float) step / 10.0f)).roundToInt());
            runMessageLoop (40);
        }
        pointer.release();
        runMessageLoop (300);
    }

    /** What the host window shows, written for review; invalid where the display gives none. */
    static juce::Image captureAndSave (juce::Component& hostWindow, const juce::String& name)
    {
        auto image = NuvexTest::captureWindow (hostWindow);
        if (image.isValid())
        {
            const juce::File folder (NUVEX_HOST_SCREENSHOT_DIR);
            folder.createDirectory();
            const auto file = folder.getChildFile (name + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        return image;
    }

    /** Captures the window again until its picture passes the check or the time runs out (a
        loaded display draws a change late); the last picture, saved under the name. */
    static juce::Image captureWhen (juce::Component& hostWindow, const juce::String& name, const std::function<bool (const juce::Image&)>& shows, int timeoutMs = 5000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        for (;;)
        {
            auto image = NuvexTest::captureWindow (hostWindow);
            if (! image.isValid() || shows (image) || juce::Time::getMillisecondCounter() >= deadline)
                return captureAndSave (hostWindow, name);
            runMessageLoop (100);
        }
    }

    static float maxDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        if (a.size() != b.size())
            return std::numeric_limits<float>::infinity();
        float largest = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            largest = juce::jmax (largest, std::abs (a[i] - b[i]));
        return largest;
    }

    /** Sum of the channels' differences, 0..765. */
    static int colourDistance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    }

    /** Distinct colours on a coarse grid of the picture: a blank or one-colour window has few. */
    static int distinctColours (const juce::Image& image)
    {
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); y += 7)
            for (int x = 0; x < image.getWidth(); x += 7)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return (int) colours.size();
    }

    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    XTestPointer pointer;
};
} // namespace

TEST_F (Vst3HostEditor, OpensThroughTheViewFollowsTheHostsResizeAndAutomationAndCloses)
{
    ASSERT_TRUE (instance->hasEditor());
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    // The first opening takes one of the layouts' default sizes.
    const juce::Point<int> size (editor->getWidth(), editor->getHeight());
    const bool aLayoutSize = size == juce::Point<int> (800, 800) || size == juce::Point<int> (500, 900)
                             || size == juce::Point<int> (1600, 800);
    EXPECT_TRUE (aLayoutSize) << "opened at " << size.toString();

    // The host resizes the window: the plug-in keeps the layout's aspect through its constrainer
    // and reports the size it took.
    editor->setSize (size.x * 3 / 4, size.y * 3 / 4);
    runMessageLoop (300);
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), (double) size.x / size.y, 0.05);

    // Automation from the host while the editor is open.
    if (auto* gridX = parameterNamed ("GRID X Position"))
    {
        gridX->setValueNotifyingHost (0.2f);
        runMessageLoop (200);
        EXPECT_NEAR (gridX->getValue(), 0.2f, 1.0e-4f);
    }
    closeEditor (editor);
    runMessageLoop (100);
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

TEST_F (Vst3HostEditor, OpensAndClosesTwentyTimesWhileAnotherThreadRunsTheAudio)
{
    {
        AudioThread audio (*instance);
        for (int round = 0; round < 20; ++round)
        {
            auto editor = openEditor();
            ASSERT_NE (editor, nullptr) << "round " << round;
            runMessageLoop (50 + 10 * (round % 5));
            closeEditor (editor);
            runMessageLoop (20);
        }
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (audio.blocks() < 20 && juce::Time::getMillisecondCounter() < deadline)
            runMessageLoop (10);
        EXPECT_GE (audio.blocks(), 20);
        EXPECT_TRUE (audio.finite());
    }
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

// A host tearing a plug-in down in one go: the view goes and the plug-in right after it, in the
// same turn of the message loop, with no chance for the view's pending async work to run in
// between; the audio thread stops only once the view is gone. Also right after opening, before
// the editor has drawn its first frame.
TEST_F (Vst3HostEditor, SurvivesThePluginDestroyedRightAfterItsOpenView)
{
    struct Case
    {
        const char* name;
        int drawingMilliseconds;
    };
    const Case cases[] = { { "drawing", 400 }, { "before the first frame", 0 }, { "drawing", 150 }, { "before the first frame", 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (instance == nullptr)
        {
            const auto found = Vst3Bundle::findTypes (format);
            ASSERT_EQ (found.size(), 1);
            juce::String error;
            instance = Vst3Bundle::load (format, *found[0], 48000.0, 512, error);
            ASSERT_NE (instance, nullptr) << error;
            instance->prepareToPlay (48000.0, 512);
        }
        {
            auto audio = std::make_unique<AudioThread> (*instance);
            std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            if (c.drawingMilliseconds > 0)
                runMessageLoop (c.drawingMilliseconds);

            editor.reset();
            EXPECT_TRUE (audio->finite());
            audio.reset();
            instance->releaseResources();
            instance.reset();
        }
        runMessageLoop (500);
    }
}

// The shelf button, clicked with the display's pointer, takes the editor through the three
// layouts; the plug-in asks the host for each new size and the host window follows.
TEST_F (Vst3HostEditor, TheShelfButtonCyclesTheLayoutsAndTheHostWindowFollows)
{
    if (! pointer.isAvailable())
        GTEST_SKIP() << "the display has no XTest extension";
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    runMessageLoop (400);

    const juce::Point<int> first (editor->getWidth(), editor->getHeight());
    const int firstMode = modeOfSize (first);
    for (int click = 0; click < 3; ++click)
    {
        const juce::Point<int> size (editor->getWidth(), editor->getHeight());
        const int mode = modeOfSize (size);
        const auto expected = EditorLayout::sizeForLayoutScale (EditorLayout::nextMode (mode), EditorLayout::layoutCycleSize (mode, size.x, size.y));
        SCOPED_TRACE ("from " + size.toString() + " to " + expected.toString());

        clickAt (*editor, panelButtonCentre (size, false, 4));
        const auto deadline = juce::Time::getMillisecondCounter() + 3000;
        while (juce::Point<int> (editor->getWidth(), editor->getHeight()) != expected && juce::Time::getMillisecondCounter() < deadline)
            runMessageLoop (50);
        ASSERT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), expected);
        runMessageLoop (300);

        const auto picture = captureAndSave (*editor, "ShelfButtonCycle_" + juce::String (click + 1) + "_" + expected.toString().replace (", ", "x"));
        if (picture.isValid())
        {
            EXPECT_EQ (picture.getWidth(), expected.x);
            EXPECT_GT (distinctColours (picture), 20) << "the window shows next to nothing";
        }
    }
    EXPECT_EQ (modeOfSize ({ editor->getWidth(), editor->getHeight() }), firstMode);
    closeEditor (editor);
}

// With the grid on (the host's automation), the group buttons and the blend diamond, worked with
// the display's pointer, change the plug-in's parameters, and a steady test tone comes out
// differently: while group 1 is off, as before once it is back, and differently again once the
// diamond has moved.
TEST_F (Vst3HostEditor, GroupButtonsAndTheBlendDiamondWorkedInTheHostChangeTheOutput)
{
    if (! pointer.isAvailable())
        GTEST_SKIP() << "the display has no XTest extension";
    auto* grid = parameterNamed ("GRID Enabled");
    auto* gridX = parameterNamed ("GRID X Position");
    auto* gridY = parameterNamed ("GRID Y Position");
    auto* group1 = parameterNamed ("GROUP 1 Enabled");
    auto* group3 = parameterNamed ("GROUP 3 Enabled");
    ASSERT_TRUE (grid != nullptr && gridX != nullptr && gridY != nullptr && group1 != nullptr && group3 != nullptr);
    ASSERT_GT (group1->getValue(), 0.5f);
    ASSERT_LT (group3->getValue(), 0.5f);

    // 750 Hz: eight whole cycles a block, so a settled output repeats block by block.
    const auto settledOutput = [this]
    {
        const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        std::vector<float> previous, last;
        for (int block = 0; block < 60; ++block)
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 8.0 * i / 512.0));
            instance->processBlock (buffer, midi);
            previous = last;
            last.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        EXPECT_LT (maxDifference (previous, last), 1.0e-3f) << "the output has not settled";
        return last;
    };

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    runMessageLoop (400);
    grid->setValueNotifyingHost (1.0f);
    runMessageLoop (200);
    const juce::Point<int> size (editor->getWidth(), editor->getHeight());
    const auto scale = EditorLayout::uiScaleFor (size.x, size.y, modeOfSize (size));

    const auto before = settledOutput();
    clickAt (*editor, panelButtonCentre (size, true, 0));
    EXPECT_LT (group1->getValue(), 0.5f);
    captureAndSave (*editor, "GroupButtons_1_group1Off");
    EXPECT_GT (maxDifference (before, settledOutput()), 0.01f) << "switching group 1 off left the output alone";

    clickAt (*editor, panelButtonCentre (size, true, 0));
    EXPECT_GT (group1->getValue(), 0.5f);
    EXPECT_LT (maxDifference (before, settledOutput()), 1.0e-3f) << "group 1 back on should sound as before";

    // The diamond starts at the grid's centre, (400, 400) design units; it goes towards group 1.
    const auto xBefore = gridX->getValue();
    const auto yBefore = gridY->getValue();
    dragAt (*editor, juce::Point<float> (400.0f, 400.0f) * scale, juce::Point<float> (280.0f, 400.0f) * scale);
    EXPECT_GT (std::abs (gridX->getValue() - xBefore) + std::abs (gridY->getValue() - yBefore), 0.05f) << "the diamond did not move";
    const auto group3Off = captureAndSave (*editor, "GroupButtons_2_diamondMoved");
    EXPECT_GT (maxDifference (before, settledOutput()), 0.01f) << "moving the diamond left the output alone";

    clickAt (*editor, panelButtonCentre (size, true, 2));
    EXPECT_GT (group3->getValue(), 0.5f);
    const auto group3On = captureAndSave (*editor, "GroupButtons_3_group3On");
    if (group3Off.isValid() && group3On.isValid())
    {
        // The button lights up in the group's colour.
        const auto centre = panelButtonCentre (size, true, 2).roundToInt();
        const auto off = group3Off.getPixelAt (centre.x, centre.y);
        const auto on = group3On.getPixelAt (centre.x, centre.y);
        EXPECT_GT (colourDistance (off, on), 60) << "group 3's button looks the same on as off";
    }
    closeEditor (editor);
}

// The GLOBAL tab opened with the display's pointer, and the mid band's handle on its EQ view
// dragged up and to the right: the band's gain and frequency follow, and the curve is drawn
// where the handle went. Then the About button opens the about panel's card over the editor and
// its CLOSE button takes it away again.
TEST_F (Vst3HostEditor, TheGlobalPagesEqHandleAndAboutPanelWorkInTheHost)
{
    if (! pointer.isAvailable())
        GTEST_SKIP() << "the display has no XTest extension";
    auto* midGain = parameterNamed ("Global EQ Mid Gain");
    auto* midFreq = parameterNamed ("Global EQ Mid Freq");
    ASSERT_TRUE (midGain != nullptr && midFreq != nullptr);

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    runMessageLoop (400);
    const juce::Point<int> size (editor->getWidth(), editor->getHeight());
    const int mode = modeOfSize (size);
    const auto placement = EditorLayout::shelfPlacementFor (mode);
    ASSERT_TRUE (placement.visible) << "the editor opened without its shelf";
    const auto scale = EditorLayout::uiScaleFor (size.x, size.y, mode);

    // The tab strip: four equal tabs; GLOBAL is the third.
    const auto& bar = placement.tabBar;
    const juce::Point<float> globalTab (bar.getX() + EditorLayout::tabStripOffset + EditorLayout::tabStripWidth * 2.5f / 4.0f,
                                        bar.getY() + EditorLayout::tabStripHeight / 2.0f);
    clickAt (*editor, globalTab * scale);
    captureAndSave (*editor, "GlobalEq_1_page");

    // The page fills the shelf, with the page's own units. The mid band sits at 1 kHz and 0 dB:
    // on a 20 Hz..20 kHz log axis, at the middle height.
    const auto& shelf = placement.shelf;
    const auto pageScale = scale * shelf.getWidth() / 800.0f;
    const auto onPage = [&] (juce::Point<float> pagePoint)
    { return shelf.getPosition() * scale + pagePoint * pageScale; };
    const auto eq = Nuvex::GlobalLayout::eqArea (shelf.getHeight() * scale, pageScale);
    const auto xOf = [&] (float hz)
    { return eq.getX() + eq.getWidth() * std::log (hz / 20.0f) / std::log (1000.0f); };
    const auto handle = onPage ({ xOf (1000.0f), eq.getCentreY() });
    const auto target = onPage ({ xOf (2000.0f), eq.getY() + eq.getHeight() * 0.25f }); // +9 dB
    const auto gainBefore = midGain->getValue();
    const auto freqBefore = midFreq->getValue();
    dragAt (*editor, handle, target);

    const auto gainDb = -12.0f + 24.0f * midGain->getValue(); // a linear -12..12 dB range
    EXPECT_GT (midGain->getValue(), gainBefore);
    EXPECT_NEAR (gainDb, 9.0f, 1.0f);
    EXPECT_GT (midFreq->getValue(), freqBefore);
    // The mid band's orange handle is drawn where it was let go, on the GLOBAL page's dark
    // background.
    const auto at = target.roundToInt();
    const auto picture = captureWhen (*editor, "GlobalEq_2_midRaised", [at] (const juce::Image& image)
                                      {
                                          const auto colour = image.getPixelAt (at.x, at.y);
                                          return colour.getRed() > 150 && (int) colour.getRed() > (int) colour.getBlue() + 60; });
    if (picture.isValid())
    {
        const auto colour = picture.getPixelAt (at.x, at.y);
        EXPECT_GT (colour.getRed(), 150) << colour.toDisplayString (false);
        EXPECT_GT ((int) colour.getRed(), (int) colour.getBlue() + 60) << colour.toDisplayString (false);
    }

    // The about panel covers the whole editor; a point of its card beside the texts shows the
    // card's plain dark colour while it is open, and the grid view's light again once it is
    // closed (the view's contours move on, so not the same pixel as before).
    const auto about = Nuvex::computeAboutMetrics (size.x, size.y, scale);
    const juce::Point<int> cardProbe (about.card.getX() + about.card.getWidth() / 16, about.card.getCentreY());
    const auto cardColour = juce::Colour (0xff12121a);

    const auto showsCard = [cardProbe, cardColour] (const juce::Image& image)
    { return colourDistance (image.getPixelAt (cardProbe.x, cardProbe.y), cardColour) < 24; };

    clickAt (*editor, onPage (Nuvex::GlobalLayout::aboutArea (pageScale).getCentre()));
    const auto withAbout = captureWhen (*editor, "GlobalEq_3_aboutOpen", showsCard);
    clickAt (*editor, about.closeButton.getCentre().toFloat());
    const auto closed = captureWhen (*editor, "GlobalEq_4_aboutClosed", [&showsCard] (const juce::Image& image)
                                     { return ! showsCard (image); });
    if (picture.isValid() && withAbout.isValid() && closed.isValid())
    {
        const auto before = picture.getPixelAt (cardProbe.x, cardProbe.y);
        const auto open = withAbout.getPixelAt (cardProbe.x, cardProbe.y);
        const auto after = closed.getPixelAt (cardProbe.x, cardProbe.y);
        ASSERT_GT (colourDistance (before, cardColour), 60) << "the probe is no test: the editor already shows the card's colour there";
        EXPECT_LT (colourDistance (open, cardColour), 24) << "the About button opened no card: " << open.toDisplayString (false);
        EXPECT_GT (colourDistance (after, cardColour), 60) << "the CLOSE button left the card: " << after.toDisplayString (false);
    }
    closeEditor (editor);
}
