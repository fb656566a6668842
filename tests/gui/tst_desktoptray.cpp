/*
 * Checks on a real desktop tray that the minimize action hides the main window behind a tray icon,
 * and that the tray's show action brings the window back and removes the icon. main switches Qt to
 * the offscreen platform unless TARVO_XSESSION is set, and initTestCase skips on every platform
 * but xcb. Together these mean the test acts only inside the private X session and otherwise just
 * reports why it skips. The home is reset and entered once for the whole test case.
 */
#include "RecordingLogSink.h"
#include "ScriptedPrompts.h"
#include "TarvoHome.h"
#include "engine/TarvoEngine.h"
#include "tarvo/CMainFrame.h"
#include "tarvo/MainWindowRelay.h"
#include "widgets/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>

using namespace Qt::StringLiterals;

// The notification area of a real desktop: run inside scripts/xsession.sh.
class TestDesktopTray : public QObject
{
    Q_OBJECT

    TarvoHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            QSKIP("needs an X desktop with a tray: run it inside scripts/xsession.sh");
        QVERIFY(m_home.reset());
        m_home.enter();
    }

    void minimizeToTrayAndBack()
    {
        // The tray can register some time after the session starts, so availability is polled for
        // up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);

        RecordingLogSink log;
        ScriptedPrompts prompts;
        MainWindowRelay relay;
        TarvoEngine engine({});
        QVERIFY(!engine.becomeFirst());
        engine.attach({ log, prompts, nullptr, relay, TarvoEngine::Finds::ToFoundList });
        {
            CMainFrame window(engine, log, prompts,
                { new QLabel(u"scan"_s), new QLabel(u"found"_s), new QLabel(u"browser"_s),
                    new QLabel(u"log"_s), new QLabel(u"extraction"_s) });
            // The relay points at the window only while the window exists; it is cleared at the
            // end of the block, before the window's destructor runs.
            relay.setTarget(&window);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));

            // Found by object name; the window must hide at once and own a visible
            // QSystemTrayIcon.
            window.findChild<QAction *>(u"minimizeToTrayAction"_s)->trigger();
            QVERIFY(window.isHidden());
            auto *icon = window.findChild<QSystemTrayIcon *>();
            QVERIFY(icon);
            QVERIFY(icon->isVisible());

            window.findChild<QAction *>(u"trayShowAction"_s)->trigger();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Showing the window again must take the icon away, not just hide it.
            QVERIFY(!window.tray().exists());
            relay.setTarget(nullptr);
        }
        engine.finish(false);
    }
};

int main(int argc, char *argv[])
{
    // Outside the private desktop the test only says why it skips: it never
    // puts an icon on the user's own desktop.
    if (qEnvironmentVariableIsEmpty("TARVO_XSESSION"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestDesktopTray test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktoptray.moc"
