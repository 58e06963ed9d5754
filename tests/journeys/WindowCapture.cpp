/*
 * Reads a showing component's native X11 window back from the display server into an RGB
 * juce::Image, one pixel at a time, on a separate display connection that is opened and closed per
 * call. Other platforms, a missing peer, an empty size or a failed X call give an invalid image.
 */
#include "journeys/WindowCapture.h"

#if JUCE_LINUX
    #include <X11/Xlib.h>
    #include <X11/Xutil.h>
#endif

namespace NuvexTest
{
juce::Image captureWindow (juce::Component& windowComponent)
{
#if JUCE_LINUX
    auto* peer = windowComponent.getPeer();
    if (peer == nullptr || windowComponent.getWidth() <= 0 || windowComponent.getHeight() <= 0)
        return {};

    // A connection of our own: JUCE's is private to its windowing code.
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    XWindowAttributes attributes {};
    juce::Image image;
    if (XGetWindowAttributes (display, window, &attributes) != 0)
    {
        // The grab is capped at four times the component's logical size on each axis, so a
        // 100-pixel-wide component reads at most 400 columns.
        const int width = juce::jmin (attributes.width, windowComponent.getWidth() * 4);
        const int height = juce::jmin (attributes.height, windowComponent.getHeight() * 4);
        if (auto* pixels = XGetImage (display, window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, width, height, false);
            const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto pixel = XGetPixel (pixels, x, y);
                    // Each channel is masked, then shifted down so its byte lands in 0–255.
                    out.setPixelColour (x, y, juce::Colour ((juce::uint8) ((pixel & pixels->red_mask) >> 16), (juce::uint8) ((pixel & pixels->green_mask) >> 8), (juce::uint8) (pixel & pixels->blue_mask)));
                }
            XDestroyImage (pixels);
        }
    }
    // This runs whether or not the attributes or image were read.
    XCloseDisplay (display);
    return image;
#else
    juce::ignoreUnused (windowComponent);
    return {};
#endif
}
} // namespace NuvexTest
