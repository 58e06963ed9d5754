#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace NuvexTest
{
/** Writes the picture a test shows as <screenshot folder>/<name>.png; name it after the test and
    the case. Returns false when it could not be written. */
inline bool writeScreenshot (const juce::Image& image, const juce::String& name)
{
    const char* folderPath = std::getenv ("NUVEX_SCREENSHOT_DIR");
    if (folderPath == nullptr || *folderPath == 0 || ! image.isValid())
        return false;

    const juce::File folder (juce::String::fromUTF8 (folderPath));
    if (! folder.createDirectory())
        return false;

    const auto file = folder.getChildFile (juce::File::createLegalFileName (name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

/** The component drawn into an image of its own size, at scale 1. */
inline juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** The pixel's colour; transparent black outside the image. */
inline juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    if (! image.isValid() || ! image.getBounds().contains (x, y))
        return juce::Colours::transparentBlack;
    return image.getPixelAt (x, y);
}

/** Perceived brightness 0..1 of a colour, its alpha applied (over black). */
inline float brightnessOf (juce::Colour colour)
{
    return colour.getPerceivedBrightness() * colour.getFloatAlpha();
}
} // namespace NuvexTest
