#include "tarvo/WindowLayout.h"

#include <QMainWindow>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// Opaque blobs of Qt's own, so no settings key of ours describes them.
const QString StateKey = u"Layout/State"_s;
const QString GeometryKey = u"Layout/Geometry"_s;

} // namespace

WindowLayout::WindowLayout(QString settingsFile)
    : m_settingsFile(std::move(settingsFile))
{ }

void WindowLayout::save(const QMainWindow &window) const
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(StateKey, window.saveState());
    settings.setValue(GeometryKey, window.saveGeometry());
    settings.sync();
}

bool WindowLayout::restore(QMainWindow &window) const
{
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    window.restoreState(settings.value(StateKey).toByteArray());
    return window.restoreGeometry(settings.value(GeometryKey).toByteArray());
}
