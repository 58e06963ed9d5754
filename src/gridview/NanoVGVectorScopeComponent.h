#pragma once

#include "gridview/GLOscilloscopeRenderer.h"
#include "gridview/GLVectorScopeRenderer.h"
#include "gridview/GridViewGLObjects.h"
#include "gridview/GridViewHitTests.h"
#include "gridview/GridViewLayout.h"
#include "gridview/GridViewMapping.h"
#include "gridview/GridViewPointerMath.h"
#include "gridview/GridViewRecords.h"
#include "gridview/GridViewTooltips.h"
#include "ui/EditorServices.h"
#include "ui/TabManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

/** The editor's OpenGL grid view: the four groups as nodes on a turned square frame, the grid
    cursor as a blend diamond, a scope trace inside the frame, six knobs drawn from image strips
    and two panels of round buttons in the top corners. It owns its GL context, both scope
    renderers and every GL object, and paints nothing through juce::Graphics.

    The owner (the editor) writes the public fields and then asks for a frame with
    `openGLContext.triggerRepaint()`. Everything here runs on the message thread except the three
    renderer callbacks: JUCE runs them on its GL thread, `renderOpenGL` while it holds the message
    lock, `newOpenGLContextCreated` without it; a detach closes the context on the detaching
    thread. */
