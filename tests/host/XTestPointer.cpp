/*
 * Drives the X display's real pointer through the XTest extension. The constructor opens the
 * default display and keeps it only when the extension answers. The move and button calls do
 * nothing without that connection. Each faked event is flushed with XSync, so the server has it
 * before the call returns. Off Linux every call does nothing and isAvailable reports false.
 */
#include "host/XTestPointer.h"

#if JUCE_LINUX
    #include <X11/Xlib.h>
    #include <X11/extensions/XTest.h>
#endif

struct XTestPointer::Connection
{
#if JUCE_LINUX
    Display* display = nullptr;
#endif
};

XTestPointer::XTestPointer()
    : connection (std::make_unique<Connection>())
{
#if JUCE_LINUX
    connection->display = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (connection->display != nullptr
        && ! XTestQueryExtension (connection->display, &eventBase, &errorBase, &major, &minor))
    {
        // Without XTest the connection is dropped here, so isAvailable reports false and the
        // destructor does not close it again.
        XCloseDisplay (connection->display);
        connection->display = nullptr;
    }
#endif
}

XTestPointer::~XTestPointer()
{
#if JUCE_LINUX
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
#endif
}

bool XTestPointer::isAvailable() const noexcept
{
#if JUCE_LINUX
    return connection->display != nullptr;
#else
    return false;
#endif
}

void XTestPointer::moveTo (juce::Point<int> screenPosition)
{
#if JUCE_LINUX
    if (connection->display == nullptr)
        return;
    // Screen -1 asks XTest for the pointer's current screen.
    XTestFakeMotionEvent (connection->display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XSync (connection->display, False);
#else
    juce::ignoreUnused (screenPosition);
#endif
}

void XTestPointer::press() { setLeftButton (true); }

void XTestPointer::release() { setLeftButton (false); }

void XTestPointer::setLeftButton (bool down)
{
#if JUCE_LINUX
    if (connection->display == nullptr)
        return;
    // Button 1 is the left button.
    XTestFakeButtonEvent (connection->display, 1, down ? True : False, CurrentTime);
    XSync (connection->display, False);
#else
    juce::ignoreUnused (down);
#endif
}
