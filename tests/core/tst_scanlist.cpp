/*
 * Tests for ScanList, which runs folder scans one after another. It reports the first volume of
 * each archive set to a FoundArchives sink, logs information and errors, and feeds ScanListModel.
 * init() gives each test a fresh temporary tree, settings file, log recorder, found-list recorder
 * and gate. makeList builds the list from these services. When the list is gated, the run service
 * first waits at StartGate and only then calls RunScan, so a test can look at waiting and running
 * rows before any scan does work. Results are read from signal spies, rows(), the recorded log
 * lines and the paths passed to AddArchive.
 */
#include "RecordingLogSink.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "scan/FoundArchives.h"
#include "scan/ScanJob.h"
#include "scan/ScanList.h"
#include "scan/ScanListModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the found list: it records archive paths in call order and counts how often the
// list is cleared.
class RecordingFound final : public FoundArchives
{
public:
    void AddArchive(const QString &path) override { archives << path; }
    void ClearFoundList() override { ++clears; }

    QStringList archives;
    int clears = 0;
};

// Holds every scan at its start until opened (or until the scan is aborted),
// so a test decides when a scan works.
class StartGate
{
public:
    // wait_for with a 5 ms timeout lets the loop check job.abort again, since open() is the only
    // thing that notifies. The lock is released before RunScan, so open() never waits behind a
    // running scan.
    bool run(const ScanJob &job, ScanReporter &reporter)
    {
        {
            std::unique_lock lock(m_mutex);
            while (!m_open && !job.abort)
                m_changed.wait_for(lock, std::chrono::milliseconds(5));
        }
        return RunScan(job, reporter);
    }
    // Once open, the gate stays open for every later scan.
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Creates any missing parent folders, then reports whether an empty file could be created there.
// Opening for writing creates the file.
bool makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class TestScanList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<RecordingLogSink> m_log;
    std::unique_ptr<RecordingFound> m_found;
    std::unique_ptr<StartGate> m_gate;

    // With no argument this returns the tree root itself, with a trailing slash.
    QString tree(const QString &relative = {}) const
    {
        return m_dir->filePath(u"tree/"_s + relative);
    }

    // Only a gated list has services.run replaced. Otherwise the services stay as they were built
    // from the three recorders.
    std::unique_ptr<ScanList> makeList(bool gated = false)
    {
        ScanList::Services services { *m_log, *m_settings, *m_found };
        if (gated)
            services.run = [this](const ScanJob &job, ScanReporter &reporter) {
                return m_gate->run(job, reporter);
            };
        return std::make_unique<ScanList>(services);
    }

    // Writes to the same store the list reads its settings from.
    void setSetting(const Settings::IntKey &key, int value) { key.write(*m_settings, value); }

