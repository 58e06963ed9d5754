#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The display's own pointer, moved and pressed through the XTest extension as a user's mouse
    would: the events reach whichever window is under it, also one another copy of JUCE made,
    which this program's juce::Desktop knows nothing of. X11 only. */
class XTestPointer
{
public:
    XTestPointer();
    ~XTestPointer();

    /** Whether the display answers and has the extension. */
    bool isAvailable() const noexcept;

    void moveTo (juce::Point<int> screenPosition);
    void press();
    void release();

private:
    void setLeftButton (bool down);

    struct Connection;
    std::unique_ptr<Connection> connection;
};
