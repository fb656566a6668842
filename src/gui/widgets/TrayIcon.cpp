#include "widgets/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

TrayIcon::TrayIcon(
    QWidget &window, QIcon icon, QString toolTip, QMenu &menu, QAction &defaultAction)
    : QObject(&window)
    , m_window(window)
    , m_image(std::move(icon))
    , m_toolTip(std::move(toolTip))
    , m_menu(menu)
    , m_defaultAction(defaultAction)
    , m_available(&QSystemTrayIcon::isSystemTrayAvailable)
{
    m_menu.setDefaultAction(&m_defaultAction);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setAvailability(Availability availability)
{
    m_available = std::move(availability);
}

bool TrayIcon::minimizeToTray()
{
    // An icon can exist without a tray to show it in: only the desktop's
    // answer tells whether a hidden window could come back.
    if (!m_available()) {
        m_window.showMinimized();
        return false;
    }
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(m_image, this);
        m_icon->setObjectName(QStringLiteral("trayIcon"));
        m_icon->setToolTip(m_toolTip);
        m_icon->setContextMenu(&m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onActivated(reason); });
        m_icon->show();
    }
    m_window.hide();
    return true;
}

void TrayIcon::restore()
{
    if (!m_icon)
        return;
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
    // Restoring may run from the icon's own signal: it goes once that returns.
    m_icon->hide();
    m_icon->deleteLater();
    m_icon = nullptr;
}

bool TrayIcon::exists() const
{
    return m_icon != nullptr;
}

void TrayIcon::showMessage(const QString &title, const QString &text, int timeoutMs)
{
    if (!m_icon)
        return;
    m_icon->showMessage(title, text, QSystemTrayIcon::NoIcon, timeoutMs);
    Q_EMIT messageShown(title, text);
}

// A double click arrives as a click followed by a double click: the click
// alone runs the default entry, so it runs once.
void TrayIcon::onActivated(int reason)
{
    if (reason == QSystemTrayIcon::Trigger && m_defaultAction.isEnabled())
        m_defaultAction.trigger();
}
