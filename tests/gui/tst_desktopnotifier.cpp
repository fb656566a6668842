/*
 * Checks that desktop notifications reach a session-bus notification service as plain text, fail
 * quietly when there is no service or no bus, and are sent by both program windows.
 * FakeNotificationService claims the well-known notification name on a named connection of its own
 * and records each Notify call in its notices list. Each test starts the service, triggers the
 * code under test, and then waits for a recorded notice or for the notifier's answered signal.
 * Every service must be destroyed before withoutServiceFailsQuietly runs, because that test needs
 * the name to be unclaimed.
 */
#include "ManualTicker.h"
#include "RecordingLogSink.h"
#include "RecordingStarter.h"
#include "ScriptedPrompts.h"
#include "SilentPasswordProvider.h"
#include "TarvoHome.h"
#include "common/SettingsStore.h"
#include "engine/TarvoEngine.h"
#include "tarvo/CMainFrame.h"
#include "tarvo/MainWindowRelay.h"
#include "velmo/CWatcherDlg.h"
#include "watch/WatcherController.h"
#include "widgets/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The bus name the fake service claims in start and gives up in its destructor;
// withoutServiceFailsQuietly checks that nobody owns it before it notifies.
const QString ServiceName = u"org.freedesktop.Notifications"_s;

// Holds only the four Notify arguments the tests compare; Notify drops the other arguments when
// the call arrives.
struct Notice
{
    QString appName;
    QString icon;
    QString summary;
    QString body;
};

// Stands in for the desktop's notification service, on a connection of its
// own so every call really crosses the bus.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The connection name must match the one disconnected in the destructor, and Qt hands back the
    // same connection for a name already open, so two live instances would share one connection.
    FakeNotificationService()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fakeNotices"_s))
    { }

    // Gives up the name before closing the connection so that the next test starts with no owner;
    // withoutServiceFailsQuietly depends on that.
    ~FakeNotificationService() override
    {
        m_bus.unregisterService(ServiceName);
        QDBusConnection::disconnectFromBus(u"fakeNotices"_s);
    }

    // Exports only the Q_SCRIPTABLE slots at the standard object path, then claims the name; the
    // && means the name is requested only once the object is in place, and a failure of either
    // step returns false.
    bool start()
    {
        return m_bus.registerObject(u"/org/freedesktop/Notifications"_s, this,
                   QDBusConnection::ExportScriptableSlots)
            && m_bus.registerService(ServiceName);
    }

    // Filled in the order calls arrive; tests read it through QTRY_COMPARE because calls are
    // delivered from the event loop.
    QList<Notice> notices;

public Q_SLOTS:
    // Returns the count after appending as the notification id, so the first notice gets 1 and no
    // id is 0.
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &icon,
        const QString &summary, const QString &body, const QStringList &actions,
        const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replacesId)
        Q_UNUSED(actions)
        Q_UNUSED(hints)
        Q_UNUSED(timeout)
        notices.append({ appName, icon, summary, body });
        return uint(notices.size());
    }

private:
    QDBusConnection m_bus;
};

// Returns an unparented label named after its text; nothing here deletes it, so it goes straight
// into the window's pane list.
QLabel *pane(const QString &name)
{
    auto *label = new QLabel(name);
    label->setObjectName(name);
    return label;
}

} // namespace

class TestDesktopNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every case below needs a session bus, so the whole test case skips when none is reachable.
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run this test under dbus-run-session");
    }

    // Each row pairs the body passed to notify with the body the service must receive; the markup
    // row expects <, >, & and double quotes to arrive as entities.
    void deliversPlainText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << u"Extraction is finished, queue empty!"_s
                               << u"Extraction is finished, queue empty!"_s;
        // Servers that read markup must not format or link a file name.
        QTest::newRow("markup") << u"Set complete: <b>a</b> & <a href=\"x\">b</a>.sfv"_s
                                << u"Set complete: &lt;b&gt;a&lt;/b&gt; &amp; &lt;a "
                                   "href=&quot;x&quot;&gt;b&lt;/a&gt;.sfv"_s;
    }

    void deliversPlainText()
    {
        QFETCH(QString, body);
        QFETCH(QString, shown);
        FakeNotificationService service;
        QVERIFY(service.start());
        DesktopNotifier notifier(u"Tarvo"_s, u"tarvo"_s);
        // answered carries one bool: true once the service has replied to Notify.
        QSignalSpy answered(&notifier, &DesktopNotifier::answered);

        notifier.notify(u"Tarvo"_s, body);

        // The reply comes asynchronously, so the test waits for it before looking at notices.
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(answered.at(0).at(0).toBool(), true);
        QCOMPARE(service.notices.size(), 1);
        const Notice &notice = service.notices.first();
        QCOMPARE(notice.appName, u"Tarvo"_s);
        QCOMPARE(notice.icon, u"tarvo"_s);
        QCOMPARE(notice.summary, u"Tarvo"_s);
        QCOMPARE(notice.body, shown);
    }

    void withoutServiceFailsQuietly()
    {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(ServiceName));
        DesktopNotifier notifier(u"Velmo"_s, u"velmo"_s);
        QSignalSpy answered(&notifier, &DesktopNotifier::answered);

        notifier.notify(u"Velmo"_s, u"Set complete: a.sfv"_s);
        // The call does not wait for the bus: the answer comes later.
        QCOMPARE(answered.size(), 0);

        // The false answer comes through the event loop once the bus reports that the name has no
        // owner.
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(answered.at(0).at(0).toBool(), false);
    }

    void withoutBusFailsQuietly()
    {
        // A QDBusConnection built from a name that was never opened is not connected; unlike the
        // no-service case, answered is expected before notify returns.
        DesktopNotifier notifier(u"Velmo"_s, u"velmo"_s, QDBusConnection(u"noSuchBus"_s));
        QSignalSpy answered(&notifier, &DesktopNotifier::answered);

        notifier.notify(u"Velmo"_s, u"Set complete: a.sfv"_s);

        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.at(0).at(0).toBool(), false);
    }

    // With the engine started in a freshly reset home, the main window's Flash must post the
    // empty-queue notice.
    void tarvoWindowTellsTheQueueIsEmpty()
    {
        TarvoHome home;
        QVERIFY(home.reset());
        home.enter();
        FakeNotificationService service;
        QVERIFY(service.start());
        RecordingLogSink log;
        ScriptedPrompts prompts;
        SilentPasswordProvider passwords;
        MainWindowRelay relay;
        TarvoEngine engine { {} };
        QVERIFY(!engine.becomeFirst());
        engine.attach({ log, prompts, &passwords, relay, TarvoEngine::Finds::ToFoundList });
        engine.start();
        {
            // The window lives only inside this block and is destroyed before engine.finish; the
            // recorded notices outlive it and are checked afterwards.
            CMainFrame window(engine, log, prompts,
                CMainFrame::Panes { pane(u"scan"_s), pane(u"found"_s), pane(u"browser"_s),
                    pane(u"log"_s), pane(u"extraction"_s) });

            window.Flash();

            QTRY_COMPARE(service.notices.size(), 1);
        }
        engine.finish(false);
        QCOMPARE(service.notices.first().appName, u"Tarvo"_s);
        QCOMPARE(service.notices.first().body, u"Extraction is finished, queue empty!"_s);
    }

    // Emitting the controller's setComplete signal directly drives the watcher window; the notice
    // body carries only the file name of the first path, here show.sfv.
    void velmoWindowTellsOfACompleteSet()
    {
        FakeNotificationService service;
        QVERIFY(service.start());
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath(u"Tarvo.conf"_s));
        RecordingStarter starter;
        WatcherController controller(WatcherController::Services { settings, starter,
                                         dir.filePath(u"dirs.cfg"_s), dir.filePath(u"bin"_s) },
            std::make_unique<ManualTicker>());
        ScriptedPrompts prompts;
        CWatcherDlg window(controller, settings, prompts);

        Q_EMIT controller.setComplete(
            dir.filePath(u"in/show.sfv"_s), dir.filePath(u"in/show.part01.rar"_s));

        QTRY_COMPARE(service.notices.size(), 1);
        QCOMPARE(service.notices.first().appName, u"Velmo"_s);
        QCOMPARE(service.notices.first().body, u"Set complete: show.sfv"_s);
        // Stops the controller while the settings store and temporary directory it was given still
        // exist.
        controller.stop();
    }
};

QTEST_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
