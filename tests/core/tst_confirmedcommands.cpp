/*
 * Checks that each engine command asks its yes/no question only when the confirmation level
 * setting reaches that command's own level, and changes the lists only on Yes or when no question
 * is asked. Lists builds a whole engine over a temporary folder: queue, found list, scan list and
 * the commands object, which reaches all three and asks through a scripted asker. commandsByName
 * lets a data row choose its command by name. A second test uses the asker's whileOpen hook to
 * change the lists while a question is open. It then checks that the answer touches none of the
 * rows that replaced the one asked about. A third test checks that AddScan asks with the folder's
 * canonical path.
 */
#include "NoCleanup.h"
#include "QuietWindow.h"
#include "RecordingLogSink.h"
#include "ScriptedAsker.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "engine/ConfirmedCommands.h"
#include "extract/ExtractionQueue.h"
#include "extract/ThreadInfo.h"
#include "extract/zip/UnzipLibrary.h"
#include "scan/FoundList.h"
#include "scan/ScanJob.h"
#include "scan/ScanList.h"
#include "scan/ScanReporter.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Tarvo's three lists as the engine holds them: two scans, two found
// archives and two jobs loaded as done (which never run). Scans end at
// once; one of a folder named "handed-over" finds new.rar there.
struct Lists
{
    // Members are built in declaration order, not initializer order. queue, found, scans and
    // commands take references to the fields declared before them, so moving those declarations
    // below them would hand over objects not yet built.
    explicit Lists(const QTemporaryDir &dir)
        : settings(dir.filePath(u"Tarvo.conf"_s))
        , queue(JobServices { log, settings, unzip, cleanup, nullptr, QString() },
              ExtractionQueue::Owner { window, window })
        , found(FoundList::Services { queue, settings, log, {} })
        , scans(ScanList::Services { log, settings, found,
              [](const ScanJob &job, ScanReporter &reporter) {
                  // The scan callback: only a scan whose folder ends in "/handed-over" reports an
                  // archive, new.rar inside it; every other scan finds nothing.
                  if (job.directory.endsWith(u"/handed-over"_s))
                      reporter.archiveFound(job.directory + u"/new.rar"_s);
                  return true;
              } })
        , commands({ scans, found, queue, settings, asker })
    {
        // Two of each kind, so every list starts at 2 rows; the sizesAfter columns below are
        // counted from this {2, 2, 2}.
        for (const char *name : { "one", "two" }) {
            // The folders are made on disk first, so each scan is given a directory that exists.
            QDir().mkpath(dir.filePath(QString::fromLatin1(name)));
            scans.AddScan(dir.filePath(QString::fromLatin1(name)));
            found.AddArchive(u"/in/%1.rar"_s.arg(QString::fromLatin1(name)));
            queue.AddExtraction(u"/in/%1.zip"_s.arg(QString::fromLatin1(name)), QString(),
                ThreadInfo::Succeeded, false);
        }
    }

    // Rows in the scans, the found list and the queue.
    QList<qsizetype> sizes() const
    {
        // Same order as the sizesAfter columns: scans, found, jobs.
        return { scans.rows().size(), found.rows().size(), queue.rows().size() };
    }

    RecordingLogSink log;
    SettingsStore settings;
    UnzipLibrary unzip;
    NoCleanup cleanup;
    QuietWindow window;
    ScriptedAsker asker;
    ExtractionQueue queue;
    FoundList found;
    ScanList scans;
    ConfirmedCommands commands;
};

using Command = std::function<bool(Lists &)>;

// Built once on first call. Each single-row command reads row 0 of its list when the lambda runs,
// so it acts on the Lists it is given. at() throws for a name not in the map.
const std::map<QString, Command> &commandsByName()
{
    static const std::map<QString, Command> commands {
        { u"remove scan"_s,
            [](Lists &lists) { return lists.commands.RemoveScan(lists.scans.rows().at(0).id); } },
        { u"remove all scans"_s, [](Lists &lists) { return lists.commands.RemoveAllScans(); } },
        { u"extract found"_s,
            [](Lists &lists) { return lists.commands.ExtractFound(lists.found.rows().at(0).id); } },
        { u"remove found"_s,
            [](Lists &lists) { return lists.commands.RemoveFound(lists.found.rows().at(0).id); } },
        { u"extract all found"_s, [](Lists &lists) { return lists.commands.ExtractAllFound(); } },
        { u"clear found"_s, [](Lists &lists) { return lists.commands.ClearFound(); } },
        { u"abort job"_s,
            [](Lists &lists) { return lists.commands.AbortJob(lists.queue.rows().at(0).id); } },
        { u"abort all"_s, [](Lists &lists) { return lists.commands.AbortAll(); } },
    };
    return commands;
}

} // namespace

class TestConfirmedCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each command asks its question from its level up; No changes
    // nothing, Yes (or no question) does what was asked.
    void askFirstThenAct_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("level"); // the lowest level that asks
        QTest::addColumn<QList<qsizetype>>("sizesAfter"); // scans, found, jobs

        // Worked row: with the level at 2 and Yes, removing row 0 of the scans takes the sizes
        // from {2, 2, 2} to {1, 2, 2}.
        QTest::newRow("remove scan")
            << u"remove scan"_s << u"Remove now?: Do you want to remove selected scan?"_s << 2
            << QList<qsizetype> { 1, 2, 2 };
        QTest::newRow("remove all scans")
            << u"remove all scans"_s << u"Remove scans?: Do you want to remove all scans?"_s << 2
            << QList<qsizetype> { 0, 2, 2 };
        // Extracting one found archive moves it into the queue: found drops from 2 to 1 and jobs
        // grow from 2 to 3.
        QTest::newRow("extract found")
            << u"extract found"_s << u"Extract now?: Do you want to extract select archive?"_s << 2
            << QList<qsizetype> { 2, 1, 3 };
        QTest::newRow("remove found") << u"remove found"_s
                                      << u"Remove from the list?: Do you want to remove current "
                                         "archive from the list?"_s
                                      << 2 << QList<qsizetype> { 2, 1, 2 };
        // This command asks from level 1 up. Both found archives move into the queue, so found
        // goes to 0 and jobs go to 4.
        QTest::newRow("extract all found")
            << u"extract all found"_s << u"Extract all?: Do you want to extract all archives?"_s
            << 1 << QList<qsizetype> { 2, 0, 4 };
        QTest::newRow("clear found")
            << u"clear found"_s << u"Clear found?: Do you want to clear the found list?"_s << 2
            << QList<qsizetype> { 2, 0, 2 };
        QTest::newRow("abort job") << u"abort job"_s
                                   << u"Abort/clear extraction?: Do you want to abort/clear "
                                      "selected extraction?"_s
                                   << 1 << QList<qsizetype> { 2, 2, 1 };
        QTest::newRow("abort all") << u"abort all"_s
                                   << u"Abort/Clear extraction?: Do you want to abort/clear each "
                                      "extraction?"_s
                                   << 1 << QList<qsizetype> { 2, 2, 0 };
    }
    void askFirstThenAct()
    {
        QFETCH(QString, command);
        QFETCH(QString, question);
        QFETCH(int, level);
        QFETCH(QList<qsizetype>, sizesAfter);
        const Command &run = commandsByName().at(command);

        // Three levels times two answers makes six runs per row. Each run gets a fresh folder and
        // Lists, so no run sees another's changes.
        for (int setting = 0; setting <= 2; ++setting) {
            for (const bool answer : { false, true }) {
                const QTemporaryDir dir;
                Lists lists(dir);
                Settings::ConfirmationLevel.write(lists.settings, setting);
                lists.asker.answer = answer;
                const QList<qsizetype> before = lists.sizes();
                // Worked case for "extract all found" (level 1): at setting 0 nothing is asked, so
                // the command must act even with the answer No. At setting 1 with No, it asks
                // once, returns false and the sizes stay as before.
                const bool asks = setting >= level;
                const bool done = run(lists);
                const QString at = u"level %1, answer %2"_s.arg(setting).arg(answer);
                QVERIFY2(
                    lists.asker.questions == (asks ? QStringList { question } : QStringList {}),
                    qPrintable(at));
                QVERIFY2(done == (answer || !asks), qPrintable(at));
                QVERIFY2(lists.sizes() == (done ? sizesAfter : before), qPrintable(at));
            }
        }
    }

    void addScanAsksAboutTheFolderItWalks()
    {
        const QTemporaryDir dir;
        Lists lists(dir);
        Settings::ConfirmationLevel.write(lists.settings, 2);
        lists.asker.answer = false;
        // "one/../two" resolves to folder two, and the question shows that canonical path.
        // Answering No leaves the scans at 2.
        QVERIFY(!lists.commands.AddScan(dir.filePath(u"one/../two"_s)));
        QCOMPARE(lists.asker.questions,
            QStringList { u"Scan now?: Do you want to add %1 to the scan?"_s.arg(
                QFileInfo(dir.filePath(u"two"_s)).canonicalFilePath()) });
        QCOMPARE(lists.scans.rows().size(), 2);
        lists.asker.answer = true;
        QVERIFY(lists.commands.AddScan(dir.filePath(u"two"_s)));
        QCOMPARE(lists.scans.rows().size(), 3);
    }

    // While a question is open its box serves a hand-over, whose scan
    // empties the scan and found lists (ClearScan and ClearFound) and finds
    // a new archive; or the job asked about is cleared and another queued.
    // The answer then finds its row gone and touches nothing else: not the
    // new scan, the new archive or the new job.
    void rowGoneWhileTheQuestionIsOpen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<qsizetype>>("sizesAfter"); // scans, found, jobs

        QTest::newRow("remove scan") << u"remove scan"_s << QList<qsizetype> { 1, 1, 2 };
        QTest::newRow("extract found") << u"extract found"_s << QList<qsizetype> { 1, 1, 2 };
        QTest::newRow("remove found") << u"remove found"_s << QList<qsizetype> { 1, 1, 2 };
        QTest::newRow("abort job") << u"abort job"_s << QList<qsizetype> { 2, 2, 2 };
    }
    void rowGoneWhileTheQuestionIsOpen()
    {
        QFETCH(QString, command);
        QFETCH(QList<qsizetype>, sizesAfter);
        const QTemporaryDir dir;
        Lists lists(dir);
        // At level 2 every command here asks, so the whileOpen hook runs in every row.
        Settings::ConfirmationLevel.write(lists.settings, 2);
        Settings::ClearScan.write(lists.settings, 1);
        Settings::ClearFound.write(lists.settings, 1);
        const bool onQueue = command == u"abort job"_s;
        const QString handedOver = dir.filePath(u"handed-over"_s);
        QVERIFY(QDir().mkpath(handedOver));
        // The hook runs inside askYesNo, before the answer comes back. On the queue it removes row
        // 0, which is the job asked about, and queues new.zip. Otherwise it scans handed-over and
        // waits up to 20 s until that scan's find shows up in the found list.
        lists.asker.whileOpen = [&] {
            if (onQueue) {
                // Another box cleared that job; a new one came in.
                lists.queue.AbortSelected(lists.queue.rows().at(0).id);
                lists.queue.AddExtraction(
                    u"/in/new.zip"_s, QString(), ThreadInfo::Succeeded, false);
            } else {
                lists.scans.AddScan(handedOver);
                QVERIFY(QTest::qWaitFor([&] { return !lists.found.rows().isEmpty(); }, 20000));
            }
        };
        // The spy only counts jobs added from now on. It must see exactly the hook's new.zip, and
        // nothing queued by the answer.
        QSignalSpy queued(&lists.queue, &ExtractionQueue::jobAdded);

        // The command returns false because the row it asked about is gone.
        QVERIFY(!commandsByName().at(command)(lists));
        QCOMPARE(lists.asker.questions.size(), 1);
        // Worked rows: for the scan and found commands, the new scan leaves one scan (handed-over)
        // and one found archive (new.rar), while the queue stays at 2. For "abort job", one job is
        // removed and one added, so the queue stays at 2.
        QCOMPARE(lists.sizes(), sizesAfter);
        QCOMPARE(queued.size(), onQueue ? 1 : 0);
        if (onQueue)
            QCOMPARE(lists.queue.rows().last().archive, u"/in/new.zip"_s);
        else {
            // Compared through DirectoryOf, since the scan list may keep the folder in a form
            // other than the raw path.
            QCOMPARE(lists.scans.rows().at(0).directory, ScanList::DirectoryOf(handedOver));
            QCOMPARE(lists.found.rows().at(0).archive,
                ScanList::DirectoryOf(handedOver) + u"/new.rar"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestConfirmedCommands)
#include "tst_confirmedcommands.moc"
