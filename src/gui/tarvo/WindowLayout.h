#pragma once

#include <QString>

class QMainWindow;

// A main window's layout between runs: its docks and toolbars, position,
// size and maximised state, kept in one group of the settings file beside
// the settings, which it leaves alone.
class WindowLayout final
{
public:
    explicit WindowLayout(QString settingsFile);

    void save(const QMainWindow &window) const;
    // False when no geometry was stored, as on the first start.
    bool restore(QMainWindow &window) const;

private:
    QString m_settingsFile;
};
