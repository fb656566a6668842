#include "Grab.h"
#include "IconImages.h"
#include "RecordingLogSink.h"
#include "ScriptedPrompts.h"
#include "SilentPasswordProvider.h"
#include "TarvoHome.h"
#include "common/Settings.h"
#include "common/Version.h"
#include "engine/TarvoEngine.h"
#include "extract/ExtractionQueue.h"
#include "platform/XdgPaths.h"
#include "tarvo/CMainFrame.h"
#include "tarvo/MainWindowRelay.h"
#include "widgets/AboutBox.h"
#include "widgets/TrayIcon.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A wide limit for jobs on the real engine; the QTRY waits that use it return as soon as their
// condition holds.
constexpr int JobTimeoutMs = 60000;

// The engine attached to stand-ins for the user, and the window over it.
struct Desk
{
    Desk()
    {
        // Attachment, start and window happen only when becomeFirst() returns false.
        if (engine.becomeFirst())
            return;
        // The engine gets the recording log, scripted prompts, silent password provider and relay,
        // with finds routed by ToFoundList.
        engine.attach({ log, prompts, &passwords, relay, TarvoEngine::Finds::ToFoundList });
        engine.start();
        openWindow();
    }

    ~Desk()
    {
        // The window, built over the engine, is destroyed before the engine finishes.
        window.reset();
        engine.finish(false);
    }

    void openWindow()
    {
        // Resetting first means the old window is gone before the new one is built, so findChild
        // never sees two frames; layoutSurvivesANewWindow reopens this way over the same settings.
        window.reset();
        // The panes are bare QLabels named after their roles; the tests look only at the docks,
        // menus and actions the frame builds around them.
        window = std::make_unique<CMainFrame>(engine, log, prompts,
            CMainFrame::Panes { pane(u"scan"_s), pane(u"found"_s), pane(u"browser"_s),
                pane(u"log"_s), pane(u"extraction"_s) });
        // Points the relay given to the engine at the current window.
        relay.setTarget(window.get());
        // Availability is read through the lambda, so a test can flip trayAvailable after the
        // window exists; the lambda uses this, and the window always dies before the Desk.
        window->tray().setAvailability([this] { return trayAvailable; });
    }

    static QLabel *pane(const QString &name)
    {
        auto *label = new QLabel(name);
        label->setObjectName(name);
        return label;
    }

    const SettingsStore &settings() const { return engine.settings(); }
    ExtractionQueue &queue() const { return engine.queue(); }

    // Triggers a command as the menu does; those that open a box or dialog
    // act from the event loop, which runs here.
    void run(const QString &name) const
    {
        action(name)->trigger();
        // Only MetaCall events are delivered, so queued slot calls posted by the trigger run
        // before run() returns, while other posted events stay queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    QAction *action(const QString &name) const
    {
        // A misspelt name yields null; the warning names it before a caller dereferences the
        // result.
        auto *found = window->findChild<QAction *>(name);
        if (!found)
            qWarning("no action %s", qPrintable(name));
        return found;
    }
    QDockWidget *dock(const QString &name) const { return window->findChild<QDockWidget *>(name); }
    // Counts tray icon objects under the window, so it shows whether an icon exists, not whether
    // it is visible.
    int trayIcons() const { return int(window->findChildren<QSystemTrayIcon *>().size()); }

    RecordingLogSink log;
    ScriptedPrompts prompts;
    SilentPasswordProvider passwords;
    MainWindowRelay relay;
    TarvoEngine engine { {} };
    std::unique_ptr<CMainFrame> window;
    bool trayAvailable = true;
};

QStringList savedQueues()
{
    // Lists files only, so a subfolder under queues is never counted as a saved queue.
    return QDir(XdgPaths::stateDir() + u"/queues"_s).entryList(QDir::Files);
}

// Snapshots every key of the Settings group as a string, so two snapshots compare exactly, keys
// the test never set included.
QMap<QString, QString> settingsGroup(const QString &file)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(u"Settings"_s);
    QMap<QString, QString> values;
    for (const QString &key : ini.childKeys())
        values.insert(key, ini.value(key).toString());
    return values;
}

} // namespace

class TestMainFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<TarvoHome> m_home;

    QString path(const QString &relative) const { return m_home->path(relative); }

    // A job that stays unfinished: the queue is paused before it is added.
    void addWaitingJob(Desk &desk) const
    {
        // Pausing before adding keeps the job from starting, so it stays queued: the close tests
        // count this as extracting, and the save command has a job to write.
        desk.queue().SetPaused(true);
        desk.queue().AddExtraction(
            QStringLiteral(TARVO_TEST_DATA "/zip/plain.zip"), path(u"out"_s), 0, false);
    }

private Q_SLOTS:
    void init()
    {
        // Each test starts in a new home; QVERIFY stops the test if reset() fails, before enter()
        // is reached.
        m_home = std::make_unique<TarvoHome>();
        QVERIFY(m_home->reset());
        m_home->enter();
        // Only the close saves a queue in these tests.
        Settings::AutoSaveOnChange.write(SettingsStore(XdgPaths::settingsFile()), 0);
    }

    void queueCommandsFollowTheQueue()
    {
        // An encrypted zip, so the job halts at its password question rather than finishing.
        QVERIFY(m_home->copyFixture(u"zip/zipcrypto.zip"_s, u"in/locked.zip"_s));
        Desk desk;
        QAction *resume = desk.action(u"resumeAction"_s);
        QAction *pause = desk.action(u"pauseAction"_s);
        QAction *abort = desk.action(u"abortCurrentAction"_s);
        QAction *trayPause = desk.action(u"trayPauseAction"_s);
        // Order: resume, pause, abort, tray pause.
        const auto states = [&] {
            return QList<bool> { resume->isEnabled(), pause->isEnabled(), abort->isEnabled(),
                trayPause->isEnabled() };
        };
        QCOMPARE(states(), (QList<bool> { false, false, false, false }));

        // The job waits at its password question, so it keeps extracting.
        desk.queue().AddExtraction(path(u"in/locked.zip"_s), path(u"out"_s), 0, false);
        // asked is read with load() while the job is running; it turns true once the job has
        // reached the question.
        QTRY_VERIFY_WITH_TIMEOUT(desk.passwords.asked.load(), JobTimeoutMs);
        // While extracting, pause, abort and tray pause are on; after pausing, resume turns on
        // while abort stays on, since the job is still current.
        QCOMPARE(states(), (QList<bool> { false, true, true, true }));

        pause->trigger();
        QVERIFY(desk.queue().IsPaused());
        QCOMPARE(states(), (QList<bool> { true, false, true, false }));

        desk.action(u"trayResumeAction"_s)->trigger();
        QVERIFY(!desk.queue().IsPaused());
        QCOMPARE(states(), (QList<bool> { false, true, true, true }));

        // Abort ends the job from the engine side, so the all-off state is polled.
        abort->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(
            states(), (QList<bool> { false, false, false, false }), JobTimeoutMs);
    }

    // A change the window was not told of shows when a menu opens.
    void commandStatesAreReadWhenAMenuOpens()
    {
        Desk desk;
        // The pause goes to the queue directly, so resume stays disabled until something rereads
        // the states.
        desk.queue().SetPaused(true);
        QVERIFY(!desk.action(u"resumeAction"_s)->isEnabled());
        auto *control = desk.window->findChild<QMenu *>(u"controlMenu"_s);
        // Opening the menu is what brings resume up to date here.
        control->popup(QPoint());
        QVERIFY(desk.action(u"resumeAction"_s)->isEnabled());
        control->hide();

        // Hiding the dock directly, not through its action, leaves the check stale until the Show
        // menu opens.
        desk.dock(u"logDock"_s)->hide();
        auto *show = desk.window->findChild<QMenu *>(u"showMenu"_s);
        show->popup(QPoint());
        QVERIFY(!desk.action(u"logDockAction"_s)->isChecked());
        QVERIFY(desk.action(u"scanDockAction"_s)->isChecked());
        show->hide();
    }

    void paneItemsShowAndHideTheirPanes()
    {
        Desk desk;
        desk.window->show();
        QAction *item = desk.action(u"foundDockAction"_s);
        QVERIFY(item->isChecked());
        item->trigger();
        QVERIFY(desk.dock(u"foundDock"_s)->isHidden());
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(!desk.dock(u"foundDock"_s)->isHidden());
        QVERIFY(item->isChecked());

        // The toolbar item hides the toolbar the frame names tarvoToolbar.
        desk.action(u"toolbarAction"_s)->trigger();
        QVERIFY(desk.window->findChild<QToolBar *>(u"tarvoToolbar"_s)->isHidden());
    }

    void priorityBoxStoresAppliesAndLogs_data()
    {
        QTest::addColumn<int>("stored"); // -1: nothing stored
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("next"); // after one step down the box
        QTest::addColumn<QString>("logName");

        // From the rows: index 0 is "low", 2 "normal", 3 "above normal" and 4 "high"; with nothing
        // stored the box shows 2, and a stored 7 shows no item (-1), from which Down lands on 0.
        QTest::newRow("nothing stored") << -1 << 2 << 3 << u"above normal"_s;
        QTest::newRow("outside the list") << 7 << -1 << 0 << u"low"_s;
        QTest::newRow("below normal") << 1 << 1 << 2 << u"normal"_s;
        QTest::newRow("one below the top") << 3 << 3 << 4 << u"high"_s;
    }

    void priorityBoxStoresAppliesAndLogs()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(int, next);
        QFETCH(QString, logName);

        // -1 leaves the key unwritten, so whatever the engine uses by default applies.
        if (stored != -1)
            Settings::ThreadPriority.write(SettingsStore(XdgPaths::settingsFile()), stored);
        Desk desk;
        auto *box = desk.window->findChild<QComboBox *>(u"priorityBox"_s);
        // Lists which of priority0..priority4 are checked; exactly one must be, or none when the
        // box shows -1.
        const auto checkedItems = [&] {
            QStringList checked;
            for (int level = 0; level < 5; ++level) {
                if (desk.action(u"priority"_s + QString::number(level))->isChecked())
                    checked << QString::number(level);
            }
            return checked;
        };
        QCOMPARE(box->currentIndex(), shown);
        QCOMPARE(
            checkedItems(), shown == -1 ? QStringList() : QStringList { QString::number(shown) });

        // One step down must store the index, log the new name and move the menu check to match.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), next);
        QCOMPARE(Settings::ThreadPriority.read(desk.settings()), next);
        QCOMPARE(desk.log.entries().last(),
            u"Information: |Threadpriority set to "_s + logName + u"|0,0,0"_s);
        QCOMPARE(checkedItems(), QStringList { QString::number(next) });

        // The reverse path: a menu item sets the box, the setting and the log alike.
        desk.action(u"priority0"_s)->trigger();
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(Settings::ThreadPriority.read(desk.settings()), 0);
        QCOMPARE(desk.log.entries().last(), u"Information: |Threadpriority set to low|0,0,0"_s);
        QCOMPARE(checkedItems(), QStringList { u"0"_s });
    }

    void minimizeToTrayTwiceMakesOneIcon()
    {
        Desk desk;
        desk.window->show();
        // Minimising to the tray hides the window and makes one icon; a second round after ToFront
        // must still leave exactly one.
        desk.action(u"minimizeToTrayAction"_s)->trigger();
        QVERIFY(desk.window->isHidden());
        QCOMPARE(desk.trayIcons(), 1);
        QVERIFY(desk.window->findChild<QSystemTrayIcon *>()->isVisible());

        desk.window->ToFront();
        QVERIFY(desk.window->isVisible());
        desk.action(u"minimizeToTrayAction"_s)->trigger();
        QVERIFY(desk.window->isHidden());
        QCOMPARE(desk.trayIcons(), 1);
    }

    // The window and its tray icon show Tarvo's own icon, not a stock one.
    void windowAndTrayShowTheProgramIcon()
    {
        Desk desk;
        desk.window->show();
        // Icons are compared as drawn images against the built-in one, so a stock or empty icon
        // fails.
        const QImage own = IconImages::builtIn(u"tarvo"_s);
        QVERIFY(!own.isNull());
        QCOMPARE(IconImages::drawn(desk.window->windowIcon()), own);
        desk.action(u"minimizeToTrayAction"_s)->trigger();
        QCOMPARE(IconImages::drawn(desk.window->findChild<QSystemTrayIcon *>()->icon()), own);
    }

    void withoutATrayTheWindowIsOnlyMinimised()
    {
        Desk desk;
        // Set after the window exists; the tray reads it through the lambda when asked.
        desk.trayAvailable = false;
        desk.window->showNormal();
        desk.action(u"minimizeToTrayAction"_s)->trigger();
        QVERIFY(desk.window->isVisible());
        // Polled, since the minimised state may be reported only after the window system acts.
        QTRY_VERIFY(desk.window->isMinimized());
        QCOMPARE(desk.trayIcons(), 0);
        QVERIFY(desk.log.entries().last().contains(u"no notification area"_s));
    }

    void showTarvoBringsTheWindowBackAndRemovesTheIcon()
    {
        Desk desk;
        desk.window->show();
        desk.action(u"minimizeToTrayAction"_s)->trigger();
        desk.action(u"trayShowAction"_s)->trigger();
        QVERIFY(desk.window->isVisible());
        // exists() is false at once, while the icon object is polled for, as it may go only later
        // from the event loop.
        QVERIFY(!desk.window->tray().exists());
        QTRY_COMPARE(desk.trayIcons(), 0);

        // The next time makes a new icon.
        desk.action(u"minimizeToTrayAction"_s)->trigger();
        QVERIFY(desk.window->isHidden());
        QCOMPARE(desk.trayIcons(), 1);
    }

    void doubleClickOnTheIconShowsOnce()
    {
        Desk desk;
        desk.window->show();
        desk.action(u"minimizeToTrayAction"_s)->trigger();
        QSignalSpy shown(desk.action(u"trayShowAction"_s), &QAction::triggered);
        auto *icon = desk.window->findChild<QSystemTrayIcon *>();
        // A double click arrives as Trigger followed by DoubleClick; the show action must fire for
        // just one of them.
        Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
        Q_EMIT icon->activated(QSystemTrayIcon::DoubleClick);
        QCOMPARE(shown.size(), 1);
        QVERIFY(desk.window->isVisible());
    }

    void endOfListSignals_data()
    {
        QTest::addColumn<bool>("flash");
        QTest::addColumn<bool>("toFront");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("balloons");

        // ToFront wins and shows the window with no balloon; flash gives a balloon only when there
        // is a tray icon; otherwise the window stays hidden.
        QTest::newRow("to front after a hidden start") << false << true << false << true << 0;
        QTest::newRow("to front from the tray") << false << true << true << true << 0;
        QTest::newRow("flash in the tray") << true << false << true << false << 1;
        QTest::newRow("flash without icon") << true << false << false << false << 0;
        QTest::newRow("neither") << false << false << true << false << 0;
    }

    // A window started hidden, or hidden in the tray, at the end of a list.
    void endOfListSignals()
    {
        QFETCH(bool, flash);
        QFETCH(bool, toFront);
        QFETCH(bool, inTray);
        QFETCH(bool, visible);
        QFETCH(int, balloons);

        Desk desk;
        // Written after the Desk exists; the outcome is decided only when the queue is worked off.
        Settings::Flash.write(desk.settings(), flash ? 1 : 0);
        Settings::ToFront.write(desk.settings(), toFront ? 1 : 0);
        if (inTray) {
            desk.window->show();
            desk.action(u"minimizeToTrayAction"_s)->trigger();
        }
        // The spies exist before the job is added, so signals sent while it runs are caught.
        QSignalSpy balloon(&desk.window->tray(), &TrayIcon::messageShown);
        QSignalSpy workedOff(&desk.queue(), &ExtractionQueue::queueWorkedOff);
        // The queue is not paused here, so the plain zip extracts and the queue empties.
        desk.queue().AddExtraction(
            QStringLiteral(TARVO_TEST_DATA "/zip/plain.zip"), path(u"out"_s), 0, false);
        QTRY_COMPARE_WITH_TIMEOUT(workedOff.size(), 1, JobTimeoutMs);

        QCOMPARE(desk.window->isVisible(), visible);
        QCOMPARE(balloon.size(), balloons);
        if (balloons > 0)
            QCOMPARE(balloon.first(),
                (QVariantList { u"Tarvo"_s, u"Extraction is finished, queue empty!"_s }));
    }

    void raiseNeverShowsAHiddenWindow()
    {
        Desk desk;
        // Raise must leave a hidden window hidden; only ToFront shows it.
        desk.window->Raise();
        QVERIFY(desk.window->isHidden());
        desk.window->ToFront();
        QVERIFY(desk.window->isVisible());
    }

    void layoutSurvivesANewWindow_data()
    {
        QTest::addColumn<bool>("maximised");

        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }

    void layoutSurvivesANewWindow()
    {
        QFETCH(bool, maximised);

        Desk desk;
        // A first start has no place stored: maximised.
        desk.window->showPlaced();
        QVERIFY(desk.window->isMaximized());
        // Other keys are set, so the snapshot holds values the close must leave as they are; only
        // the five geometry keys are then overwritten in the expectation.
        Settings::Flash.write(desk.settings(), 1);
        Settings::LeaveExtensions.write(desk.settings(), u"nfo, sfv"_s);
        QMap<QString, QString> expected = settingsGroup(desk.settings().filePath());
        expected.insert({ { Settings::ScreenX.name, u"40"_s }, { Settings::ScreenY.name, u"50"_s },
            { Settings::ScreenCX.name, u"640"_s }, { Settings::ScreenCY.name, u"480"_s },
            { Settings::ScreenMaximized.name, maximised ? u"1"_s : u"0"_s } });

        // The place is the frame's, the size the window's own.
        desk.window->showNormal();
        desk.window->resize(640, 480);
        desk.window->move(40, 50);
        if (maximised)
            desk.window->showMaximized();
        // Moving the log dock right and hiding the found dock give a layout the new window must
        // restore.
        desk.window->addDockWidget(Qt::RightDockWidgetArea, desk.dock(u"logDock"_s));
        desk.action(u"foundDockAction"_s)->trigger();
        QVERIFY(desk.window->close());

        // Only the place and size are written beside the other settings.
        QCOMPARE(settingsGroup(desk.settings().filePath()), expected);
        // A new frame over the same settings must bring back the dock area, the hidden found dock
        // and its unchecked item.
        desk.openWindow();
        desk.window->showPlaced();
        QCOMPARE(desk.window->dockWidgetArea(desk.dock(u"logDock"_s)), Qt::RightDockWidgetArea);
        QVERIFY(desk.dock(u"foundDock"_s)->isHidden());
        QVERIFY(!desk.action(u"foundDockAction"_s)->isChecked());
        QCOMPARE(desk.window->isMaximized(), maximised);
        if (!maximised) {
            QCOMPARE(desk.window->frameGeometry().topLeft(), QPoint(40, 50));
            QCOMPARE(desk.window->size(), QSize(640, 480));
        } else {
            // A maximised window's own size is the screen's, so only its normal size is checked.
            QCOMPARE(desk.window->normalGeometry().size(), QSize(640, 480));
        }
    }

    // Where the window opens: the stored place, or maximised when it is
    // missing, only half there, maximised, or on no screen.
    void placementAtStart_data()
    {
        // -2 leaves a key unwritten, while -1 is written as a value.
        QTest::addColumn<QList<int>>("stored"); // x, y, width, height, maximised; -2 unset
        QTest::addColumn<bool>("maximised");

        QTest::newRow("nothing stored") << QList<int> { -2, -2, -2, -2, -2 } << true;
        QTest::newRow("size without place") << QList<int> { -1, 50, 640, 480, 0 } << true;
        QTest::newRow("place without size") << QList<int> { 40, 50, -1, 480, 0 } << true;
        QTest::newRow("stored place") << QList<int> { 40, 50, 640, 480, 0 } << false;
        QTest::newRow("maximised") << QList<int> { 40, 50, 640, 480, 1 } << true;
        QTest::newRow("on no screen") << QList<int> { 90000, 50, 640, 480, 0 } << true;
        QTest::newRow("too small to see") << QList<int> { 40, 50, 2, 2, 0 } << true;
    }
    void placementAtStart()
    {
        QFETCH(QList<int>, stored);
        QFETCH(bool, maximised);
        Desk desk;
        const QList<const Settings::IntKey *> keys { &Settings::ScreenX, &Settings::ScreenY,
            &Settings::ScreenCX, &Settings::ScreenCY, &Settings::ScreenMaximized };
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (stored.at(i) != -2)
                keys.at(i)->write(desk.settings(), stored.at(i));
        }
        desk.window->showPlaced();
        QCOMPARE(desk.window->isMaximized(), maximised);
        if (!maximised) {
            QCOMPARE(desk.window->frameGeometry().topLeft(), QPoint(40, 50));
            QCOMPARE(desk.window->size(), QSize(640, 480));
        }
    }

    void closeAsksAndKeepsTheQueue_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("extracting");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("autoSave");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");

        // level is ConfirmationLevel: 1 and 2 ask while a job waits, 0 never asks, and an idle
        // queue is not asked about; answering no keeps the window open and saves nothing.
        QTest::newRow("extracting, yes, save") << 1 << true << true << 1 << true << true << true;
        QTest::newRow("extracting, yes, no save")
            << 1 << true << true << 0 << true << true << false;
        QTest::newRow("extracting, no") << 1 << true << false << 1 << true << false << false;
        QTest::newRow("every question, no") << 2 << true << false << 0 << true << false << false;
        QTest::newRow("idle") << 1 << false << false << 0 << false << true << false;
        // The queue is kept as asked even where no question is asked.
        QTest::newRow("no questions, save") << 0 << true << false << 1 << false << true << true;
        QTest::newRow("no questions") << 0 << true << false << 0 << false << true << false;
    }

    void closeAsksAndKeepsTheQueue()
    {
        QFETCH(int, level);
        QFETCH(bool, extracting);
        QFETCH(bool, answer);
        QFETCH(int, autoSave);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QFETCH(bool, saved);

        Desk desk;
        Settings::ConfirmationLevel.write(desk.settings(), level);
        Settings::AutoSaveOnExit.write(desk.settings(), autoSave);
        if (extracting)
            addWaitingJob(desk);
        // The scripted answer to the quit question.
        desk.prompts.answer = answer;
        desk.window->show();
        QSignalSpy closing(desk.window.get(), &CMainFrame::closing);

        // run() delivers the deferred close, so the question, closing signal and saved file exist
        // before the checks.
        desk.run(u"exitAction"_s);

        QCOMPARE(desk.prompts.questions,
            asked ? QStringList { u"Tarvo - Quit now?: There is a extraction in progress, do you "
                                  "want to quit?"_s }
                  : QStringList());
        QCOMPARE(desk.window->isVisible(), !closed);
        QCOMPARE(closing.size(), closed ? 1 : 0);
        QCOMPARE(savedQueues().size(), saved ? 1 : 0);
    }

    void trayQuitNeverAsksNorSavesTheQueue()
    {
        Desk desk;
        Settings::ConfirmationLevel.write(desk.settings(), 2);
        Settings::AutoSaveOnExit.write(desk.settings(), 1);
        // This would make Exit ask and save; the tray quit must do neither.
        addWaitingJob(desk);
        desk.prompts.answer = false;
        desk.window->show();
        desk.action(u"minimizeToTrayAction"_s)->trigger();
        QSignalSpy closing(desk.window.get(), &CMainFrame::closing);

        desk.action(u"trayQuitAction"_s)->trigger();

        QCOMPARE(closing.size(), 1);
        QCOMPARE(desk.prompts.questions, QStringList());
        QCOMPARE(savedQueues(), QStringList());
        // The layout is kept all the same.
        QVERIFY(QSettings(desk.settings().filePath(), QSettings::IniFormat)
                    .contains(u"Layout/State"_s));
    }

    void scanFolderShowsTheBrowserAndTellsHow()
    {
        Desk desk;
        desk.window->show();
        desk.dock(u"fileBrowserDock"_s)->hide();
        // The window must be active for the Ctrl+O click to reach it.
        desk.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(desk.window.get()));
        QTest::keyClick(desk.window.get(), Qt::Key_O, Qt::ControlModifier);
        // Delivers the deferred command, which shows the browser dock and records its information
        // prompt.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QVERIFY(!desk.dock(u"fileBrowserDock"_s)->isHidden());
        QCOMPARE(desk.prompts.informed,
            QStringList { u"Tarvo: Use the filebrowser to find a folder. Rightclick it and "
                          "choose:\n\n\t    \"Scan with Tarvo\"\n\nYou can also do this on "
                          "everywhere in Explorer's browser"_s });
    }

    void settingsFromTheMenuAndTheTray()
    {
        Desk desk;
        QSignalSpy requested(desk.window.get(), &CMainFrame::settingsRequested);
        // Both the menu and the tray entry must be enabled and each must emit settingsRequested
        // once, hence 2.
        for (const QString &name : { u"settingsAction"_s, u"traySettingsAction"_s }) {
            QVERIFY2(desk.action(name)->isEnabled(), qPrintable(name));
            desk.run(name);
        }
        QCOMPARE(requested.size(), 2);
    }

    void queueFileCommands()
    {
        Desk desk;
        addWaitingJob(desk);
        // Triggered directly: the save is expected to have written its file by the next line,
        // while the load is only requested, through run().
        desk.action(u"saveQueueAction"_s)->trigger();
        QCOMPARE(savedQueues().size(), 1);

        QSignalSpy load(desk.window.get(), &CMainFrame::loadQueueRequested);
        desk.run(u"loadQueueAction"_s);
        QCOMPARE(load.size(), 1);
    }

    // The menu's, the toolbar's and the tray's entries all ask for one check.
    void updateCheckCommands()
    {
        Desk desk;
        QSignalSpy asked(desk.window.get(), &CMainFrame::updateCheckRequested);
        // Both entries are triggered directly, each adding one request.
        for (const QString &name : { u"updateCheckAction"_s, u"trayUpdateCheckAction"_s }) {
            QAction *command = desk.action(name);
            QVERIFY(command->isEnabled());
            command->trigger();
        }
        // The toolbar holds the very action of the menu, so one action covers both.
        QVERIFY(desk.window->findChild<QToolBar *>(u"tarvoToolbar"_s)
                    ->actions()
                    .contains(desk.action(u"updateCheckAction"_s)));
        QCOMPARE(asked.size(), 2);
    }

    void aboutBoxShowsVersionAndBuild()
    {
        Desk desk;
        desk.window->show();
        desk.run(u"aboutAction"_s);
        auto *about = desk.window->findChild<AboutBox *>();
        QVERIFY(about);
        QTRY_VERIFY(about->isVisible());
        // The label shows the first three dot-separated parts of the version, and the last part is
        // shown after "Build: ".
        const QStringList parts = ProgramVersion().split(u'.');
        QCOMPARE(about->findChild<QLabel *>(u"aboutVersion"_s)->text(), parts.mid(0, 3).join(u'.'));
        QCOMPARE(about->findChild<QLabel *>(u"aboutBuild"_s)->text(), u"Build: "_s + parts.last());
        grabIfAsked(*about, u"about"_s);
        // Closes the box, so it is not left open when the Desk goes.
        about->accept();
    }
};

QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
