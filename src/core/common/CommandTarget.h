#pragma once

#include <QString>

// What a command line can ask of the running program: the scanner, the
// extraction queue and the main window stand behind it.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;

    virtual void AddScan(const QString &folder) = 0;
    virtual void AddExtraction(
        const QString &archive, const QString &destination, int presetResult, bool autoSave)
        = 0;
    // Raises the window; never shows a hidden one. Does nothing headless.
    virtual void BringToFront() = 0;
};
