#include "tarvo/WindowLayout.h"

#include "common/Settings.h"
#include "common/SettingsStore.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// An opaque blob of Qt's own, so no settings key of ours describes it.
const QString DocksKey = u"Layout/State"_s;

} // namespace

WindowLayout::WindowLayout(const SettingsStore &settings)
    : m_settings(settings)
{ }

void WindowLayout::save(const QMainWindow &window) const
{
    {
        QSettings settings(m_settings.filePath(), QSettings::IniFormat);
        settings.setValue(DocksKey, window.saveState());
    }
    // The place and size it has when it is not maximised; the place is the
    // frame's, so the title bar comes back on screen too.
    const QRect placed = window.isMaximized() || window.isMinimized() || window.isFullScreen()
        ? window.normalGeometry()
        : window.geometry();
    const QPoint frame = window.geometry().topLeft() - window.frameGeometry().topLeft();
    Settings::ScreenX.write(m_settings, placed.x() - frame.x());
    Settings::ScreenY.write(m_settings, placed.y() - frame.y());
    Settings::ScreenCX.write(m_settings, placed.width());
    Settings::ScreenCY.write(m_settings, placed.height());
    Settings::ScreenMaximized.write(m_settings, window.isMaximized() ? 1 : 0);
}

bool WindowLayout::restoreDocks(QMainWindow &window) const
{
    const QSettings settings(m_settings.filePath(), QSettings::IniFormat);
    return window.restoreState(settings.value(DocksKey).toByteArray());
}

void WindowLayout::showPlaced(QMainWindow &window) const
{
    const int width = Settings::ScreenCX.read(m_settings);
    const int x = Settings::ScreenX.read(m_settings);
    if (width == -1 || x == -1) {
        window.showMaximized();
        return;
    }
    const int height = Settings::ScreenCY.read(m_settings);
    const int y = Settings::ScreenY.read(m_settings);
    // A place no screen shows any more (or a size too small to see) would
    // hide the window for good: it opens maximised instead.
    const QRect placed(x, y, width, height);
    if (width < 100 || height < 100 || QGuiApplication::screenAt(placed.center()) == nullptr) {
        window.showMaximized();
        return;
    }
    window.resize(placed.size());
    window.move(placed.topLeft());
    if (Settings::ScreenMaximized.read(m_settings) == 1)
        window.showMaximized();
    else
        window.showNormal();
}
