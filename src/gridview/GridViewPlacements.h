#pragma once

#include <array>
#include <cstddef>

/** Where the grid view's two button panels, its knobs and their names sit. Plain numbers and no
    UI code: the editor lays its view out from them, and the picture generator draws the button
    sockets, icons and names of the backgrounds at the same places.

    Lengths are design units of the 800 x 800 view, which the backgrounds draw at one pixel a unit
    (in every layout the view shows them unscaled at uiScale 1), or pixels of the button picture,
    which the editor also lays out at one pixel a unit. */
namespace GridView
{
constexpr int numPanelButtons = 5;
constexpr int numKnobs = 6;

/** Button radius in pixels of the panel picture. */
constexpr float panelButtonRadius = 18.0f;

/** Button centres along the view panel's diagonal, pixels of the picture; the group panel is its
    mirror image. */
constexpr std::array<float, numPanelButtons> viewButtonCentres { 28.0f, 64.0f, 100.0f, 135.0f, 172.0f };

/** The view panel's top-left corner and the group panel's top-right corner. */
constexpr float viewPanelLeft = 515.0f;
constexpr float groupPanelRight = 285.0f;
constexpr float panelTop = 85.0f;

struct DesignPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

/** Centre of view button i (0..4) in design units, for a panel drawn at one unit a pixel. */
constexpr DesignPoint viewButtonCentre (int i)
{
    return { viewPanelLeft + viewButtonCentres[(std::size_t) i], panelTop + viewButtonCentres[(std::size_t) i] };
}

/** Centre of group button i (0..4, 4 = Morph): the mirror image of view button 4 - i, so the
    group panel's diagonal runs from group 1 at the bottom left up to Morph at the top right. */
constexpr DesignPoint groupButtonCentre (int i)
{
    const auto c = viewButtonCentres[(std::size_t) (numPanelButtons - 1 - i)];
    return { groupPanelRight - c, panelTop + c };
}

/** Where knob k sits: centre and side in design units. */
struct KnobPlacement
{
    float centreX;
    float centreY;
    float size;
};

constexpr std::array<KnobPlacement, numKnobs> knobPlacements { {
    { 117.5f, 117.5f, 185.0f },
    { 682.5f, 117.5f, 185.0f },
    { 117.5f, 682.5f, 185.0f },
    { 682.5f, 682.5f, 185.0f },
    { 192.5f, 610.0f, 340.0f },
    { 610.0f, 610.0f, 340.0f },
} };

/** What the knobs turn, as their hover labels and their names on the background say. */
constexpr std::array<const char*, numKnobs> knobNames { "Drive X", "Drive Y", "Bias", "Pan", "Saturation", "Mix" };

/** The corner knobs 0..3 are drawn and named; knobs 4 and 5 have no picture and no parameter. */
constexpr int numNamedKnobs = 4;

/** A knob's name is centred this far above (top knobs) or below (bottom knobs) the knob's
    centre: past the end of its arc, at the view's edge. Towards the grid's middle the button
    panels leave no room beside the top knobs. */
constexpr float knobNameOffset = 95.5f;

constexpr DesignPoint knobNameCentre (int k)
{
    const auto& knob = knobPlacements[(std::size_t) k];
    return { knob.centreX, knob.centreY + (knob.centreY < 400.0f ? -knobNameOffset : knobNameOffset) };
}

/** A group button's name is centred this far from the button's centre along both axes, towards
    the grid frame (down and to the right of the panel's diagonal). */
constexpr float groupNameOffset = 25.0f;

constexpr DesignPoint groupNameCentre (int i)
{
    const auto button = groupButtonCentre (i);
    return { button.x + groupNameOffset, button.y + groupNameOffset };
}

/** The short names beside the group buttons: groups 1 to 4 and Morph. */
constexpr std::array<const char*, numPanelButtons> groupButtonNames { "1", "2", "3", "4", "M" };

/** The names' font height, design units. */
constexpr float controlNameHeight = 20.0f;
} // namespace GridView