    // Keeps, from each information entry, the text after the first '|' up to the next '|' if there
    // is one.
    QStringList infoTexts() const
    {
        QStringList texts;
        for (const QString &entry : m_log->entries()) {
            if (entry.startsWith(u"Information: |"_s))
                texts << entry.section(u'|', 1, 1);
        }
        return texts;
    }

private Q_SLOTS:
    // Runs before each test function, so no folders, settings or log lines carry over from one
    // test to the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(tree()));
        m_settings = std::make_unique<SettingsStore>(m_dir->filePath(u"Tarvo.conf"_s));
        m_log = std::make_unique<RecordingLogSink>();
        m_found = std::make_unique<RecordingFound>();
        m_gate = std::make_unique<StartGate>();
    }

    void reportsFirstVolumes_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<int>("total");

        // A ".r00" file with no matching ".rar" and other file types are not reported.
        QTest::newRow("no archive")
            << QStringList { u"a.txt"_s, u"b/c.nfo"_s, u"b/d.r00"_s } << QStringList {} << 0;
        // Only part1 is reported, but the total counts all three volumes.
        QTest::newRow("part set, every volume counted")
            << QStringList { u"Movie.part1.rar"_s, u"Movie.part2.rar"_s, u"Movie.part3.rar"_s }
            << QStringList { u"Movie.part1.rar"_s } << 3;
        // In an old-style set, the ".r00" and ".r01" files are not added to the total.
        QTest::newRow("old style set") << QStringList { u"m.rar"_s, u"m.r00"_s, u"m.r01"_s }
                                       << QStringList { u"m.rar"_s } << 1;
        QTest::newRow("numbered set") << QStringList { u"x.001"_s, u"x.002"_s, u"x.003"_s }
                                      << QStringList { u"x.001"_s } << 1;
        // Results come breadth first: files in the top folder, then those in "a", then those in
        // "a/b". Within a folder they come in name order, and an upper-case ".ZIP" is still
        // recognised. The total of 5 counts both part volumes.
        QTest::newRow("breadth first, names in order")
            << QStringList { u"a/b/c.zip"_s, u"a/e.ZIP"_s, u"a/d.rar"_s, u"top.part01.rar"_s,
                   u"top.part02.rar"_s }
            << QStringList { u"top.part01.rar"_s, u"a/d.rar"_s, u"a/e.ZIP"_s, u"a/b/c.zip"_s } << 5;
        // A folder whose name looks like an archive is entered, not reported.
        QTest::newRow("folder named like an archive")
            << QStringList { u"set.rar/inner.rar"_s } << QStringList { u"set.rar/inner.rar"_s }
            << 1;
    }

    void reportsFirstVolumes()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, found);
        QFETCH(int, total);
        for (const QString &file : files)
            QVERIFY(makeFile(tree(file)));

        auto list = makeList();
        QSignalSpy statuses(list.get(), &ScanList::statusChanged);
        QSignalSpy progress(list.get(), &ScanList::progressChanged);
        QSignalSpy finished(list.get(), &ScanList::scanFinished);
        // Reported paths are canonical, and the temporary folder may be reached through a link, so
        // the expected paths are built from the canonical root.
        const QString root = QFileInfo(tree()).canonicalFilePath();
        list->AddScan(tree());
        QVERIFY(finished.wait());

        QStringList expected;
        for (const QString &file : std::as_const(found))
            expected << root + u'/' + file;
        QCOMPARE(m_found->archives, expected);
        // For example, the part-set row expects "Added: 1 [Total: 3]".
        QCOMPARE(list->rows().at(0).status,
            total == 0 ? u"none found"_s : u"Added: %1 [Total: %2]"_s.arg(found.size()).arg(total));
        // The second argument of progressChanged is the percentage.
        QCOMPARE(progress.last().at(1).toInt(), 100);
        QList<int> percents;
        for (const QList<QVariant> &signal : std::as_const(progress))
            percents << signal.at(1).toInt();
        // adjacent_find returns end only if no two percentages in a row are equal.
        QVERIFY2(std::adjacent_find(percents.begin(), percents.end()) == percents.end(),
            "a percentage is sent only when it changes");
        QCOMPARE(infoTexts(),
            QStringList(
                { u"Scan started in: "_s + root, root + u" contained %1 archives"_s.arg(total) }));
        QVERIFY(!list->isScanning());
        QVERIFY(m_log->errors().isEmpty());
    }

    // 60 folders, the starting one included: a status after every 25 added.
    void directoryListStatus()
    {
        // Nine folders at the top, five below each but the last (which has four).
        for (int i = 0; i < 59; ++i) {
            // The first nine passes make folders t0 to t8 at the top. Each later pass i makes s<i>
            // inside t<i % 9>. With the starting folder that gives 60 folders.
            const QString top = u"t%1"_s.arg(i % 9);
            QVERIFY(QDir().mkpath(tree(i < 9 ? top : top + u"/s%1"_s.arg(i))));
        }
        auto list = makeList();
        QSignalSpy statuses(list.get(), &ScanList::statusChanged);
        QSignalSpy finished(list.get(), &ScanList::scanFinished);
        list->AddScan(tree());
        QVERIFY(finished.wait());
        QStringList listing;
        for (const QList<QVariant> &signal : std::as_const(statuses)) {
            if (signal.at(1).toString().startsWith(u"Creating"_s))
                listing << signal.at(1).toString();
        }
        // There are only two listing statuses, so none is sent for the final total of 60.
        QCOMPARE(listing,
            QStringList({ u"Creating directorylist [26]"_s, u"Creating directorylist [51]"_s }));
    }

    void scansTakeTurns()
    {
        QVERIFY(makeFile(tree(u"one/a.rar"_s)));
        QVERIFY(makeFile(tree(u"two/b.rar"_s)));
        auto list = makeList(true);
        QSignalSpy started(list.get(), &ScanList::scanStarted);
        QSignalSpy finished(list.get(), &ScanList::scanFinished);
        list->AddScan(tree(u"one"_s));
        list->AddScan(tree(u"two"_s));

        // With the gate closed, the second scan does not start: it stays waiting with status
        // "Idle". The 50 ms pause below shows it stays that way.
        QCOMPARE(started.size(), 1);
        QVERIFY(list->rows().at(1).waiting);
        QCOMPARE(list->rows().at(1).status, u"Idle"_s);
        QTest::qWait(50);
        QCOMPARE(started.size(), 1);

        m_gate->open();
        QTRY_COMPARE(finished.size(), 2);
        // scanStarted and scanFinished carry the row id as their first argument.
        QCOMPARE(started.at(1).at(0).toULongLong(), list->rows().at(1).id);
        QCOMPARE(finished.at(0).at(0).toULongLong(), list->rows().at(0).id);
        QCOMPARE(m_found->archives.size(), 2);
        QVERIFY(m_found->archives.at(0).endsWith(u"/one/a.rar"_s));
    }

    // Removing the first of three while it runs: the second starts, the
    // third only after the second.
    void removingRunningScanReleasesNext()
    {
        for (const char *name : { "one", "two", "three" })
            QVERIFY(makeFile(tree(QString::fromLatin1(name) + u"/x.rar"_s)));
        auto list = makeList(true);
        QSignalSpy started(list.get(), &ScanList::scanStarted);
        QSignalSpy workedOff(list.get(), &ScanList::scansWorkedOff);
        list->AddScan(tree(u"one"_s));
        list->AddScan(tree(u"two"_s));
        list->AddScan(tree(u"three"_s));

        // The first scan is removed while it is held at the gate.
        const quint64 first = list->rows().at(0).id;
        QVERIFY(list->RemoveScan(first));
        // A second removal of the same id returns false and leaves the other rows alone.
        QVERIFY(!list->RemoveScan(first)); // gone: the others stay
        QCOMPARE(list->rows().size(), 2);
        // The second scan starts while the gate is still closed. The third stays waiting until the
        // gate opens and the second ends.
        QTRY_COMPARE(started.size(), 2);
        QVERIFY(!list->rows().at(0).waiting);
        QVERIFY(list->rows().at(1).waiting);

        m_gate->open();
        QTRY_COMPARE(workedOff.size(), 1);
        QCOMPARE(started.size(), 3);
        // The removed scan adds no archive and logs no count line, as the checks below show.
        QVERIFY(m_found->archives.size() == 2);
        QVERIFY(m_found->archives.at(0).endsWith(u"/two/x.rar"_s));
        QVERIFY(infoTexts().contains(
            u"Removed scan: "_s + QFileInfo(tree(u"one"_s)).canonicalFilePath()));
        QVERIFY(!infoTexts().contains(
            QFileInfo(tree(u"one"_s)).canonicalFilePath() + u" contained 1 archives"_s));
    }

    // The table follows scans that wait, run, are removed and are cleared;
    // the tester checks every change it announces. The list reports only
    // on the main thread.
    void modelFollowsTheList()
    {
        for (const char *name : { "one", "two", "three" })
            QVERIFY(makeFile(tree(QString::fromLatin1(name) + u"/x.rar"_s)));
        auto list = makeList(true);
        QList<QThread *> threads;
        // The lambdas are connected directly, so each one runs on the emitting thread. Comparing
        // the recorded threads with thread() then shows that every status, progress and finish
        // signal came from the test thread.
        const auto record = [&] { threads << QThread::currentThread(); };
        connect(list.get(), &ScanList::statusChanged, list.get(), record, Qt::DirectConnection);
        connect(list.get(), &ScanList::progressChanged, list.get(), record, Qt::DirectConnection);
        connect(list.get(), &ScanList::scanFinished, list.get(), record, Qt::DirectConnection);
        QSignalSpy workedOff(list.get(), &ScanList::scansWorkedOff);
        list->AddScan(tree(u"one"_s));
        // The model is built after the first scan is added, so it must show rows that already
        // exist and then follow the later inserts.
        ScanListModel model(*list);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list->AddScan(tree(u"two"_s));
        list->AddScan(tree(u"three"_s));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(1, ScanListModel::FoundColumn).data().toString(), u"Idle"_s);

        QVERIFY(list->RemoveScan(list->rows().at(0).id));
        m_gate->open();
        QTRY_COMPARE(workedOff.size(), 1);
        const QList<ScanList::Row> rows = list->rows();
        QCOMPARE(model.rowCount(), rows.size());
        for (int row = 0; row < model.rowCount(); ++row) {
            const auto cell = [&](int column, int role = Qt::DisplayRole) {
                return model.index(row, column).data(role);
            };
            // The id is read through IdRole on column 0.
            QCOMPARE(cell(0, ScanListModel::IdRole).toULongLong(), rows.at(row).id);
            QCOMPARE(cell(ScanListModel::DirectoryColumn).toString(), rows.at(row).directory);
            QCOMPARE(cell(ScanListModel::FoundColumn).toString(), u"Added: 1 [Total: 1]"_s);
            QCOMPARE(cell(ScanListModel::ProgressColumn).toInt(), 100);
            QCOMPARE(cell(ScanListModel::ClearColumn, Qt::CheckStateRole).value<Qt::CheckState>(),
                Qt::Unchecked);
        }
        QVERIFY(rows.at(0).directory.endsWith(u"/two"_s));
        QVERIFY(!threads.isEmpty());
        QCOMPARE(threads.count(thread()), threads.size());

        list->RemoveAllScans();
        // RemoveAllScans also empties the model.
        QCOMPARE(model.rowCount(), 0);
    }

    void removeAllStopsEveryScan()
    {
        auto list = makeList(true);
        // Both scans are held at the gate. RemoveAllScans empties the rows before it returns and
        // emits allScansRemoved once.
        QSignalSpy removed(list.get(), &ScanList::allScansRemoved);
        list->AddScan(tree());
        list->AddScan(tree());
        list->RemoveAllScans();
        QCOMPARE(removed.size(), 1);
        QVERIFY(list->rows().isEmpty());
        QVERIFY(!list->isScanning());
        QCOMPARE(infoTexts().last(), u"All scans removed"_s);
    }

    void clearSettingsEmptyFirst()
    {
        auto list = makeList();
        QSignalSpy finished(list.get(), &ScanList::scanFinished);
        list->AddScan(tree());
        QVERIFY(finished.wait());
        // With both settings off, adding a scan does not clear the found list.
        QCOMPARE(m_found->clears, 0);

        setSetting(Settings::ClearScan, 1);
        setSetting(Settings::ClearFound, 1);
        // With ClearScan and ClearFound set, AddScan first removes the earlier row and logs "All
        // scans removed". It also clears the found list once, leaving only the new row.
        list->AddScan(tree());
        QCOMPARE(list->rows().size(), 1);
        QCOMPARE(m_found->clears, 1);
        QVERIFY(infoTexts().contains(u"All scans removed"_s));
        QVERIFY(finished.wait());
    }

    // A link back to an ancestor must not make the walk endless; a link to
    // an archive file counts as that file.
    void linksToFoldersAreNotFollowed()
    {
        QVERIFY(makeFile(tree(u"real/set.rar"_s)));
        QVERIFY(QDir().mkpath(tree(u"a/b"_s)));
        // This link leads back to the tree root. If it were followed, the walk would go round the
        // same folders again and again.
        QVERIFY(QFile::link(tree(), tree(u"a/b/up"_s)));
        QVERIFY(QFile::link(tree(u"real/set.rar"_s), tree(u"a/linked.rar"_s)));
        // A dangling link and a link to a folder are both left out, even with archive-like names.
        QVERIFY(QFile::link(tree(u"missing.rar"_s), tree(u"a/dangling.rar"_s)));
        QVERIFY(QFile::link(tree(u"real"_s), tree(u"a/folder.rar"_s)));

        auto list = makeList();
        QSignalSpy finished(list.get(), &ScanList::scanFinished);
        list->AddScan(tree());
        QVERIFY(finished.wait());
        const QString root = QFileInfo(tree()).canonicalFilePath();
        // a/linked.rar is reported under the link's own path, before real/set.rar because "a"
        // comes before "real".
        QCOMPARE(m_found->archives,
            QStringList({ root + u"/a/linked.rar"_s, root + u"/real/set.rar"_s }));
    }

    void unreadableFolderIsReportedOnce()
    {
        // The root user can read a folder with no permissions, so no error would be logged.
        if (::geteuid() == 0)
            QSKIP("root reads every folder");
        QVERIFY(makeFile(tree(u"open/a.rar"_s)));
        QVERIFY(QDir().mkpath(tree(u"closed"_s)));
        QVERIFY(QFile::setPermissions(tree(u"closed"_s), QFile::Permissions()));
        auto list = makeList();
        QSignalSpy finished(list.get(), &ScanList::scanFinished);
        list->AddScan(tree());
        const bool ended = finished.wait();
        // Permissions are restored before any check can return early, so QTemporaryDir can still
        // delete the folder.
        QFile::setPermissions(
            tree(u"closed"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(ended);
        const QString root = QFileInfo(tree()).canonicalFilePath();
        // The folder is reported exactly once. The scan still goes on and finds the archive in
        // "open".
        QCOMPARE(m_log->errors(),
            QStringList(
                { u"Could not list the folder "_s + root + u"/closed: Permission denied"_s }));
        QCOMPARE(m_found->archives.size(), 1);
        QCOMPARE(infoTexts().last(), root + u" contained 1 archives"_s);
    }

    void missingFolderEndsNormally()
    {
        auto list = makeList();
        QSignalSpy finished(list.get(), &ScanList::scanFinished);
        const QString missing = tree(u"gone"_s);
        list->AddScan(missing);
        QVERIFY(finished.wait());
        // The row keeps the path exactly as given, because a missing folder has no canonical path.
        // Progress still reaches 100.
        QCOMPARE(list->rows().at(0).directory, missing);
        QCOMPARE(list->rows().at(0).percent, 100);
        QCOMPARE(m_log->errors().size(), 1);
        QCOMPARE(infoTexts().last(), missing + u" contained 0 archives"_s);
    }

    // Far longer than the 527 characters a fixed record would hold.
    void longFolderIsKeptWhole()
    {
        // Twelve parts of 50 characters plus their slashes add 612 characters to the tree path,
        // which is over 600.
        QString deep = tree();
        for (int i = 0; i < 12; ++i)
            deep += QString(50, QChar(u'a' + i)) + u'/';
        QVERIFY(makeFile(deep + u"x.rar"_s));
        auto list = makeList();
        QSignalSpy finished(list.get(), &ScanList::scanFinished);
        list->AddScan(deep);
        QVERIFY(finished.wait());
        const QString canonical = QFileInfo(deep).canonicalFilePath();
        QVERIFY(canonical.size() > 600);
        QCOMPARE(list->rows().at(0).directory, canonical);
        QCOMPARE(m_found->archives, QStringList({ canonical + u"/x.rar"_s }));
    }
};

QTEST_GUILESS_MAIN(TestScanList)
#include "tst_scanlist.moc"