class NanoVGVectorScopeComponent : public juce::Component,
                                   public juce::OpenGLRenderer,
                                   public TabManager::Listener
{
public:
    using TextureSlot = GridView::TextureSlot;
    using KnobSlot = GridView::KnobSlot;
    using GroupNode = GridView::GroupNode;

    static constexpr int numGroups = 4;
    static constexpr int numKnobs = GridView::numKnobs;
    static constexpr int vectorscopeCapacity = 1024;
    static constexpr int oscilloscopeCapacity = 8192;
    /** Hue of the shown colour the pictures are drawn in, turns. */
    static constexpr float defaultHue = 0.5416f;

    NanoVGVectorScopeComponent();
    ~NanoVGVectorScopeComponent() override;

    /** The scope mode last chosen by the view buttons, kept for the whole process
        (0 oscilloscope, 1 vectorscope, 2 none). Message thread. */
    static int& scopeDisplayMode();

    // juce::Component
    void visibilityChanged() override;

    // Pointer and wheel (NanoVGVectorScopeComponentPointer.cpp)
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Milliseconds for double clicks, monotonic; empty: the high-resolution counter. */
    std::function<juce::int64()> millisecondClock;
    /** Runs the hover label's check after the delay; empty: a message-thread timer. */
    std::function<void (int delayMs, std::function<void()> due)> scheduleHoverLabel;

    // juce::OpenGLRenderer (GL thread)
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    /** Uploads the ON, group ON and HALF panel pictures; GL thread or with the context current. */
    void uploadButtonTextures();

    // TabManager::Listener
    void tabChanged (int previousTab, int newTab) override;

    /** Stores a new background picture and marks it for upload in the next frame. */
    void setBackgroundImage (juce::Image image);

    /** Decodes a knob strip (PNG or any format JUCE reads) and appends its slot: the slot index,
        or -1 for null, empty or undecodable data. The GL thread uploads it. */
    int addTexture (const void* data, size_t size, int frameWidth, int frameHeight, const juce::String& name);

    /** The panels, in component pixels. The buttons scale with the ON picture (175 x 195 when
        there is none). */
    void layoutViewButtons (float x, float y, float w, float h);
    void layoutGroupButtons (float x, float y, float w, float h);
    void layoutKnobs (float scale);

    /** Binds knob slot 0..5 to a parameter (null: only the ID is kept) and takes its range and
        current value. Other indexes are ignored. */
    void attachKnob (int index, const juce::String& parameterID, juce::RangedAudioParameter* parameter);

    void setControlPointGetter (std::function<juce::Point<float>()> getter);
    void setControlPointSetter (std::function<void (juce::Point<float>)> setter);

    /** The page shown (TabManager ids) decides which items are drawn and how they are coloured. */
    void setActiveTab (int tab);
    /** 0..3: one group's view; above 3 the grid (morph) view. */
    void setSelectedGroup (int group);

    /** Copies group positions, colours and enabled flags, the grid cursor, its colour and its
        visibility into both scope renderers. */
    void syncRendererState();

    /** Places the selected group's XY control point from the control-point getter. */
    void refreshModulatedControlPoint();

    int hitTestViewButtons (float x, float y) const;
    int hitTestGroupButtons (float x, float y) const;
    /** False for a node outside 0..3, a disabled node or before the frame is set. */
    bool hitTestGroupNode (int node, juce::Point<float> p) const;
    /** The grid cursor's diamond, only while it is shown. */
    bool hitTestBlendPoint (juce::Point<float> p) const;

    juce::String getTooltipText (int kind, int index) const;

    /** The frame as the mappings take it: the owner's frame fields and viewScale. */
    GridView::Frame getFrame() const;
    /** selectedGroup limited to 0..3, for indexing the per-group arrays. */
    int selectedGroupIndex() const noexcept;

    // Node and button callbacks (message thread; none is called while empty).
    std::function<void (int, float, float)> onGroupNodeMoved;
    std::function<void (int)> onGroupNodeSelectedInGrid;
    std::function<void (int)> onGroupNodeDragStarted;
    std::function<void (int)> onGroupNodeDragEnded;
    std::function<void (float, float)> onBlendPointMoved;
    std::function<void()> onBlendPointPressed;
    std::function<void()> onBlendPointReleased;
    std::function<void()> onBlendPointClickedInGrid;
    std::function<void()> onBlendPointClicked;
    std::function<void()> onShiftPressStarted;
    std::function<void()> onShiftPressEndedInGrid;
    std::function<void (int)> onGroupNodeSelected;
    std::function<void (int)> onGroupNodeDoubleClicked;
    std::function<void()> onShiftPressEnded;
    std::function<void (int)> onGroupButtonClicked;
    std::function<void (int)> onGroupButtonShiftClicked;
    std::function<void()> onMorphButtonClicked;
    std::function<void (int)> onGroupNodeShiftClicked;

    juce::Colour accentColor { 0xff06a8f8 };
    juce::Colour blendColor { 0xff06a8f8 }; // blend diamond, its glow and the oscilloscope trace
    int activeTab = 0;
    bool useTargetColor = false; // knobs and highlights recoloured to the target hue

    // The grid frame, design units; set by the owner's layout.
    juce::Point<float> frameCentre { 400.0f, 400.0f };
    float frameSize = 760.0f;
    float frameRotation = 0.0f;
    bool frameValid = false;

    juce::OpenGLContext openGLContext;
    bool contextAttached = false;

    juce::Image backgroundImage;
    std::atomic<bool> backgroundUploadPending { false }; // set on the message thread, taken on the GL thread

    float vectorscopeLeft[vectorscopeCapacity] {};
    float vectorscopeRight[vectorscopeCapacity] {};
    int vectorscopeCount = 0;
    float oscilloscopeLeft[oscilloscopeCapacity] {};
    float oscilloscopeRight[oscilloscopeCapacity] {};
    int oscilloscopeCount = 0;

    std::vector<TextureSlot> textureSlots;
    std::array<KnobSlot, numKnobs> knobs {};
    std::function<float (int)> knobValueProvider;

    std::function<juce::Point<float>()> controlPointGetter;
    std::function<void (juce::Point<float>)> controlPointSetter;
    std::function<void()> onControlPointDragStarted;
    std::function<void()> onControlPointDragEnded;
    std::function<void (int, float)> onKnobValueChanged; // knob, new plain value
    std::function<void()> onBackgroundPressed;
    std::function<void()> onContextCreated; // GL thread, end of newOpenGLContextCreated

    std::array<juce::Point<float>, numGroups> controlPoints {}; // diamond coordinates
    std::array<juce::Point<float>, numGroups> drivePoints {}; // modulated, diamond coordinates
    bool controlPointDragging = false;
    float controlPointSize = 8.0f; // half-size of the marker, pixels (not scaled)
    int selectedGroup = 0; // written by the owner; see selectedGroupIndex
    juce::Colour selectedGroupColor = juce::Colours::white;
    juce::Colour vectorscopeColor = juce::Colours::white;
    bool hueShiftEnabled = false;
    float hue = defaultHue;
    GridView::GLObjects gl; // GL thread only

    float targetHue = 0.0f;
    float targetSaturation = 1.0f;
    float animationTime = 0.0f; // seconds of rendered time
    juce::int64 lastFrameMilliseconds = 0;

    std::array<GroupNode, numGroups> groups {};
    std::array<juce::Point<float>, numGroups> groupPositions {}; // modulated, unit square, not clamped
    bool showGroupNodes = false;
    bool showControlPoint = false;
    juce::Point<float> modulatedBlendPoint { 0.5f, 0.5f };
    juce::Point<float> blendPoint { 0.5f, 0.5f }; // "gridX", "gridY"
    bool showBlendPoint = false;
    float scopeFade = 1.0f;
    int draggedNode = -1;
    bool shelfOn = true;
    std::function<void (bool)> onShelfToggled;
    std::function<void (int)> onScopeModeChanged;

    GLuint buttonsOnTexture = 0;
    juce::Image buttonsOnImage;
    juce::Rectangle<float> viewButtonPanel;
    std::array<juce::Rectangle<float>, GridView::numPanelButtons> viewButtons {};
    int pressedViewButton = -1;
    GLuint buttonsHalfTexture = 0;
    juce::Image buttonsHalfImage;
    // The group buttons' lit face: the ON panel's picture carries the view buttons' icons.
    GLuint groupButtonsOnTexture = 0;
    juce::Image groupButtonsOnImage;
    juce::Rectangle<float> groupButtonPanel;
    std::array<juce::Rectangle<float>, GridView::numPanelButtons> groupButtons {};
    int pressedGroupButton = -1;
    int soloGroup = -1; // "groupSoloIndex"; -1 none
    int shownGroup = 4; // group page on the GRID page, 4 = Morph

    int hoverKind = GridView::noHover;
    int hoverIndex = -1;
    bool labelVisible = false;
    juce::Point<float> labelAnchor;
    juce::String labelText;
    bool labelPending = false;
    bool tooltipsEnabled = true;

    GLuint falloffTexture = 0;
    int falloffTextureWidth = 0;
    int falloffTextureHeight = 0;
    juce::Image falloffImage;

    bool coverCrop = true;
    float viewScale = 1.0f;
    Nuvex::EditorServices* owner = nullptr; // the editor; without one, presses and the wheel do nothing
    juce::AudioProcessorValueTreeState* parameters = nullptr; // what the wheel writes, set with the owner
    int scopeMode = 0; // 0 oscilloscope, 1 vectorscope, 2 none
    bool showContours = true;
    bool showPoints = true;
    bool reactiveLevelsWanted = false;
    float reactiveLevels[numGroups] {};

    GLVectorScopeRenderer vectorScope;
    GLOscilloscopeRenderer oscilloscope;

    int draggedKnob = -1;
    juce::Point<float> knobPressPosition;
    float knobStartValue = 0.0f;
    bool blendDragging = false;
    bool shiftPressPending = false;
    int knobJustReleased = -1;

    /** The last press on a knob or a node, for double clicks. */
    using PressMemory = GridView::PressRecord;
    PressMemory lastKnobPress;
    PressMemory lastNodePress;

    std::function<void (int)> onGroupNodeDoubleClickedInGrid;
    std::function<void (int, juce::Point<int>)> onGroupNodeRightClicked; // position in the owner's coordinates

    /** Test hooks, run with the view's context current: at the start of context closing. */
    struct TestHooks
    {
        std::function<void()> contextClosing;
        /** At the end of each frame, with the frame's target still bound (for read-back). */
        std::function<void()> frameRendered;
    };
    TestHooks testHooks;

private:
    void requestFrame();
    juce::int64 nowMs() const;
    void releaseViewButton (int button);
    /** The (kind, index) of the item under a point, as the hover label names them. */
    std::pair<int, int> hoveredItemAt (juce::Point<float> point) const;
    void showHoverLabelIfDue (int kind, int index);
    juce::Point<float> lastPointerPosition; // the last hover position, for the label
    /** A panel as the hit tests take it, with the ON picture's current size. */
    GridView::ButtonPanel buttonPanel (juce::Rectangle<float> panel, const std::array<juce::Rectangle<float>, GridView::numPanelButtons>& buttons) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NanoVGVectorScopeComponent)
};
