/*
 * Qt Test cases drive the watcher window through a Desk fixture. Each Desk holds a temporary
 * folder, a settings store, a recording starter, scripted prompts and a WatcherController fed by a
 * ManualTicker, with a CWatcherDlg opened over them. Tests write settings and dirs.cfg before
 * open(), then press buttons, trigger actions or send keys. They check field texts, signal spies,
 * the questions the prompts recorded and what DirsFile reads back from disk. Time moves only when
 * a test calls the ticker's second(), so countdown values are exact, while passes run until
 * waitForIdle or a QTRY macro sees them end.
 */
#include "Grab.h"
#include "IconImages.h"
#include "ManualTicker.h"
#include "RecordingStarter.h"
#include "ScriptedPrompts.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "velmo/CWatcherDlg.h"
#include "watch/DirsFile.h"
#include "watch/WatcherController.h"
#include "widgets/AboutBox.h"
#include "widgets/CheckListView.h"
#include "widgets/TrayIcon.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The watcher over a folder of its own, driven by hand, and its window
// with a user who answers from a script.
struct Desk
{
    // dirsFile: where dirs.cfg lives, below the desk's folder.
    explicit Desk(const QString &dirsFile = u"dirs.cfg"_s)
        : dirsPath(dir.filePath(dirsFile))
    {
        // The raw pointer is taken before ownership moves into the controller, so afterwards
        // ticker stays usable for as long as controller lives.
        auto manual = std::make_unique<ManualTicker>();
        ticker = manual.get();
        // Settings and starter are members declared before controller, so they are already built
        // when the Services struct is filled; dirs.cfg and a bin folder both lie below the
        // temporary folder.
        controller = std::make_unique<WatcherController>(
            WatcherController::Services { settings, starter, dirsPath, dir.filePath(u"bin"_s) },
            std::move(manual));
    }

    // The window built over the controller goes first, and the pass is stopped before the
    // controller and the ticker it owns are destroyed; the remaining members then die in reverse
    // order, so the temporary folder is removed last.
    ~Desk()
    {
        window.reset();
        controller->stop();
    }

