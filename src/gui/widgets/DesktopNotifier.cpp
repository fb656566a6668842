/*
 * Sends notices to the freedesktop notification service by calling Notify on the given D-Bus
 * connection, or on the session bus by default, and reports the outcome through answered.
 */
#include "widgets/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// The service expires the notice after its own default time.
constexpr int ServerDefaultTimeout = -1;

} // namespace

DesktopNotifier::DesktopNotifier(QString appName, QString iconName, QObject *parent)
    : DesktopNotifier(
        std::move(appName), std::move(iconName), QDBusConnection::sessionBus(), parent)
{ }

DesktopNotifier::DesktopNotifier(
    QString appName, QString iconName, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_appName(std::move(appName))
    , m_iconName(std::move(iconName))
    , m_bus(std::move(bus))
{ }

void DesktopNotifier::notify(const QString &summary, const QString &body)
{
    // Without a connection, answered(false) is emitted at once, before notify returns.
    if (!m_bus.isConnected()) {
        Q_EMIT answered(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
        u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s, u"Notify"_s);
    // The arguments follow the Notify call's order: app name, 0 so the notice replaces none, icon,
    // summary, escaped body, no actions, no hints, and the timeout.
    call << m_appName << 0u << m_iconName << summary << body.toHtmlEscaped() << QStringList()
         << QVariantMap() << ServerDefaultTimeout;
    // The watcher is a child of the notifier, so it goes with it if no reply ever arrives.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            // An error reply, such as no service or a refusal, gives false.
            Q_EMIT answered(!done->isError());
        });
}
