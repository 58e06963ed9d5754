#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The arithmetic of the editor's layout modes and sizes: which mode and size an editor opens
    with, which sizes are remembered, the scale of a size and where the tab bar and shelf go.
    Pure functions; the editor applies them. */
namespace EditorLayout
{
enum Mode
{
    square = 0,
    tall = 1,
    wide = 2
};

constexpr int minWidth = 320;
constexpr int minHeight = 320;
constexpr int maxWidth = 1600;
constexpr int maxHeight = 1440;
/** Design units of the frame every layout coordinate is given in. */
constexpr float designWidth = 800.0f;
/** A remembered size this far off the mode's aspect is not used on open... */
constexpr float openAspectTolerance = 0.05f;
/** ...and a laid-out size this far off is not remembered. */
constexpr float rememberAspectTolerance = 0.1f;

bool isValidMode (int mode) noexcept;
/** Negative modes as square, above 2 as wide. */
int clampMode (int mode) noexcept;
/** Width / height: 1, 0.5555556 (5/9), 2; 1 for other modes. */
float aspectFor (int mode) noexcept;
/** 800 x 800, 500 x 900, 1600 x 800 (square for other modes). */
juce::Point<int> defaultSizeFor (int mode) noexcept;
/** square -> tall -> wide -> square. */
int nextMode (int mode) noexcept;

/** The mode a display's user area suits best: tall for a high one, wide for a broad one,
    square otherwise; wide without a display. */
int modeForDisplay (std::optional<juce::Rectangle<int>> userArea) noexcept;
/** Whether a mode fits into a display's user area (a square editor needs 800 x 900). */
bool modeFitsDisplay (int mode, juce::Rectangle<int> userArea) noexcept;

struct OpenMode
{
    int mode = tall;
    bool storeInProcessor = false; // the chosen mode replaces the processor's stored one
    bool markChosen = false; // set the processor's layout-chosen flag
};

/** The mode an editor opens in, from the processor's stored mode, its layout-chosen flag and the
    main display's user area (none without a display). A stored mode outside 0..2 is ignored and
    the editor's own default (tall) stays. */
OpenMode chooseOpenMode (int storedMode, bool layoutChosen, std::optional<juce::Rectangle<int>> userArea) noexcept;

/** Whether a remembered size can be used on open in a mode: within the limits and within 0.05 of
    the mode's aspect (a height of 0 or below counts as aspect 0). */
bool isRememberedSizeUsable (int width, int height, int mode) noexcept;
/** The first size request of the constructor: the remembered size if usable, else the default. */
juce::Point<int> firstSizeRequest (int rememberedWidth, int rememberedHeight, int mode) noexcept;
/** The second request at the end of construction: the remembered size if usable, else 500 x 900
    whatever the mode (the constrainer then makes a square editor 900 x 900). */
juce::Point<int> secondSizeRequest (int rememberedWidth, int rememberedHeight, int mode) noexcept;
/** Whether the check 100 ms after opening re-applies the remembered size: within the limits, a
    tall aspect (whatever the mode) and different from the current size. */
bool deferredSizeApplies (int rememberedWidth, int rememberedHeight, juce::Point<int> currentSize) noexcept;

/** Whether a laid-out size is written back into the processor: at least 320 x 320 and within
    0.1 of the mode's aspect. */
bool shouldRememberSize (int width, int height, int mode) noexcept;
/** Pixels per design unit: height / 800 in the wide layout, width / 800 otherwise. */
float uiScaleFor (int width, int height, int mode) noexcept;
/** The size setLayoutScale gives: the mode's design size (800 x 800, 800 x 1440, 1600 x 800)
    times clamp(sizeInPixels / 800, 0.4, 1), truncated. */
juce::Point<int> sizeForLayoutScale (int mode, float sizeInPixels) noexcept;
/** The size the layout cycle passes to setLayoutScale: the old width, or the old height when
    leaving the wide layout. */
float layoutCycleSize (int oldMode, int width, int height) noexcept;

/** Where the tab bar and the shelf go, as design-unit rectangles (x, y, w, h); empty in the
    square layout, where both are hidden. */
struct ShelfPlacement
{
    bool visible = false;
    juce::Rectangle<float> tabBar;
    juce::Rectangle<float> shelf;
};
ShelfPlacement shelfPlacementFor (int mode) noexcept;

/** Design units of the tab strip inside the tab bar. */
constexpr float tabStripWidth = 710.0f;
constexpr float tabStripOffset = 45.0f;
constexpr float tabStripHeight = 48.0f;
} // namespace EditorLayout