    // Loads dirs.cfg and opens the window over it; started: the first pass
    // runs.
    void open(bool started = true)
    {
        // The list is loaded before the window is built over the controller, which is why tests
        // call watch() before open().
        controller->LoadDirs();
        window = std::make_unique<CWatcherDlg>(*controller, settings, prompts);
        // The tray asks this lambda whether a system tray exists, so a test sets trayAvailable
        // before open() to take the no-tray branch.
        window->tray().setAvailability([this] { return trayAvailable; });
        // The tester checks the view's model on every change and reports any breach as a failure
        // of the running test.
        tester = std::make_unique<QAbstractItemModelTester>(
            view()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With started false a test can attach spies or change settings first and call
        // controller->start() itself.
        if (started)
            controller->start();
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Writes pairs inN and outN below the temporary folder straight to dirs.cfg; for example,
    // watch(2) saves in1 to out1 and in2 to out2. A QVERIFY failure here returns only from this
    // helper, not from the calling test.
    void watch(int folders)
    {
        WatchList list;
        for (int i = 1; i <= folders; ++i)
            list.add(path(u"in%1"_s.arg(i)), path(u"out%1"_s.arg(i)));
        QVERIFY(DirsFile::SaveDirs(dirsPath, list));
    }

    // Searches every descendant of the window by object name; a wrong name only logs a warning and
    // yields null, so the failure shows where the caller uses the pointer.
    template<typename T> T *child(const QString &name) const
    {
        auto *found = window->findChild<T *>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    QAction *action(const QString &name) const { return child<QAction>(name); }
    // The result of child() is used without a null check, so the name must belong to an existing
    // QLineEdit.
    QString field(const QString &name) const { return child<QLineEdit>(name)->text(); }
    CheckListView *view() const { return child<CheckListView>(u"watchView"_s); }

    // A button or command that opens a box acts from the event loop, which
    // runs here.
    void click(const QString &buttonName) const
    {
        QTest::mouseClick(button(buttonName), Qt::LeftButton);
        // Only posted MetaCall events, i.e. queued slot calls, are delivered here, not timers or
        // input events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // A click that serves no events, so a running pass cannot end meanwhile.
    void press(const QString &buttonName) const
    {
        QTest::mouseClick(button(buttonName), Qt::LeftButton);
    }
    void run(const QString &actionName) const
    {
        // trigger() runs the action's slots at once; queued calls are then flushed as in click().
        action(actionName)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    bool waitForIdle() const
    {
        // Processes events while polling the controller, giving up after 20000 ms and returning
        // false, which callers wrap in QVERIFY.
        return QTest::qWaitFor([this] { return !controller->isPassRunning(); }, 20000);
    }

    // QTemporaryDir makes a fresh empty folder per Desk, so each test starts without dirs.cfg or
    // settings left by another.
    QTemporaryDir dir;
    QString dirsPath;
    // The settings file sits inside the temporary folder, so values written by one test never
    // reach another.
    SettingsStore settings { dir.filePath(u"Tarvo.conf"_s) };
    RecordingStarter starter;
    ManualTicker *ticker = nullptr; // owned by the controller
    std::unique_ptr<WatcherController> controller;
    // Answers the window's boxes from fields a test sets beforehand (answer, folders, program) and
    // records what was shown in questions, folderQuestions, programQuestions and informed.
    ScriptedPrompts prompts;
    std::unique_ptr<CWatcherDlg> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
    // Read by the lambda each time the tray asks, not copied at open().
    bool trayAvailable = true;
};

// These texts are compared exactly against what the prompts recorded, so any change of wording in
// the window must be made here as well.
const QString QuitQuestion
    = u"Quit Velmo: Do you want to exit Velmo, the directories will no longer be watched!"_s;
const QString SourcePrompt
    = u"Please choose source directory (This is where you want to put the watchdog)"_s;
const QString DestinationPrompt
    = u"Please choose destination directory (This is you want everything to be unpacked)"_s;

} // namespace

// Each private slot is one test; for a slot with a matching _data slot, Qt Test runs the test once
// per row that slot adds.
class TestWatcherDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The field counts down with every tick; at 0 the next pass starts,
    // and after it the countdown begins again from the delay.
    void countdownStartsTheNextPass()
    {
        Desk desk;
        // A delay of 2 keeps the trace short: after the first pass the field reads 2 s, one tick
        // gives 1 s, and the next tick reaches 0 and starts a pass.
        Settings::ReScan.write(desk.settings, 2);
        desk.open();
        // The spy is attached after open() has started the first pass, so it counts only passes
        // begun by ticks.
        QSignalSpy started(desk.controller.get(), &WatcherController::passStarted);
        QCOMPARE(desk.field(u"statusField"_s), u"Running"_s);
        QVERIFY(desk.waitForIdle());
        QCOMPARE(desk.field(u"statusField"_s), u"Idle"_s);
        QCOMPARE(desk.field(u"countdownField"_s), u"2 s"_s);

        desk.ticker->second();
        QCOMPARE(desk.field(u"countdownField"_s), u"1 s"_s);
        QCOMPARE(started.size(), 0);
        desk.ticker->second();
        QCOMPARE(started.size(), 1);
        QCOMPARE(desk.field(u"statusField"_s), u"Running"_s);
        QVERIFY(desk.waitForIdle());
        QCOMPARE(desk.field(u"countdownField"_s), u"2 s"_s);
    }

    // "P" holds what runs: the countdown between passes, the pass itself
    // while one runs; a second press lets it go on.
    void pauseHoldsCountdownOrPass_data()
    {
        QTest::addColumn<bool>("duringPass");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("shown");
        // With a delay of 3 the held countdown reads 3 s [paused] even after a tick; after the
        // second press one tick brings it to 2 s.
        QTest::newRow("countdown")
            << false << u"countdownField"_s << QStringList { u"3 s [paused]"_s, u"3 s"_s };
        QTest::newRow("pass") << true << u"statusField"_s
                              << QStringList { u"Paused"_s, u"Running"_s };
    }
    void pauseHoldsCountdownOrPass()
    {
        QFETCH(bool, duringPass);
        QFETCH(QString, field);
        QFETCH(QStringList, shown);
        Desk desk;
        Settings::ReScan.write(desk.settings, 3);
        desk.open();
        // The pass row does not wait, so the first press lands while the first pass is still
        // running.
        if (!duringPass)
            QVERIFY(desk.waitForIdle());

        // press() serves no events, so the running pass cannot finish between the two presses and
        // spoil the Paused check.
        desk.press(u"pauseButton"_s);
        QCOMPARE(desk.field(field), shown.at(0));
        if (!duringPass) {
            desk.ticker->second();
            QCOMPARE(desk.field(field), shown.at(0));
        }
        desk.press(u"pauseButton"_s);
        QCOMPARE(desk.field(field), shown.at(1));
        if (!duringPass) {
            desk.ticker->second();
            QCOMPARE(desk.field(u"countdownField"_s), u"2 s"_s);
        }
        // In the countdown row 2 s are still left, so no new pass has begun and the wait returns
        // at once.
        QVERIFY(desk.waitForIdle());
        QCOMPARE(desk.field(u"statusField"_s), u"Idle"_s);
    }

    void forceStartDuringAPassStartsNoSecondOne()
    {
        Desk desk;
        // A 40 s delay and no ticks mean the countdown cannot start a pass by itself during this
        // test.
        Settings::ReScan.write(desk.settings, 40);
        desk.watch(1);
        // Opening unstarted puts both spies in place before start() begins the first pass.
        desk.open(false);
        QSignalSpy started(desk.controller.get(), &WatcherController::passStarted);
        QSignalSpy ended(desk.controller.get(), &WatcherController::passEnded);
        desk.controller->start();
        // No events are served between start() and the trigger, so the forced start hits a pass
        // that is still running.
        desk.action(u"forceStartAction"_s)->trigger();
        QCOMPARE(desk.field(u"countdownField"_s), u"0 s"_s);
        QCOMPARE(started.size(), 1);
        // QTRY_COMPARE processes events until the pass ends or its default 5 s timeout runs out;
        // started is checked again afterwards so a second pass begun meanwhile would show.
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(started.size(), 1);
        QCOMPARE(desk.field(u"countdownField"_s), u"40 s"_s);
    }

    // Ending a paused pass lets the countdown run again, every progress
    // back at 0.
    void forceStopEndsAPausedPass()
    {
        Desk desk;
        Settings::ReScan.write(desk.settings, 40);
        desk.watch(1);
        // Nothing serves events between open() and the press, so the pause lands on the running
        // first pass.
        desk.open();
        QSignalSpy ended(desk.controller.get(), &WatcherController::passEnded);
        desk.press(u"pauseButton"_s);
        QCOMPARE(desk.field(u"statusField"_s), u"Paused"_s);
        desk.action(u"forceStopAction"_s)->trigger();
        // ended is compared without waiting, so the forced stop must end the pass and emit
        // passEnded within the trigger call itself.
        QCOMPARE(ended.size(), 1);
        QVERIFY(!desk.controller->isPassRunning());
        QCOMPARE(desk.field(u"statusField"_s), u"Idle"_s);
        QCOMPARE(desk.field(u"countdownField"_s), u"40 s"_s);
        QCOMPARE(desk.child<QProgressBar>(u"fileProgressBar"_s)->value(), 0);
        // The tick moving 40 s to 39 s shows the pause no longer holds the countdown after the
        // stop.
        desk.ticker->second();
        QCOMPARE(desk.field(u"countdownField"_s), u"39 s"_s);
    }

    // Space on a row's "Include" box writes the flag to dirs.cfg at once;
    // when dirs.cfg cannot be written the box stays as the list is and the
    // user is told.
    void includeBoxSavesTheWatchList()
    {
        // dirs.cfg goes into a conf subfolder so the test can later put a plain file in that
        // folder's place.
        Desk desk(u"conf/dirs.cfg"_s);
        desk.watch(2);
        desk.open(false);
        CheckListView *view = desk.view();
        // Row 1 is toggled and row 0 is checked too, so only the toggled row's flag may change.
        const QModelIndex box = view->model()->index(1, WatchListModel::IncludeColumn);
        QCOMPARE(box.data(Qt::AccessibleTextRole).toString(), u"Include"_s);
        view->setCurrentIndex(box);
        QTest::keyClick(view, Qt::Key_Space);
        // Each check re-reads dirs.cfg from disk, so the flag must be written at the key press
        // itself.
        QCOMPARE(DirsFile::LoadDirs(desk.dirsPath).at(1).include, 0);
        QCOMPARE(DirsFile::LoadDirs(desk.dirsPath).at(0).include, 1);
        QCOMPARE(box.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(DirsFile::LoadDirs(desk.dirsPath).at(1).include, 1);
        QVERIFY(desk.prompts.informed.isEmpty());

        // Removing conf with its dirs.cfg and creating a file of that name leaves no folder to
        // write into, so the next save fails.
        QVERIFY(QDir(desk.path(u"conf"_s)).removeRecursively());
        QFile blocker(desk.path(u"conf"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // This press would uncheck the box; because saving fails it must stay Checked, and exactly
        // one error text is recorded.
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(box.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QCOMPARE(desk.prompts.informed, QStringList { u"Tarvo: Error saving dirs.cfg"_s });
    }

    // Quit asks unless the level is 0; on Yes the pass stops and the list
    // and the post-execution field are kept for the next start.
    void quitAsksStopsAndSaves_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ends");
        // The rows cover the Quit button, Escape, the tray menu's Quit and the main menu's Quit;
        // at level 0 the answer is never used, and the level 1 No row must keep the window open.
        QTest::newRow("level 0, Quit button") << 0 << false << u"quitButton"_s << true;
        QTest::newRow("level 1, Escape, yes") << 1 << true << u"escape"_s << true;
        QTest::newRow("level 1, tray's Quit, no") << 1 << false << u"trayQuitAction"_s << false;
        QTest::newRow("level 2, menu, yes") << 2 << true << u"quitAction"_s << true;
    }
    void quitAsksStopsAndSaves()
    {
        QFETCH(int, level);
        QFETCH(bool, answer);
        QFETCH(QString, how);
        QFETCH(bool, ends);
        Desk desk;
        Settings::ConfirmationLevel.write(desk.settings, level);
        desk.watch(1);
        desk.open(false);
        desk.window->show();
        QSignalSpy closing(desk.window.get(), &CWatcherDlg::closing);
        desk.prompts.answer = answer;
        desk.window->activateWindow();
        // Waiting for activation lets the typed text and the Return and Escape keys reach the
        // window.
        QVERIFY(QTest::qWaitForWindowActive(desk.window.get()));
        // The typed text must reach the settings only through a confirmed quit; after a refused
        // one the setting is still empty.
        QTest::keyClicks(desk.child<QLineEdit>(u"postExecutionEdit"_s), u"notify %1"_s);
        // Deleting dirs.cfg makes its reappearance prove that the quit wrote the list; a refused
        // quit leaves it absent.
        QFile::remove(desk.dirsPath);

        // Return must not quit: no question is asked and closing is not emitted.
        QTest::keyClick(desk.window.get(), Qt::Key_Return);
        QVERIFY(desk.prompts.questions.isEmpty());
        QCOMPARE(closing.size(), 0);
        // Nothing waits from here on, so the pass still runs when asked to end.
        desk.controller->start();
        // Names ending in Action are triggered, escape is sent as a key to the window, and
        // anything else is a button to click.
        if (how == u"escape"_s)
            QTest::keyClick(desk.window.get(), Qt::Key_Escape);
        else if (how.endsWith(u"Action"_s))
            desk.run(how);
        else
            desk.click(how);

        // At level 0 nothing is asked; at levels 1 and 2 exactly one quit question is asked
        // whatever the answer.
        QCOMPARE(desk.prompts.questions, level == 0 ? QStringList() : QStringList { QuitQuestion });
        QCOMPARE(closing.size(), ends ? 1 : 0);
        QCOMPARE(desk.window->isVisible(), !ends);
        // Quitting stops the pass; one kept may end by itself meanwhile.
        if (ends)
            QVERIFY(!desk.controller->isPassRunning());
        QCOMPARE(QFile::exists(desk.dirsPath), ends);
        QCOMPARE(Settings::PostExecution.read(desk.settings), ends ? u"notify %1"_s : QString());
        // The reloaded list still holds the one folder from watch(1), so quitting saved the loaded
        // list rather than an empty one.
        if (ends)
            QCOMPARE(DirsFile::LoadDirs(desk.dirsPath).size(), 1);
    }

    // "Add directory" asks for both folders; a folder handed over asks only
    // for its destination. A cancel at any step changes nothing.
    void addDirectoryAsksForTheFolders_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("watched");
        // Each row gives the folder answers in order, the prompts expected and the row count
        // after; an empty QString in answers is a cancelled box, and a count of 2 means one folder
        // was added to the single one from watch(1).
        QTest::newRow("both chosen") << QString() << QStringList { u"/in"_s, u"/out"_s }
                                     << QStringList { SourcePrompt, DestinationPrompt } << 2;
        QTest::newRow("source cancelled")
            << QString() << QStringList { QString() } << QStringList { SourcePrompt } << 1;
        QTest::newRow("destination cancelled")
            << QString() << QStringList { u"/in"_s, QString() }
            << QStringList { SourcePrompt, DestinationPrompt } << 1;
        QTest::newRow("handed over")
            << u"/in"_s << QStringList { u"/out"_s } << QStringList { DestinationPrompt } << 2;
        QTest::newRow("handed over, cancelled")
            << u"/in"_s << QStringList { QString() } << QStringList { DestinationPrompt } << 1;
    }
    void addDirectoryAsksForTheFolders()
    {
        QFETCH(QString, given);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, asked);
        QFETCH(int, watched);
        Desk desk;
        desk.watch(1);
        desk.open(false);
        // The file's bytes before the action, or empty if it cannot be read; a cancelled add must
        // leave them byte for byte equal.
        const QByteArray before = [&] {
            QFile file(desk.dirsPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        desk.prompts.folders = answers;
        // An empty given goes through the button, which asks for the source first; a non-empty one
        // is passed straight to AddWatchDir, which asks only for the destination.
        if (given.isEmpty())
            desk.click(u"addDirectoryButton"_s);
        else
            desk.window->AddWatchDir(given);

        QCOMPARE(desk.prompts.folderQuestions, asked);
        QCOMPARE(desk.view()->model()->rowCount(), watched);
        const WatchList list = DirsFile::LoadDirs(desk.dirsPath);
        QCOMPARE(list.size(), watched);
        if (watched == 2) {
            // The new entry is appended last, with include flag 1 and the folders exactly as
            // answered or handed over.
            QCOMPARE(list.at(1), (WatchEntry { 1, u"/in"_s, u"/out"_s }));
        } else {
            QFile file(desk.dirsPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
    }

    void handedOverWithoutSourceIsRefused()
    {
        Desk desk;
        desk.open(false);
        // With an empty folder AddWatchDir must open no folder box; the one error text is the only
        // outcome.
        desk.window->AddWatchDir(QString());
        QVERIFY(desk.prompts.folderQuestions.isEmpty());
        QCOMPARE(
            desk.prompts.informed, QStringList { u"Tarvo: You must have a source directory!"_s });
    }

    // Nothing selected: the user is told; at level 2 the removal is asked
    // about first.
    void removeTakesTheSelectedFolder_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("left");
        // The level 1 answer goes unused since no question is expected; at level 2 No keeps both
        // rows and Yes leaves one.
        QTest::newRow("level 1") << 1 << false << 1;
        QTest::newRow("level 2, no") << 2 << false << 2;
        QTest::newRow("level 2, yes") << 2 << true << 1;
    }
    void removeTakesTheSelectedFolder()
    {
        QFETCH(int, level);
        QFETCH(bool, answer);
        QFETCH(int, left);
        Desk desk;
        Settings::ConfirmationLevel.write(desk.settings, level);
        desk.watch(2);
        desk.open(false);
        desk.prompts.answer = answer;
        // The first click has no selection, so only the error text is recorded and dirs.cfg keeps
        // both rows.
        desk.click(u"removeButton"_s);
        QCOMPARE(desk.prompts.informed,
            QStringList { u"Tarvo: Select object in list before deletion"_s });
        QCOMPARE(DirsFile::LoadDirs(desk.dirsPath).size(), 2);

        // Row 0 holds in1, so whether one or two rows remain the last entry's source is in2.
        desk.view()->selectRow(0);
        desk.click(u"removeButton"_s);
        QCOMPARE(desk.prompts.questions.size(), level == 2 ? 1 : 0);
        const WatchList list = DirsFile::LoadDirs(desk.dirsPath);
        QCOMPARE(list.size(), left);
        QCOMPARE(desk.view()->model()->rowCount(), left);
        QCOMPARE(list.at(left - 1).source, desk.path(u"in2"_s));
    }

    // The chosen program goes into the field in quotes, replacing what
    // stood there, and is what the next complete set runs.
    void chooseProgramQuotesIt_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("field");
        // A path with a space shows why quotes are added; an empty choice is a cancel and leaves
        // the old text in place.
        QTest::newRow("chosen") << u"/opt/my tools/notify"_s << u"\"/opt/my tools/notify\""_s;
        QTest::newRow("cancelled") << QString() << u"old %1"_s;
    }
    void chooseProgramQuotesIt()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, field);
        Desk desk;
        Settings::PostExecution.write(desk.settings, u"old %1"_s);
        desk.open(false);
        // The field is filled from the PostExecution setting written before open().
        QCOMPARE(desk.field(u"postExecutionEdit"_s), u"old %1"_s);
        desk.prompts.program = chosen;
        desk.click(u"chooseProgramButton"_s);
        QCOMPARE(desk.prompts.programQuestions.size(), 1);
        QCOMPARE(desk.field(u"postExecutionEdit"_s), field);
        // The controller's value is compared as well, so the chosen text is passed on to it, not
        // only shown.
        QCOMPARE(desk.controller->postExecution(), field);
    }

    // "Hide" puts the window into the tray, whose default entry brings it
    // back; without a tray it is only minimised and the window says why.
    // The window and its tray icon show Velmo's own icon, not a stock one.
    void windowAndTrayShowTheProgramIcon()
    {
        Desk desk;
        desk.open(false);
        desk.window->show();
        // IconImages turns icons into images for a pixel comparison; a null built-in image would
        // make both comparisons hollow, hence the check.
        const QImage own = IconImages::builtIn(u"velmo"_s);
        QVERIFY(!own.isNull());
        QCOMPARE(IconImages::drawn(desk.window->windowIcon()), own);
        // The tray icon is looked up only after Hide, with trayAvailable at its default of true.
        desk.click(u"hideButton"_s);
        QCOMPARE(IconImages::drawn(desk.window->findChild<QSystemTrayIcon *>()->icon()), own);
    }

    void hideUsesTheTrayWhereThereIsOne_data()
    {
        QTest::addColumn<bool>("trayAvailable");
        QTest::newRow("tray") << true;
        QTest::newRow("no tray") << false;
    }
    void hideUsesTheTrayWhereThereIsOne()
    {
        QFETCH(bool, trayAvailable);
        Desk desk;
        desk.trayAvailable = trayAvailable;
        desk.open(false);
        desk.window->show();
        // The notice signal carries a text that must also be the status bar's current message.
        QSignalSpy notice(desk.window.get(), &CWatcherDlg::notice);
        desk.click(u"hideButton"_s);
        if (!trayAvailable) {
            QVERIFY(desk.window->isMinimized());
            QCOMPARE(notice.size(), 1);
            QCOMPARE(desk.window->statusBar()->currentMessage(), notice.at(0).at(0).toString());
            // Without a tray no QSystemTrayIcon child is made at all.
            QCOMPARE(desk.window->findChildren<QSystemTrayIcon *>().size(), 0);
            return;
        }
        QVERIFY(desk.window->isHidden());
        auto *icon = desk.window->findChild<QSystemTrayIcon *>();
        QVERIFY(icon);
        QCOMPARE(icon->toolTip(), u"This is a Tray Icon - Right click on me!"_s);
        QMenu *menu = icon->contextMenu();
        QCOMPARE(menu->defaultAction(), desk.action(u"trayShowAction"_s));
        // Separators are recorded as "-", so the comparison checks both the entries' texts and
        // where the separators fall.
        QStringList items;
        for (const QAction *item : menu->actions())
            items << (item->isSeparator() ? u"-"_s : item->text());
        QCOMPARE(items,
            QStringList({ u"Show window"_s, u"Add directory"_s, u"-"_s, u"Force start scan"_s,
                u"Force stop scan"_s, u"-"_s, u"Settings"_s, u"-"_s, u"Quit"_s }));
        QVERIFY(desk.action(u"traySettingsAction"_s)->isEnabled());
        // activated is emitted by hand as a click on the icon would; the window must come back and
        // the tray icon be gone.
        Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
        QVERIFY(desk.window->isVisible());
        QVERIFY(!desk.window->tray().exists());
    }

    // Every control says what a person reads on it; the About box tells
    // the version.
    void controlsAreNamedForScreenReaders()
    {
        Desk desk;
        desk.watch(2);
        desk.open(false);
        desk.window->show();
        // Controls not visible within the shown window are skipped.
        for (const QWidget *control : desk.window->findChildren<QWidget *>()) {
            if (!control->isVisibleTo(desk.window.get()))
                continue;
            // Buttons, line edits, progress bars and item views must carry an accessible name; the
            // class name is printed for one that lacks it.
            if (qobject_cast<const QAbstractButton *>(control)
                || qobject_cast<const QLineEdit *>(control)
                || qobject_cast<const QProgressBar *>(control)
                || qobject_cast<const QAbstractItemView *>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
        }
        QCOMPARE(desk.button(u"pauseButton"_s)->toolTip(), u"Pause / unpause the countdown"_s);
        QCOMPARE(desk.child<QLineEdit>(u"countdownField"_s)->accessibleName(), u"Next rescan:"_s);

        // run() flushes queued calls, so the About box already exists when it is looked up;
        // accept() closes it at the end.
        desk.run(u"aboutAction"_s);
        auto *about = desk.window->findChild<AboutBox *>();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), u"About Velmo"_s);
        QVERIFY(
            about->findChild<QLabel *>(u"aboutVersion"_s)->text().startsWith(u"Velmo version: "_s));
        about->accept();
    }

    // What the window looks like with folders in a pass, when asked.
    void grab()
    {
        Desk desk;
        // A quoted program with a %1 placeholder fills the post-execution field so the picture
        // shows a realistic command.
        Settings::PostExecution.write(desk.settings, u"\"/usr/bin/notify-send\" \"%1\""_s);
        desk.watch(3);
        desk.open();
        desk.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(desk.window.get()));
        // Pausing and selecting row 1 give the picture a paused status and a highlighted row among
        // three folders.
        desk.click(u"pauseButton"_s);
        desk.view()->selectRow(1);
        // grabIfAsked saves the image under this name only when asked, so in a normal run the test
        // just checks that the window is exposed.
        grabIfAsked(*desk.window, u"velmo-window"_s);
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(TestWatcherDlg)
#include "tst_watcherdlg.moc"
