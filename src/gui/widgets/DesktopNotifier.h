#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Sends short notices to the desktop's notification service. The call is
// asynchronous: a desktop without the service, or a slow one, never holds
// up the window, and a notice that cannot be shown is dropped quietly
// because the window shows the same news itself.
class DesktopNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifier)

public:
    // appName is the program's name as the desktop lists it; iconName a
    // theme icon.
    DesktopNotifier(QString appName, QString iconName, QObject *parent = nullptr);
    // Tests hand in a private bus.
    DesktopNotifier(
        QString appName, QString iconName, QDBusConnection bus, QObject *parent = nullptr);

    // The body is shown as plain text: servers that read markup get it
    // escaped, so a file name can never format or link anything.
    void notify(const QString &summary, const QString &body);

Q_SIGNALS:
    // When the service has answered; false when there is none or it refused.
    void answered(bool shown);

private:
    QString m_appName;
    QString m_iconName;
    QDBusConnection m_bus;
};
