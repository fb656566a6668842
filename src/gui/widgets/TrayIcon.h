#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// A window's place in the desktop's notification area. The icon exists
// only while the window is hidden there; it is made on the first
// "minimise to tray" and goes when the window is shown again.
class TrayIcon final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    // Whether the desktop has a notification area now.
    using Availability = std::function<bool()>;

    // The menu stays the caller's; its default entry runs when the icon is
    // activated.
    TrayIcon(QWidget &window, QIcon icon, QString toolTip, QMenu &menu, QAction &defaultAction);
    ~TrayIcon() override;

    // Tests stand in for the desktop.
    void setAvailability(Availability availability);

    // Hides the window into the notification area. Where the desktop has
    // none the window is only minimised, since nothing could bring a hidden
    // one back, and false is returned.
    bool minimizeToTray();
    // Shows the window again and removes the icon.
    void restore();
    bool exists() const;
    // A balloon on the icon; nothing when there is no icon.
    void showMessage(const QString &title, const QString &text, int timeoutMs);

Q_SIGNALS:
    void messageShown(const QString &title, const QString &text);

private:
    void onActivated(int reason);

    QWidget &m_window;
    QIcon m_image;
    QString m_toolTip;
    QMenu &m_menu;
    QAction &m_defaultAction;
    Availability m_available;
    QPointer<QSystemTrayIcon> m_icon;
};
