#pragma once

#include "editor/support/EditorRig.h"
#include "editor/support/FakeEditorServices.h"
#include "editor/support/MessagePump.h"
#include "editor/support/ScaledParent.h"
#include "editor/support/Screenshots.h"
#include "gridview/NanoVGVectorScopeComponent.h"
#include "panels/GridContent.h"
#include "processor/NuvexAudioProcessor.h"

#include <memory>
#include <vector>

namespace NuvexTest
{
/** The editor's services around a GRID page: a real grid view, a manual-solo answer and a record
    of the group menus asked for. */
class GridPageServices : public FakeEditorServices
{
public:
    bool isManualSolo() const override { return manualSolo; }
    juce::Component* getEditorComponent() override { return editorComponent; }

    void showGroupContextMenuComponent (int group, juce::Point<int> pointInEditor) override
    {
        menuRequests.push_back ({ group, pointInEditor });
    }

    struct MenuRequest
    {
        int group;
        juce::Point<int> point;
    };

    bool manualSolo = false;
    juce::Component* editorComponent = nullptr;
    std::vector<MenuRequest> menuRequests;
};

/** Every parameter write a host would hear, in order: parameter ID and normalised value. */
class ParameterWriteRecorder : private juce::AudioProcessorListener
{
public:
    explicit ParameterWriteRecorder (juce::AudioProcessor& processorToWatch)
        : watched (processorToWatch)
    {
        watched.addListener (this);
    }

    ~ParameterWriteRecorder() override { watched.removeListener (this); }

    struct Write
    {
        juce::String id;
        float value;
    };

    std::vector<Write> writes;

    std::vector<juce::String> ids() const
    {
        std::vector<juce::String> result;
        for (const auto& write : writes)
            result.push_back (write.id);
        return result;
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (watched.getParameters()[index]);
        writes.push_back ({ parameter != nullptr ? parameter->getParameterID() : juce::String (index), value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& watched;
};

/** A processor, a grid view and a GRID page wired through the services, page 800 x 400 at the
    scale of `scaledParent` (1 unless a test sets it). The page's timer runs only while a test
    pumps messages; tests tick the page themselves. */
class GridPageRig
{
public:
    GridPageRig()
    {
        services.gridView = &viewObject;
        pageObject = std::make_unique<Nuvex::GridContent> (&services, processorObject);
        scaledParent.addAndMakeVisible (*pageObject);
        pageObject->setSize (800, 400);
    }

    ~GridPageRig() { pageObject.reset(); }

    Nuvex::GridContent& page() { return *pageObject; }
    NuvexAudioProcessor& processor() { return processorObject; }
    NanoVGVectorScopeComponent& view() { return viewObject; }

    /** The user's manual-solo switch: the parameter and the editor's answer. */
    void setManualSolo (bool on)
    {
        services.manualSolo = on;
        processorObject.parameters.getParameter ("manualSolo")->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    /** The page drawn over the editor's dark background. */
    bool screenshot (const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, pageObject->getWidth(), pageObject->getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff101216));
            pageObject->paintEntireComponent (g, true);
        }
        return writeScreenshot (image, name);
    }

private:
    NuvexAudioProcessor processorObject;
    NanoVGVectorScopeComponent viewObject;

public:
    GridPageServices services;
    ScaledParent scaledParent;

private:
    std::unique_ptr<Nuvex::GridContent> pageObject;
};

/** The GRID page inside a real editor on the test display (tall layout, default size), with the
    GRID tab shown. The editor's and the page's timers run while a test pumps messages. */
class EditorGridPageRig
{
public:
    EditorGridPageRig() { rig.showTab (TabManager::gridTab); }

    Nuvex::GridContent& page() { return rig.shelf().gridContent; }
    NuvexAudioProcessor& processor() { return rig.processor(); }
    NanoVGVectorScopeComponent& view() { return rig.gridView(); }

    /** The user's manual-solo switch, which the editor reads from its parameter. */
    void setManualSolo (bool on) { rig.processor().parameters.getParameter ("manualSolo")->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    /** The whole editor as the rig draws it (black where the grid view's picture is). */
    bool screenshot (const juce::String& name)
    {
        rig.pump (50);
        return rig.screenshot (name).isValid();
    }

    EditorRig rig;
};

/** A press and release delivered through the window's peer at a point of `target`, so JUCE routes
    them as it routes a user's click (mouse listeners included). The target must be on screen. */
inline void clickThroughPeer (juce::Component& target, juce::Point<float> positionInTarget)
{
    auto* peer = target.getPeer();
    if (peer == nullptr)
        return;
    const auto inPeer = peer->getComponent().getLocalPoint (&target, positionInTarget);
    const auto now = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent (mouse, inPeer, juce::ModifierKeys(), 0.0f, 0.0f, now);
    peer->handleMouseEvent (mouse, inPeer, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, now + 1);
    peer->handleMouseEvent (mouse, inPeer, juce::ModifierKeys(), 0.0f, 0.0f, now + 2);
}
} // namespace NuvexTest
