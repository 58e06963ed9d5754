/*
 * The message-thread side of the grid view: setters and layout calls store values in the
 * component's fields and then ask the context for a single frame, and the GL callbacks read those
 * fields when they draw. Background and knob-strip pictures are decoded here and only marked for
 * upload. The context is configured in the constructor, attached on first visibility and detached
 * before any member is destroyed. syncRendererState copies group and cursor state into both scope
 * renderers, which otherwise keep their earlier copies.
 */
#include "gridview/NanoVGVectorScopeComponent.h"

#include <BinaryData.h>

#include <limits>

NanoVGVectorScopeComponent::NanoVGVectorScopeComponent()
{
    openGLContext.setRenderer (this);
    openGLContext.setContinuousRepainting (false); // one frame per triggerRepaint
    openGLContext.setComponentPaintingEnabled (true); // also makes JUCE hold the message lock for each frame
    openGLContext.setMultisamplingEnabled (true);
    openGLContext.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    // 8-bit colour and alpha, a 24-bit depth buffer and 8 stencil bits; the frame mask pass draws
    // only into the stencil.
    juce::OpenGLPixelFormat pixelFormat (8, 8, 24, 8);
    pixelFormat.multisamplingLevel = 4;
    openGLContext.setPixelFormat (pixelFormat);

    setOpaque (false);

    // The cache keeps the decoded mask for the next editor opened soon after this one.
    falloffImage = juce::ImageCache::getFromMemory (BinaryData::Falloff_png, BinaryData::Falloff_pngSize);
}

NanoVGVectorScopeComponent::~NanoVGVectorScopeComponent()
{
    // First of all: the context's closing callback uses the renderers and textures, which the
    // member destructors would otherwise free before the context's own destructor detaches.
    openGLContext.detach();
}

int& NanoVGVectorScopeComponent::scopeDisplayMode()
{
    // A function-local static shared by every instance, so a newly opened editor starts in the
    // mode chosen last.
    static int mode = 0;
    return mode;
}

void NanoVGVectorScopeComponent::visibilityChanged()
{
    // Attached once; JUCE's attachment itself follows later hiding and showing.
    if (isVisible() && ! contextAttached)
    {
        openGLContext.attachTo (*this);
        contextAttached = true;
    }
}

void NanoVGVectorScopeComponent::tabChanged (int, int newTab)
{
    activeTab = newTab;
    setActiveTab (newTab);
    vectorScope.idwEnabled = true;
    oscilloscope.idwEnabled = true;
    syncRendererState();
}

void NanoVGVectorScopeComponent::setBackgroundImage (juce::Image image)
{
    // The pending flag is raised even when the same image is passed again, so that call still
    // forces a fresh upload on the GL thread.
    if (image != backgroundImage)
        backgroundImage = image;
    backgroundUploadPending.exchange (true);
    requestFrame();
}

int NanoVGVectorScopeComponent::addTexture (const void* data, size_t size, int frameWidth, int frameHeight, const juce::String& name)
{
    // ImageCache takes an int size, so anything above INT_MAX (a 3 GB block, say) is refused
    // instead of being truncated.
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return -1;

    auto image = juce::ImageCache::getFromMemory (data, (int) size);
    if (! image.isValid())
        return -1;

    TextureSlot slot;
    slot.frameWidth = frameWidth;
    slot.frameHeight = frameHeight;
    slot.imageWidth = image.getWidth();
    slot.imageHeight = image.getHeight();
    slot.name = name;
    slot.image = image;
    textureSlots.push_back (std::move (slot));
    // The index of the slot just appended: the third successful call returns 2.
    return (int) textureSlots.size() - 1;
}

void NanoVGVectorScopeComponent::layoutViewButtons (float x, float y, float w, float h)
{
    // The ON picture's size scales the buttons; before that picture is loaded its size is 0 x 0.
    const auto panel = GridView::layoutViewButtons ({ x, y, w, h }, buttonsOnImage.getWidth(), buttonsOnImage.getHeight());
    viewButtonPanel = panel.panel;
    viewButtons = panel.buttons;
    requestFrame();
}

void NanoVGVectorScopeComponent::layoutGroupButtons (float x, float y, float w, float h)
{
    const auto panel = GridView::layoutGroupButtons ({ x, y, w, h }, buttonsOnImage.getWidth(), buttonsOnImage.getHeight());
    groupButtonPanel = panel.panel;
    groupButtons = panel.buttons;
    requestFrame();
}

void NanoVGVectorScopeComponent::layoutKnobs (float scale)
{
    // Unlike the button layouts, this asks for no frame, so the new knob positions appear with the
    // next repaint.
    GridView::layoutKnobs (knobs, scale);
}

void NanoVGVectorScopeComponent::attachKnob (int index, const juce::String& parameterID, juce::RangedAudioParameter* parameter)
{
    if (! juce::isPositiveAndBelow (index, numKnobs))
        return;

    auto& knob = knobs[(size_t) index];
    knob.parameterID = parameterID;
    knob.parameter = parameter;
    if (parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        knob.minimum = range.start;
        knob.maximum = range.end;
        // getValue is normalised 0..1, and convertFrom0to1 maps it into the plain range. For a
        // linear -24..24 range, 0.5 becomes 0.
        knob.value = parameter->convertFrom0to1 (parameter->getValue());
    }
    requestFrame();
}

