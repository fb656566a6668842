/*
 * Tests WatcherController against a temporary folder: the rescan countdown, pausing, the handling
 * of complete and uncheckable sets, saving edits to dirs.cfg, the ids it reports for each watched
 * entry, and a WatchListModel kept in step with it. Each test gets fresh settings and a recording
 * starter, and makeController adds a ManualTicker, so the countdown moves only when a test calls
 * second(). Pass ends are awaited with QTRY macros, which run the event loop until the spy or slot
 * has seen them.
 */
#include "ManualTicker.h"
#include "RecordingStarter.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "watch/DirsFile.h"
#include "watch/ProcessStarter.h"
#include "watch/WatchListModel.h"
#include "watch/WatcherController.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestWatcherController : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init, along with the settings and starter below, for every test and data row.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<RecordingStarter> m_starter;
    // Reset by each makeController call to that controller's ticker; valid only while that
    // controller lives.
    ManualTicker *m_ticker = nullptr; // owned by the controller

    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    // An empty dirsFile means dirs.cfg in the temporary folder; unwritableWatchListKeepsTheList
    // passes another path so that saving fails. The literal true goes into Services unchanged.
    std::unique_ptr<WatcherController> makeController(const QString &dirsFile = {})
    {
        auto ticker = std::make_unique<ManualTicker>();
        m_ticker = ticker.get();
        return std::make_unique<WatcherController>(
            WatcherController::Services { *m_settings, *m_starter,
                dirsFile.isEmpty() ? path(u"dirs.cfg"_s) : dirsFile, path(u"bin"_s), true },
            std::move(ticker));
    }

    void setSetting(const Settings::IntKey &key, int value) { key.write(*m_settings, value); }

    bool write(const QString &relative, const QByteArray &content)
    {
        // Parent folders are made first; mkpath's result is not checked, and a failure shows up as
        // open failing.
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        // Counts as written only when every byte went out.
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // One watched folder holding one complete set: a.rar with its SFV list.
    void watchOneSet()
    {
        QVERIFY(write(u"in/set/a.rar"_s, "123456789"));
        // The SFV line gives a.rar the checksum this test takes as matching its content, making
        // one complete set.
        QVERIFY(write(u"in/set/a.sfv"_s, "a.rar CBF43926\r\n"));
        WatchList list;
        list.add(path(u"in"_s), path(u"out"_s));
        QVERIFY(DirsFile::SaveDirs(path(u"dirs.cfg"_s), list));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<SettingsStore>(path(u"Tarvo.conf"_s));
        m_starter = std::make_unique<RecordingStarter>();
    }

    // The first pass starts at once, the next when the countdown is out; a
    // delay below one second counts as one.
    void countdownStartsTheNextPass_data()
    {
        QTest::addColumn<int>("delay");
        QTest::newRow("one second") << 1;
        // Delays below one are treated as one, so every row expects the second pass after a single
        // tick.
        QTest::newRow("zero is raised to one") << 0;
        QTest::newRow("negative is raised to one") << -5;
    }

    void countdownStartsTheNextPass()
    {
        QFETCH(int, delay);
        setSetting(Settings::ReScan, delay);
        auto controller = makeController();
        QSignalSpy started(controller.get(), &WatcherController::passStarted);
        QSignalSpy ended(controller.get(), &WatcherController::passEnded);
        QSignalSpy countdown(controller.get(), &WatcherController::countdownChanged);
        // LoadDirs comes before start in every test here; with no dirs.cfg the list is empty, and
        // the pass still runs and ends.
        controller->LoadDirs();
        controller->start();
        // The first pass starts inside start, so the spy already holds one signal and the status
        // reads Running before any event is processed.
        QCOMPARE(started.size(), 1);
        QCOMPARE(controller->status(), u"Running"_s);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).toInt(), 1);
        QCOMPARE(controller->status(), u"Idle"_s);
        // From a delay of one, a single tick reaches zero and starts the second pass before
        // second() returns, reporting "0 s" on the way.
        m_ticker->second();
        QCOMPARE(started.size(), 2);
        QVERIFY(countdown.contains({ u"0 s"_s }));
    }

    void pauseHoldsTheCountdown()
    {
        setSetting(Settings::ReScan, 1);
        auto controller = makeController();
        QSignalSpy started(controller.get(), &WatcherController::passStarted);
        QSignalSpy ended(controller.get(), &WatcherController::passEnded);
        controller->LoadDirs();
        controller->start();
        QTRY_COMPARE(ended.size(), 1);
        // Pausing after the pass marks the countdown text and keeps the tick from starting a pass;
        // unpausing restores the plain text, and the next tick starts one.
        controller->togglePause();
        QCOMPARE(controller->countdownText(), u"1 s [paused]"_s);
        m_ticker->second();
        QCOMPARE(started.size(), 1);
        controller->togglePause();
        QCOMPARE(controller->countdownText(), u"1 s"_s);
        m_ticker->second();
        QCOMPARE(started.size(), 2);
    }

    // A complete set is handed to Tarvo and the user's command runs with
    // its names.
    void completeSetRunsPostExecution()
    {
        watchOneSet();
        auto controller = makeController();
        // %1, %2 and %3 are filled with the set's folder, its SFV list and its archive; the quotes
        // around %1 are gone once the command is split into program and arguments, as the expected
        // call shows.
        controller->setPostExecution(u"/usr/bin/notify-me \"%1\" %2 %3"_s);
        QSignalSpy ended(controller.get(), &WatcherController::passEnded);
        QSignalSpy complete(controller.get(), &WatcherController::setComplete);
        controller->LoadDirs();
        controller->start();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(complete.size(), 1);
        const QString set = path(u"in/set/"_s);
        // Two calls are recorded, the user's command among them; contains is used because their
        // order is not checked, and QTRY waits because they may arrive after passEnded.
        QTRY_COMPARE(m_starter->calls().size(), 2);
        QVERIFY(m_starter->calls().contains(
            QStringList({ u"/usr/bin/notify-me"_s, set, set + u"a.sfv"_s, set + u"a.rar"_s })));
    }

    // A set that cannot be checked is reported and the pass ends as any
    // other: the countdown goes on.
    void blockedSetDoesNotEndThePass()
    {
        watchOneSet();
        // A folder at the marker name inside the set makes it impossible to check.
        QVERIFY(QDir().mkpath(path(u"in/set/#####Velmo#####"_s)));
        // A 300-second delay keeps the countdown from running out during the test, so its text can
        // be read as set.
        setSetting(Settings::ReScan, 300);
        auto controller = makeController();
        QSignalSpy ended(controller.get(), &WatcherController::passEnded);
        QSignalSpy failed(controller.get(), &WatcherController::setFailed);
        controller->LoadDirs();
        controller->start();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).toInt(), 1);
        QCOMPARE(failed.size(), 1);
        // setFailed names the set by the path of its SFV list.
        QCOMPARE(failed.at(0).at(0).toString(), path(u"in/set/a.sfv"_s));
        QCOMPARE(controller->status(), u"Idle"_s);
        // The failed set leaves the controller idle with no pass running, and the countdown starts
        // from its full value.
        QVERIFY(!controller->isPassRunning());
        QCOMPARE(controller->countdownText(), u"300 s"_s);
    }

    // When a pass has ended the countdown runs, and whoever asks then is
    // not told it is held.
    void countdownRunsWhenThePassEnds_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("pass ended") << false;
        QTest::newRow("pass stopped") << true;
    }
    // The slot reads countdownText at the moment passEnded is emitted, capturing the state seen by
    // anything connected to it.
    void countdownRunsWhenThePassEnds()
    {
        QFETCH(bool, stopped);
        watchOneSet();
        setSetting(Settings::ReScan, 300);
        auto controller = makeController();
        QStringList atEnd;
        connect(controller.get(), &WatcherController::passEnded, this,
            [&] { atEnd.append(controller->countdownText()); });
        QSignalSpy countdown(controller.get(), &WatcherController::countdownChanged);
        controller->LoadDirs();
        controller->start();
        // forceStop right after start ends the pass early; either way passEnded fires once, with
        // the countdown already full and not paused.
        if (stopped)
            controller->forceStop();
        QTRY_COMPARE(atEnd.size(), 1);
        QCOMPARE(atEnd, QStringList { u"300 s"_s });
        // No countdown text emitted so far may carry the paused mark.
        for (const QList<QVariant> &text : std::as_const(countdown))
            QVERIFY2(!text.first().toString().contains(u"paused"_s),
                qPrintable(text.first().toString()));

        // Held by the user, and free again after a pass.
        controller->togglePause();
        QCOMPARE(controller->countdownText(), u"300 s [paused]"_s);
        // The pass started by forceStart ends with "300 s" again, without the paused mark.
        controller->forceStart();
        QTRY_COMPARE(atEnd.size(), 2);
        QCOMPARE(atEnd.last(), u"300 s"_s);
    }

    void watchListChangesAreSaved()
    {
        auto controller = makeController();
        controller->LoadDirs();
        // Entries are numbered from 0: SetInclude(0, 0) and RemoveWatchDir(0) name the only entry,
        // and 3 is out of range and refused, as is an empty source. Each accepted change is saved
        // at once, and an empty list is saved as an empty file.
        QVERIFY(controller->AddWatchDir(u"/in"_s, u"/out"_s));
        QVERIFY(!controller->AddWatchDir(QString(), u"/out"_s));
        QVERIFY(controller->SetInclude(0, 0));
        QCOMPARE(DirsFile::LoadDirs(path(u"dirs.cfg"_s)).at(0).include, 0);
        QVERIFY(!controller->RemoveWatchDir(3));
        QVERIFY(controller->RemoveWatchDir(0));
        QVERIFY(controller->list().isEmpty());
        QCOMPARE(QFileInfo(path(u"dirs.cfg"_s)).size(), 0);
    }

    // Every change names its entry by an id that stays with it; progress of
    // a pass reaches the entry it was measured for.
    void watchListReportsById()
    {
        watchOneSet();
        auto controller = makeController();
        QSignalSpy reset(controller.get(), &WatcherController::listChanged);
        QSignalSpy added(controller.get(), &WatcherController::entryAdded);
        QSignalSpy removed(controller.get(), &WatcherController::entryRemoved);
        QSignalSpy changed(controller.get(), &WatcherController::entryChanged);
        QSignalSpy progress(controller.get(), &WatcherController::entryProgress);
        QSignalSpy ended(controller.get(), &WatcherController::passEnded);
        controller->LoadDirs();
        // LoadDirs sends one listChanged reset; later adds, changes and removals send their own
        // per-entry signals and no further reset, as the count still being 1 below shows.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(controller->ids().size(), 1);
        // ids follow list order; the loaded entry's id is kept, to check that it survives the
        // removal of another entry.
        const quint64 watched = controller->ids().at(0);

        QVERIFY(controller->AddWatchDir(path(u"other"_s), path(u"out"_s)));
        QVERIFY(controller->AddWatchDir(path(u"third"_s), path(u"out"_s)));
        QCOMPARE(added.size(), 2);
        const quint64 other = added.at(0).at(0).value<quint64>();
        const quint64 third = added.at(1).at(0).value<quint64>();
        QCOMPARE(controller->ids(), QList<quint64>({ watched, other, third }));
        // Row 2 is third; after row 1, other, is removed, third moves to row 1 but keeps its id.
        QVERIFY(controller->SetInclude(2, 0));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<quint64>(), third);
        QVERIFY(controller->RemoveWatchDir(1));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).value<quint64>(), other);
        QCOMPARE(controller->ids(), QList<quint64>({ watched, third }));
        QCOMPARE(controller->list().at(1).source, path(u"third"_s));
        QCOMPARE(reset.size(), 1);

        controller->forceStart();
        QTRY_COMPARE(ended.size(), 1);
        // Progress is reported by id, 100 for the entry holding the set, and only for ids still in
        // the list.
        QVERIFY(progress.contains({ QVariant::fromValue(watched), 100 }));
        for (const QList<QVariant> &report : std::as_const(progress))
            QVERIFY(controller->ids().contains(report.at(0).value<quint64>()));
        // The pass ends with every row back at 0.
        QCOMPARE(progress.last(), QList<QVariant>({ QVariant::fromValue(third), 0 }));
    }

    // The model follows the list through edits, a pass's progress and a
    // reload; the tester checks every step.
    void modelFollowsTheWatchList()
    {
        watchOneSet();
        auto controller = makeController();
        controller->LoadDirs();
        // The model reads from the controller; declared after it, it is destroyed first.
        WatchListModel model(*controller);
        // The tester checks every signal the model sends against Qt's model rules and fails the
        // test through QtTest on any breach.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy ended(controller.get(), &WatcherController::passEnded);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QList<int> progressShown;
        connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &from, const QModelIndex &) {
                // Only progress changes of row 0, the entry holding the set, are recorded.
                if (from.column() == WatchListModel::ProgressColumn && from.row() == 0)
                    progressShown << from.data().toInt();
            });
        const auto cell = [&model](int row, int column, int role = Qt::DisplayRole) {
            return model.index(row, column).data(role);
        };

        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(cell(0, WatchListModel::SourceColumn).toString(), path(u"in"_s));
        QCOMPARE(cell(0, WatchListModel::DestinationColumn).toString(), path(u"out"_s));
        QCOMPARE(cell(0, WatchListModel::IncludeColumn, Qt::CheckStateRole).value<Qt::CheckState>(),
            Qt::Checked);
        QCOMPARE(cell(0, WatchListModel::ProgressColumn).toInt(), 0);
        QCOMPARE(model.headerData(WatchListModel::SourceColumn, Qt::Horizontal).toString(),
            u"Source directory"_s);

        QVERIFY(controller->AddWatchDir(path(u"other"_s), path(u"elsewhere"_s)));
        QVERIFY(controller->AddWatchDir(path(u"third"_s), path(u"elsewhere"_s)));
        // Editing through the model reaches the controller, which saves dirs.cfg at once.
        QVERIFY(model.setData(
            model.index(2, WatchListModel::IncludeColumn), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(DirsFile::LoadDirs(path(u"dirs.cfg"_s)).at(2).include, 0);
        QCOMPARE(cell(2, WatchListModel::IncludeColumn, Qt::CheckStateRole).value<Qt::CheckState>(),
            Qt::Unchecked);
        QVERIFY(controller->RemoveWatchDir(1));
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(removed.size(), 1);
        // rowsRemoved carries the parent, then the first and last row; its second argument is the
        // removed row 1.
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(cell(1, WatchListModel::SourceColumn).toString(), path(u"third"_s));
        QCOMPARE(cell(1, WatchListModel::SourceColumn, WatchListModel::IdRole).value<quint64>(),
            controller->ids().at(1));

        controller->forceStart();
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(progressShown.contains(100));
        QCOMPARE(progressShown.last(), 0);
        QCOMPARE(cell(0, WatchListModel::ProgressColumn).toInt(), 0);

        // After a reload the row count is unchanged and the model's ids match those the controller
        // now reports.
        controller->LoadDirs();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(cell(1, WatchListModel::SourceColumn, WatchListModel::IdRole).value<quint64>(),
            controller->ids().at(1));
    }

    void unwritableWatchListKeepsTheList()
    {
        // A file named blocker stands where a folder should be, so dirs.cfg below it cannot be
        // written.
        QVERIFY(write(u"blocker"_s, "a file where a folder should be"));
        auto controller = makeController(path(u"blocker/dirs.cfg"_s));
        controller->LoadDirs();
        // When saving fails, the add is refused and the list stays empty.
        QVERIFY(!controller->AddWatchDir(u"/in"_s, u"/out"_s));
        QVERIFY(controller->list().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWatcherController)
#include "tst_watchercontroller.moc"
