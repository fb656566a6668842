#pragma once

// What the queue asks of the main window when its list is worked off.
// Headless there is no window and both do nothing.
class MainWindowSignals
{
public:
    virtual ~MainWindowSignals() = default;
    // Flash the window and show the "queue empty" balloon.
    virtual void Flash() = 0;
    // Show the window and bring it forward.
    virtual void ToFront() = 0;
};
