/*
 * Pure arithmetic for the editor's three layout modes. It chooses a mode on open from the stored
 * mode and the display, and decides which remembered sizes are reused on open or written back. It
 * also maps sizes to a scale and places the tab bar and shelf in design units. Every function
 * works only on its arguments.
 */
#include "editor/EditorLayout.h"

#include <cmath>

namespace EditorLayout
{
namespace
{
    // 5/9, about 0.5556, the aspect of the 500 x 900 tall default.
    constexpr float tallAspect = 500.0f / 900.0f;

    bool withinLimits (int width, int height) noexcept
    {
        return width >= minWidth && width <= maxWidth && height >= minHeight && height <= maxHeight;
    }

    float aspectOf (int width, int height) noexcept
    {
        // A height of 0 or below gives aspect 0, which is never within tolerance of any mode's
        // aspect (the smallest is 0.5556), so such sizes are always rejected.
        return height > 0 ? (float) width / (float) height : 0.0f;
    }
} // namespace

bool isValidMode (int mode) noexcept
{
    return mode >= square && mode <= wide;
}

int clampMode (int mode) noexcept
{
    // For example, -3 becomes square and 7 becomes wide.
    return mode < square ? square : (mode > wide ? wide : mode);
}

float aspectFor (int mode) noexcept
{
    switch (mode)
    {
        case tall:
            return tallAspect;
        case wide:
            return 2.0f;
        default:
            return 1.0f;
    }
}

juce::Point<int> defaultSizeFor (int mode) noexcept
{
    switch (mode)
    {
        case tall:
            return { 500, 900 };
        case wide:
            return { 1600, 800 };
        default:
            return { 800, 800 };
    }
}

int nextMode (int mode) noexcept
{
    switch (mode)
    {
        case square:
            return tall;
        case tall:
            return wide;
        default:
            return square;
    }
}

int modeForDisplay (std::optional<juce::Rectangle<int>> userArea) noexcept
{
    if (! userArea.has_value())
        return wide;
    const auto w = userArea->getWidth();
    const auto h = userArea->getHeight();
    // Tall is tested first, so a 1700 x 1600 area gives tall, not wide.
    if (h >= 1540 && w >= 800)
        return tall;
    if (w >= 1600 && h >= 900)
        return wide;
    return square;
}

bool modeFitsDisplay (int mode, juce::Rectangle<int> userArea) noexcept
{
    const auto w = userArea.getWidth();
    const auto h = userArea.getHeight();
    switch (mode)
    {
        case square:
            return w >= 800 && h >= 900;
        case tall:
            return h >= 1540 && w >= 800;
        case wide:
            return w >= 1600 && h >= 900;
        default:
            return false;
    }
}

OpenMode chooseOpenMode (int storedMode, bool layoutChosen, std::optional<juce::Rectangle<int>> userArea) noexcept
{
    OpenMode result;
    if (isValidMode (storedMode))
        result.mode = storedMode;

    // On the first open the display alone decides, and the processor stores the mode and marks it
    // chosen.
    if (! layoutChosen)
    {
        result.mode = modeForDisplay (userArea);
        result.storeInProcessor = true;
        result.markChosen = true;
    }
    else if (userArea.has_value() && ! modeFitsDisplay (result.mode, *userArea))
    {
        result.mode = modeForDisplay (userArea);
        result.storeInProcessor = true;
    }
    return result;
}

bool isRememberedSizeUsable (int width, int height, int mode) noexcept
{
    // For example, 800 x 1440 is usable in tall (aspect difference 0) but not in square
    // (difference 0.444).
    return withinLimits (width, height) && std::abs (aspectOf (width, height) - aspectFor (mode)) < openAspectTolerance;
}

juce::Point<int> firstSizeRequest (int rememberedWidth, int rememberedHeight, int mode) noexcept
{
    if (isRememberedSizeUsable (rememberedWidth, rememberedHeight, mode))
        return { rememberedWidth, rememberedHeight };
    return defaultSizeFor (mode);
}

juce::Point<int> secondSizeRequest (int rememberedWidth, int rememberedHeight, int mode) noexcept
{
    if (isRememberedSizeUsable (rememberedWidth, rememberedHeight, mode))
        return { rememberedWidth, rememberedHeight };
    // Falls back to the tall default whatever the mode is.
    return defaultSizeFor (tall);
}

bool deferredSizeApplies (int rememberedWidth, int rememberedHeight, juce::Point<int> currentSize) noexcept
{
    // Always compares with the tall aspect, so a remembered 1600 x 800 size never passes here.
    return withinLimits (rememberedWidth, rememberedHeight)
           && std::abs (aspectOf (rememberedWidth, rememberedHeight) - tallAspect) < openAspectTolerance
           && juce::Point<int> (rememberedWidth, rememberedHeight) != currentSize;
}

bool shouldRememberSize (int width, int height, int mode) noexcept
{
    // There is no upper limit, and the tolerance is wider than on open. For example, 850 x 800 in
    // square (aspect 1.0625) is remembered but not reused on open.
    return width >= minWidth && height >= minHeight
           && std::abs (aspectOf (width, height) - aspectFor (mode)) < rememberAspectTolerance;
}

float uiScaleFor (int width, int height, int mode) noexcept
{
    // For example, 1600 x 800 wide gives 1.0 and 400 x 720 tall gives 0.5.
    return (float) (mode == wide ? height : width) / designWidth;
}

juce::Point<int> sizeForLayoutScale (int mode, float sizeInPixels) noexcept
{
    // For example, 200 pixels clamps to 0.4, so tall gives 320 x 576. The casts truncate.
    const auto s = juce::jlimit (0.4f, 1.0f, sizeInPixels / designWidth);
    switch (mode)
    {
        case tall:
            return { (int) (800.0f * s), (int) (1440.0f * s) };
        case wide:
            return { (int) (1600.0f * s), (int) (800.0f * s) };
        default:
            return { (int) (800.0f * s), (int) (800.0f * s) };
    }
}

float layoutCycleSize (int oldMode, int width, int height) noexcept
{
    // Leaving wide uses the height, because 800 design units span the wide layout's height.
    return (float) (oldMode == wide ? height : width);
}

ShelfPlacement shelfPlacementFor (int mode) noexcept
{
    ShelfPlacement placement;
    if (mode == tall)
    {
        placement.visible = true;
        // The tab bar ends at y 888, where the shelf starts. The shelf ends at 1408, inside the
        // 1440-high tall frame.
        placement.tabBar = { 0.0f, 825.0f, 800.0f, 63.0f };
        placement.shelf = { 0.0f, 888.0f, 800.0f, 520.0f };
    }
    else if (mode == wide)
    {
        placement.visible = true;
        // Wide puts both in the right half from x 800. The tab bar spans y 45 to 108, where the
        // shelf begins.
        placement.tabBar = { 800.0f, 45.0f, 800.0f, 63.0f };
        placement.shelf = { 800.0f, 108.0f, 800.0f, 659.0f };
    }
    // Square and any invalid mode return the default: not visible, with empty rectangles.
    return placement;
}
} // namespace EditorLayout
