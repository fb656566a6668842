#pragma once

// What the core asks of the main window: the queue when its list is worked
// off, a later start's command line. Headless there is no window and each
// does nothing.
class MainWindowSignals
{
public:
    virtual ~MainWindowSignals() = default;
    // Flash the window and show the "queue empty" balloon.
    virtual void Flash() = 0;
    // Show the window and bring it forward.
    virtual void ToFront() = 0;
    // Raises the window; never shows a hidden one.
    virtual void Raise() = 0;
};