void NanoVGVectorScopeComponent::setControlPointGetter (std::function<juce::Point<float>()> getter)
{
    controlPointGetter = std::move (getter);
}

void NanoVGVectorScopeComponent::setControlPointSetter (std::function<void (juce::Point<float>)> setter)
{
    controlPointSetter = std::move (setter);
}

void NanoVGVectorScopeComponent::setActiveTab (int tab)
{
    activeTab = tab;

    // The grid tab leaves the colour mode as it was. The groups tab uses the groups' own colours,
    // and every other tab uses the target colour.
    if (tab != TabManager::gridTab)
    {
        const auto wantsTargetColor = tab != TabManager::groupsTab;
        if (wantsTargetColor != useTargetColor)
        {
            useTargetColor = wantsTargetColor;
            requestFrame();
        }
        if (useTargetColor)
        {
            hueShiftEnabled = true;
            vectorscopeColor = blendColor;
        }
    }

    showGroupNodes = true;
    showBlendPoint = true;
    // Tabs not named here, the grid tab included, keep the control point's current visibility.
    if (tab == TabManager::groupsTab)
        showControlPoint = true;
    else if (tab == TabManager::globalTab || tab == TabManager::modTab || tab == TabManager::presetsTab)
        showControlPoint = false;
    requestFrame();
}

void NanoVGVectorScopeComponent::setSelectedGroup (int group)
{
    hueShiftEnabled = true;
    // Indices 0..3 (and anything negative) are single-group views. For 4 and above (morph), the
    // knobs switch to the target colour and the scope follows the blend colour.
    const auto oneGroup = group <= 3;
    useTargetColor = ! oneGroup;
    if (! oneGroup)
        vectorscopeColor = blendColor;

    // The node, cursor and control-point visibility changes only on the grid tab; other tabs set
    // it in setActiveTab.
    if (activeTab == TabManager::gridTab)
    {
        showControlPoint = oneGroup;
        showGroupNodes = true;
        showBlendPoint = true;
    }
    requestFrame();
}

void NanoVGVectorScopeComponent::syncRendererState()
{
    // Both renderers get the same copy, so a change of scope mode needs no new sync.
    for (GLScopeRenderer* renderer : { static_cast<GLScopeRenderer*> (&vectorScope), static_cast<GLScopeRenderer*> (&oscilloscope) })
    {
        for (size_t i = 0; i < (size_t) numGroups; ++i)
        {
            renderer->groupPositions[i] = groupPositions[i];
            renderer->groupColours[i] = groups[i].color;
            renderer->groupEnabled[i] = groups[i].enabled;
        }
        renderer->blendPosition = blendPoint; // the cursor itself, not its modulated copy
        renderer->blendColour = blendColor;
        renderer->blendEnabled = showBlendPoint;
    }
}

void NanoVGVectorScopeComponent::refreshModulatedControlPoint()
{
    // With no getter, the stored control point stays where it was.
    if (! controlPointGetter)
        return;
    const auto normalised = controlPointGetter();
    // The clamped index means a morph selection (4) writes group 3's point.
    controlPoints[(size_t) selectedGroupIndex()] = GridView::toDiamond (normalised.x, normalised.y);
}

int NanoVGVectorScopeComponent::hitTestViewButtons (float x, float y) const
{
    return GridView::hitTestViewButtons (buttonPanel (viewButtonPanel, viewButtons), { x, y });
}

int NanoVGVectorScopeComponent::hitTestGroupButtons (float x, float y) const
{
    return GridView::hitTestGroupButtons (buttonPanel (groupButtonPanel, groupButtons), { x, y });
}

bool NanoVGVectorScopeComponent::hitTestGroupNode (int node, juce::Point<float> p) const
{
    if (! juce::isPositiveAndBelow (node, numGroups))
        return false;
    return GridView::groupNodeContains (getFrame(), groups[(size_t) node], p);
}

bool NanoVGVectorScopeComponent::hitTestBlendPoint (juce::Point<float> p) const
{
    // A hidden cursor is never hit, whatever its geometry.
    return showBlendPoint && GridView::blendPointContains (getFrame(), blendPoint, p);
}

juce::String NanoVGVectorScopeComponent::getTooltipText (int kind, int index) const
{
    return GridView::tooltipText (kind, index);
}

GridView::Frame NanoVGVectorScopeComponent::getFrame() const
{
    // Built anew on each call from the owner's fields, so it always reflects the latest layout.
    return { frameCentre, frameSize, frameRotation, frameValid, viewScale };
}

int NanoVGVectorScopeComponent::selectedGroupIndex() const noexcept
{
    // Example: selectedGroup 4 gives 3, and -1 gives 0.
    return juce::jlimit (0, numGroups - 1, selectedGroup);
}

void NanoVGVectorScopeComponent::requestFrame()
{
    // Continuous repainting is off, so a change shows only after a call like this one.
    openGLContext.triggerRepaint();
}

GridView::ButtonPanel NanoVGVectorScopeComponent::buttonPanel (juce::Rectangle<float> panel, const std::array<juce::Rectangle<float>, GridView::numPanelButtons>& buttons) const
{
    // The hit tests get the ON picture's current size, so the buttons' hit areas follow the same
    // scale as their layout.
    const auto imageSize = GridView::panelImageSize (buttonsOnImage.getWidth(), buttonsOnImage.getHeight());
    return { panel, buttons, imageSize.x, imageSize.y };
}
