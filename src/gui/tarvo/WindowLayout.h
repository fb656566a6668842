#pragma once

#include <QString>

class QMainWindow;
class SettingsStore;

// A main window's layout between runs. Its place, size and maximised state
// are settings of their own, as other tools and older files know them; the
// docks and toolbars are Qt's own blob in the `Layout` group beside them.
class WindowLayout final
{
public:
    explicit WindowLayout(const SettingsStore &settings);

    void save(const QMainWindow &window) const;
    // The docks and toolbars; false when none were stored, as on the first
    // start.
    bool restoreDocks(QMainWindow &window) const;
    // Shows the window at its stored place and size, or maximised when
    // nothing usable is stored or it was maximised.
    void showPlaced(QMainWindow &window) const;

private:
    const SettingsStore &m_settings;
};
