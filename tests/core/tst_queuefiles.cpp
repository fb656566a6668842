/*
 * Tests QueueFiles, which saves the jobs of an ExtractionQueue into .upq files in a queue folder
 * and loads such files back into the queue. Each test gets a fresh temporary folder, settings,
 * recording log, QueueFiles and ExtractionQueue, the last two attached to each other, and drives
 * them through AddExtraction, SaveQueue, LoadQueue and the delete calls. Expected bytes are built
 * independently by record(): per job, two 520-byte UTF-16 path fields, a result byte and a
 * reserved byte. Run adds further instances on the same folder with a frozen clock, to test runs
 * that pick the same name.
 */
#include "FakeJob.h"
#include "QuietWindow.h"
#include "extract/CleanupSteps.h"
#include "extract/ExtractionQueue.h"
#include "extract/queuefile/QueueFiles.h"
#include "extract/queuefile/QueueRecord.h"
#include "extract/zip/UnzipLibrary.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Jobs of no archive kind go straight here once their file is found;
// holding them keeps the first job running, so the rows show what was
// loaded until the queue ends.
class HoldingCleanup final : public CleanupSteps
{
public:
    // Polls the job's abort flag every 5 ms and returns only once it is set, so the job stays
    // running until then.
    void removeArchive(
        const ThreadInfo &job, const QString &, const QStringList &, const WaitingJobs &) override
    {
        while (!job.abort.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The other cleanup steps do nothing.
    void filterByExtension(const ThreadInfo &, const WaitingJobs &) override { }
    void renameDirectory(const ThreadInfo &, const WaitingJobs &) override { }
};

// A record built byte by byte, as stored queue files lay it out.
QByteArray field(const QString &path, char junk = 0)
{
    QByteArray bytes;
    // Each UTF-16 unit is stored low byte first.
    for (const QChar unit : path) {
        bytes.append(char(unit.unicode() & 0xff));
        bytes.append(char(unit.unicode() >> 8));
    }
    // A path under 260 units gets a two-byte NUL terminator; one of exactly 260 units fills the
    // field with none, and a longer one overruns 520 bytes, as nothing cuts it.
    if (bytes.size() < 520)
        bytes.append(2, '\0');
    // The rest is junk that readers must ignore after the terminator: for "/o" that is 4 path
    // bytes, 2 NUL bytes and 514 junk bytes.
    while (bytes.size() < 520)
        bytes.append(junk);
    return bytes;
}

QByteArray record(const QString &archive, const QString &destination, char result,
    char reserved = 0, char junk = 0)
{
    // 520 + 520 + 1 + 1 = 1042 bytes per job.
    return field(archive, junk) + field(destination, junk) + result + reserved;
}

struct Job
{
    QString archive;
    QString destination;
    int result;
    // Defaulted equality lets whole job lists be compared with QCOMPARE.
    friend bool operator==(const Job &, const Job &) = default;
};

} // namespace

namespace QTest {
// Gives QTest a readable form for a failing Job; qstrdup hands over a heap copy, which QTest frees
// itself.
template<> char *toString(const Job &job)
{
    return qstrdup(
        qUtf8Printable(u"%1 -> %2 [%3]"_s.arg(job.archive, job.destination).arg(job.result)));
}
} // namespace QTest

class TestQueueFiles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<RecordingLogSink> m_log;
    HoldingCleanup m_cleanup;
    QuietWindow m_owner;
    UnzipLibrary m_unzip;
    std::unique_ptr<QueueFiles> m_files;
    // Holds a reference to *m_files through its Owner, so cleanup destroys it first.
    std::unique_ptr<ExtractionQueue> m_queue;

    // A subfolder that each fresh temporary folder starts without; tests that need it beforehand
    // create it with mkpath.
    QString folder() const { return m_dir->filePath(u"queues"_s); }

    // Another run on the same folder, its clock stopped in one second.
    struct Run
    {
        // The clock always returns the same second, so every save by every Run derives its name
        // from one time stamp.
        explicit Run(TestQueueFiles &test)
            : files(test.folder(), *test.m_log,
                [] { return QDateTime(QDate(2009, 3, 14), QTime(8, 5, 9)); })
            , queue(JobServices { *test.m_log, *test.m_settings, test.m_unzip, test.m_cleanup,
                        nullptr, QString() },
                  ExtractionQueue::Owner { test.m_owner, files })
        {
            // attach gives files the queue whose jobs it saves and loads.
            files.attach(queue);
        }
        // Declared before queue, so it is built first and outlives the queue that refers to it.
        QueueFiles files;
        ExtractionQueue queue;
    };

    // An empty file of that name that a job can find.
    QString archive(const QString &name) const
    {
        // Calling it again for the same name returns the same path and re-creates the empty file,
        // which is how expected values rebuild paths.
        const QString path = m_dir->filePath(u"in/"_s + name);
        QDir().mkpath(m_dir->filePath(u"in"_s));
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }

    void add(const QString &archive, const QString &destination, int preset = 0)
    {
        // The preset number comes back as the row's result and is saved as the record's result
        // byte.
        m_queue->AddExtraction(archive, destination, preset, false);
    }

    QList<Job> jobs() const
    {
        QList<Job> list;
        for (const ExtractionQueue::Row &row : m_queue->rows())
            list << Job { row.archive, row.destination, row.result };
        return list;
    }

    static QByteArray contentsOf(const QString &path)
    {
        QFile file(path);
        // An unreadable file yields "missing", which can never equal a sequence of 1042-byte
        // records.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }

    QString writeFile(const QString &name, const QByteArray &contents)
    {
        // Written to the temporary folder itself, outside the queue folder, so these files never
        // count as saved queues.
        const QString path = m_dir->filePath(name);
        QFile file(path);
        // Returns an empty path unless the whole contents were written.
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return QString();
        return path;
    }

    QStringList queueFileNames() const
    {
        // Only .upq files, sorted by name; other files in the folder are ignored.
        return QDir(folder()).entryList({ u"*.upq"_s }, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void init()
    {
        // Everything is rebuilt per test, so no file, log entry or queue row carries over; this
        // QueueFiles runs on the real clock, unlike Run's.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<SettingsStore>(m_dir->filePath(u"Tarvo.conf"_s));
        m_log = std::make_unique<RecordingLogSink>();
        m_files = std::make_unique<QueueFiles>(folder(), *m_log);
        m_queue = std::make_unique<ExtractionQueue>(
            JobServices { *m_log, *m_settings, m_unzip, m_cleanup, nullptr, QString() },
            ExtractionQueue::Owner { m_owner, *m_files });
        m_files->attach(*m_queue);
    }
    void cleanup()
    {
        // Queue first, as it refers to m_files; the folder goes last and takes every file with it.
        m_queue.reset();
        m_files.reset();
        m_dir.reset();
    }

    void savesTheRecordLayoutByteForByte()
    {
        add(archive(u"a.txt"_s), u"/out/a"_s);
        add(archive(u"Résumé 日本語.rar"_s), u"/out/ü"_s, 1);
        add(archive(u"c.txt"_s), u"/out/c"_s, 2);
        m_files->SaveQueue();

        const QString saved = m_files->currentFile();
        QCOMPARE(QFileInfo(saved).absolutePath(), folder());
        // The file name is the save time as year.month.day @ hour.minute.second.
        const QRegularExpression stamp(
            u"^\\d{4}\\.\\d{2}\\.\\d{2} @ \\d{2}\\.\\d{2}\\.\\d{2}\\.upq$"_s);
        QVERIFY2(stamp.match(QFileInfo(saved).fileName()).hasMatch(), qUtf8Printable(saved));
        // archive() rebuilds the same paths, and the presets 0, 1 and 2 become the result bytes.
        const QByteArray expected = record(archive(u"a.txt"_s), u"/out/a"_s, 0)
            + record(archive(u"Résumé 日本語.rar"_s), u"/out/ü"_s, 1)
            + record(archive(u"c.txt"_s), u"/out/c"_s, 2);
        // Three records of 1042 bytes each.
        QCOMPARE(expected.size(), 3126);
        QCOMPARE(contentsOf(saved), expected);
        QVERIFY(m_log->errors().isEmpty());
    }

    void loadsAHandMadeFile_data()
    {
        QTest::addColumn<bool>("ignoreResult");
        QTest::newRow("results kept") << false;
        QTest::newRow("ignore status") << true;
    }
    void loadsAHandMadeFile()
    {
        QFETCH(bool, ignoreResult);
        // 259 units: 518 bytes plus the two NUL bytes fill the field exactly.
        const QString longest = u'/' + QString(258, u'x');
        // 260 units fill all 520 bytes, and this path is never created as a file; the loader must
        // still take the whole field.
        const QString full = u'/' + QString(259, u'y'); // no NUL within the field
        // Reserved byte 7 and junk 'j' after the terminator must not change the second job; result
        // bytes 0xff and 3 come back as 0 in both modes, and the last record, one byte short of
        // 1042, is dropped, leaving 5 jobs.
        const QByteArray contents = record(archive(u"first.txt"_s), u"/out/1"_s, 0)
            + record(archive(u"Résumé 日本語.txt"_s), u"/out/ü"_s, 1, 7, 'j')
            + record(archive(u"failed.txt"_s), longest, 2)
            + record(archive(u"damaged.txt"_s), u"/out/d"_s, char(0xff))
            + record(full, u"/out/3"_s, 3)
            + record(archive(u"cut.txt"_s), u"/out/cut"_s, 0).left(1041);
        const QString path = writeFile(u"handmade.upq"_s, contents);

        QCOMPARE(m_files->LoadQueue(path, ignoreResult), std::optional<int>(5));
        // With ignoreResult every result becomes 0; otherwise 1 and 2 are kept.
        const auto preset = [ignoreResult](int result) { return ignoreResult ? 0 : result; };
        QCOMPARE(jobs(),
            (QList<Job> { { archive(u"first.txt"_s), u"/out/1"_s, 0 },
                { archive(u"Résumé 日本語.txt"_s), u"/out/ü"_s, preset(1) },
                { archive(u"failed.txt"_s), longest, preset(2) },
                { archive(u"damaged.txt"_s), u"/out/d"_s, 0 }, { full, u"/out/3"_s, 0 } }));
    }

    void loadingTakesTheFileOverUnderANewName()
    {
        QVERIFY(QDir().mkpath(folder()));
        // A name in the queue folder's own format, as an earlier run would leave it.
        const QString old = folder() + u"/2001.01.01 @ 00.00.00.upq"_s;
        QVERIFY(QFile::copy(writeFile(u"one.upq"_s, record(archive(u"a.txt"_s), u"/o"_s, 1)), old));
        QCOMPARE(m_files->LoadQueue(old, false), std::optional<int>(1));

        const QString current = m_files->currentFile();
        // Loading a file from the queue folder takes it over: the old name is gone and the same
        // records sit under the new current name.
        QVERIFY(current != old);
        QVERIFY(!QFile::exists(old));
        QCOMPARE(QFileInfo(current).absolutePath(), folder());
        QCOMPARE(contentsOf(current), record(archive(u"a.txt"_s), u"/o"_s, 1));

        add(archive(u"b.txt"_s), u"/p"_s);
        m_files->SaveQueue();
        // Later saves write to that same file, with the new job after the loaded one.
        QCOMPARE(m_files->currentFile(), current);
        QCOMPARE(contentsOf(current),
            record(archive(u"a.txt"_s), u"/o"_s, 1) + record(archive(u"b.txt"_s), u"/p"_s, 0));
        QCOMPARE(queueFileNames().size(), 1);
    }

    void loadingTheCurrentFileAddsNothing()
    {
        const QString path = writeFile(u"one.upq"_s, record(archive(u"a.txt"_s), u"/o"_s, 0));
        QCOMPARE(m_files->LoadQueue(path, false), std::optional<int>(1));
        // The current file holds what is already queued, so loading it again adds 0 rows.
        QCOMPARE(m_files->LoadQueue(m_files->currentFile(), false), std::optional<int>(0));
        QCOMPARE(m_queue->rows().size(), 1);
    }

    // --resume loads each saved file; the queue holds them all, so one
    // file must hold them all too, or the next resume loads jobs twice.
    void aSecondLoadKeepsOneFile()
    {
        const QString a = writeFile(u"a.upq"_s, record(archive(u"a.txt"_s), u"/o"_s, 1));
        const QString b = writeFile(u"b.upq"_s, record(archive(u"b.txt"_s), u"/p"_s, 0));
        QCOMPARE(m_files->LoadQueue(a, false), std::optional<int>(1));
        QCOMPARE(m_files->LoadQueue(b, false), std::optional<int>(1));
        // Both loads end up in one .upq, the current file, holding a's job then b's.
        QCOMPARE(queueFileNames(), QStringList { QFileInfo(m_files->currentFile()).fileName() });
        QCOMPARE(contentsOf(m_files->currentFile()),
            record(archive(u"a.txt"_s), u"/o"_s, 1) + record(archive(u"b.txt"_s), u"/p"_s, 0));
    }

    void savingAnEmptyQueueLeavesTheFileAsItWas()
    {
        // With nothing queued a save picks a name but writes no file.
        m_files->SaveQueue();
        QVERIFY(!m_files->currentFile().isEmpty());
        QVERIFY(!QFile::exists(m_files->currentFile()));

        // Only a cut record: nothing loads, the file stays the current one.
        const QByteArray cut = record(archive(u"a.txt"_s), u"/o"_s, 0).left(600);
        // Loading makes the file current even when it yields no job, and an empty-queue save
        // leaves its bytes untouched.
        QCOMPARE(m_files->LoadQueue(writeFile(u"cut.upq"_s, cut), false), std::optional<int>(0));
        m_files->SaveQueue();
        QCOMPARE(contentsOf(m_files->currentFile()), cut);
    }

    void deletingForgetsTheNameAndASaveMakesOne()
    {
        add(archive(u"a.txt"_s), u"/o"_s, 1);
        m_files->SaveQueue();
        const QString first = m_files->currentFile();
        QVERIFY(QFile::exists(first));

        // Deleting removes the file and clears the name; the second call has nothing to remove and
        // logs no error.
        m_files->DeleteQueueFile();
        QVERIFY(!QFile::exists(first));
        QCOMPARE(m_files->currentFile(), QString());
        m_files->DeleteQueueFile(); // nothing current: nothing to do
        QVERIFY(m_log->errors().isEmpty());

        // The next save picks a new name and writes the queue again.
        m_files->SaveQueue();
        QVERIFY(!m_files->currentFile().isEmpty());
        QCOMPARE(contentsOf(m_files->currentFile()), record(archive(u"a.txt"_s), u"/o"_s, 1));
    }

    void namesMadeInOneSecondStayApartAndInOrder()
    {
        QStringList made;
        // All three saves can fall in one second; each must take a name distinct from the files
        // still on disk, and savedQueues must list them in the order made.
        for (int i = 0; i < 3; ++i) {
            add(archive(u"a%1.txt"_s).arg(i), u"/o"_s, 1);
            m_files->SaveQueue();
            made << m_files->currentFile();
            // Keep the file but forget it, as a crashed run would.
            QFile::rename(made.last(), made.last() + u".keep"_s);
            m_files->DeleteQueueFile();
            QFile::rename(made.last() + u".keep"_s, made.last());
        }
        QCOMPARE(m_files->savedQueues(), made);
    }

    void savedQueuesAreOldestFirst()
    {
        // False while the queue folder does not exist.
        QCOMPARE(m_files->HasSavedQueues(), false); // no folder yet
        QVERIFY(QDir().mkpath(folder()));
        // other.txt is not a queue; the _02 name stands for a later save in the same second and
        // must sort after the plain one.
        for (const QString &name : { u"2010.01.01 @ 00.00.00_02.upq"_s, u"other.txt"_s,
                 u"2010.01.01 @ 00.00.00.upq"_s, u"2009.12.31 @ 23.59.59.upq"_s })
            QVERIFY(QFile(folder() + u'/' + name).open(QIODevice::WriteOnly));
        QVERIFY(m_files->HasSavedQueues());
        // Full paths, earliest time first.
        QCOMPARE(m_files->savedQueues(),
            (QStringList { folder() + u"/2009.12.31 @ 23.59.59.upq"_s,
                folder() + u"/2010.01.01 @ 00.00.00.upq"_s,
                folder() + u"/2010.01.01 @ 00.00.00_02.upq"_s }));
    }

    // Such a job stays out of the records, which other readers take as
    // they are, and comes back on loading at its place.
    void tooLongPathsAreKeptAcrossASaveAndALoad_data()
    {
        QTest::addColumn<bool>("inArchive");
        QTest::addColumn<int>("length");
        QTest::newRow("archive of 260") << true << 260;
        QTest::newRow("destination of 260") << false << 260;
        QTest::newRow("archive of 400") << true << 400;
    }
    void tooLongPathsAreKeptAcrossASaveAndALoad()
    {
        QFETCH(bool, inArchive);
        QFETCH(int, length);
        // 260 units is already too long for a saved field, though a loaded field of 260 units is
        // accepted; 400 goes well past 520 bytes.
        const QString tooLong = u'/' + QString(length - 1, u'z');
        const Job longJob { inArchive ? tooLong : archive(u"x.txt"_s),
            inArchive ? u"/o"_s : tooLong, 1 };
        const QList<Job> queued { { archive(u"kept.txt"_s), u"/o"_s, 1 }, longJob,
            { archive(u"after.txt"_s), u"/p"_s, 2 } };
        for (const Job &job : queued)
            add(job.archive, job.destination, job.result);
        // Saved twice, yet the long path is logged only once and the records stay the same.
        m_files->SaveQueue();
        m_files->SaveQueue();
        const QString saved = m_files->currentFile();
        // The records hold only the two short jobs; the long one is kept in a second file.
        QCOMPARE(contentsOf(saved),
            record(archive(u"kept.txt"_s), u"/o"_s, 1)
                + record(archive(u"after.txt"_s), u"/p"_s, 2));
        QCOMPARE(m_log->entries().filter(tooLong).size(), 1);
        QVERIFY(m_log->errors().isEmpty());

        // A later run resumes it.
        m_queue.reset();
        m_files = std::make_unique<QueueFiles>(folder(), *m_log);
        m_queue = std::make_unique<ExtractionQueue>(
            JobServices { *m_log, *m_settings, m_unzip, m_cleanup, nullptr, QString() },
            ExtractionQueue::Owner { m_owner, *m_files });
        m_files->attach(*m_queue);
        // Only the .upq is listed, not the file holding its long paths.
        QCOMPARE(m_files->savedQueues(), QStringList { saved });
        QCOMPARE(m_files->LoadQueue(saved, false), std::optional<int>(3));
        // All three jobs come back in their original order, the long one in the middle with its
        // result.
        QCOMPARE(jobs(), queued);
        QCOMPARE(m_files->savedQueues(), QStringList { m_files->currentFile() });
        // After the load takes the file over, the folder again holds a queue file and its
        // long-paths file.
        QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 2); // the queue and its long paths
    }

    // What the queue dialog shows and deletes: a file with its long paths.
    void aSavedQueueIsReadAndDeletedWithItsLongPaths()
    {
        const QString tooLong = u'/' + QString(300, u'z');
        const QList<Job> queued { { archive(u"kept.txt"_s), u"/o"_s, 1 }, { tooLong, u"/o"_s, 2 },
            { archive(u"after.txt"_s), u"/p"_s, 1 } };
        for (const Job &job : queued)
            add(job.archive, job.destination, job.result);
        m_files->SaveQueue();
        const QString saved = m_files->currentFile();
        // One over-long path leaves two files in the folder.
        QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 2);

        // readSaved reads a file without touching the running queue and puts the long path back at
        // its place.
        const std::optional<QList<QueueRecord::Record>> read = QueueFiles::readSaved(saved);
        QVERIFY(read);
        QList<Job> readJobs;
        for (const QueueRecord::Record &record : *read)
            readJobs << Job { record.archive, record.destination, record.result };
        QCOMPARE(readJobs, queued);
        // A missing file gives nullopt.
        QCOMPARE(QueueFiles::readSaved(folder() + u"/none.upq"_s), std::nullopt);

        // Deleting the saved queue removes both files.
        QVERIFY(m_files->DeleteSavedQueue(saved));
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList());
        // It was the running queue's file: the next save makes a new one.
        QCOMPARE(m_files->currentFile(), QString());
        m_files->SaveQueue();
        QCOMPARE(m_files->savedQueues(), QStringList { m_files->currentFile() });
    }

    // Runs that share the folder pick the same name in the same second,
    // before either has written: each keeps a file of its own.
    void runsSharingTheFolderNeverShareAFile()
    {
        // All three share the folder and the frozen clock, so they compute the same name.
        Run mine(*this), theirs(*this), idle(*this);
        mine.files.SaveQueue(); // nothing queued yet: a name, no file
        idle.files.SaveQueue();
        theirs.queue.AddExtraction(archive(u"theirs.txt"_s), u"/p"_s, 2, false);
        theirs.files.SaveQueue();
        // idle only picked the name and theirs wrote it, so both now report the same path.
        QCOMPARE(idle.files.currentFile(), theirs.files.currentFile());

        idle.files.DeleteQueueFile(); // never wrote it: not its to delete
        mine.queue.AddExtraction(archive(u"mine.txt"_s), u"/o"_s, 1, false);
        // A file of that name exists, so mine must take another; the second save checks it keeps
        // writing to that one.
        mine.files.SaveQueue();
        mine.files.SaveQueue();

        QVERIFY(mine.files.currentFile() != theirs.files.currentFile());
        QCOMPARE(
            contentsOf(theirs.files.currentFile()), record(archive(u"theirs.txt"_s), u"/p"_s, 2));
        QCOMPARE(contentsOf(mine.files.currentFile()), record(archive(u"mine.txt"_s), u"/o"_s, 1));
        QCOMPARE(mine.files.savedQueues(),
            (QStringList { theirs.files.currentFile(), mine.files.currentFile() }));
    }

    // The disk fills up during a save: the last good file must survive.
    void aFailedSaveKeepsTheOldFile()
    {
        add(archive(u"a.txt"_s), u"/o"_s, 1);
        m_files->SaveQueue();
        const QString path = m_files->currentFile();
        add(archive(u"b.txt"_s), u"/o"_s, 1);

        // Lowering the file-size limit makes writes past it fail; SIGXFSZ, whose default action
        // ends the process, is ignored meanwhile, and both are restored right after the save.
        rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = QueueRecord::Size + 10;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        m_files->SaveQueue();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        // Exactly one error, naming the current file, whose old bytes must be intact.
        QCOMPARE(m_log->errors(), QStringList { u"Error creating logfile: "_s + path });
        QCOMPARE(contentsOf(path), record(archive(u"a.txt"_s), u"/o"_s, 1));
        QCOMPARE(queueFileNames().size(), 1); // no temporary left behind
    }

    void anUnreadableFileIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << u"missing.upq"_s;
        QTest::newRow("a folder") << u"folder.upq"_s;
    }
    void anUnreadableFileIsReported()
    {
        QFETCH(QString, name);
        // The folder exists for both rows; only the folder row names it.
        QVERIFY(QDir().mkpath(m_dir->filePath(u"folder.upq"_s)));
        const QString path = m_dir->filePath(name);
        // A missing file and a folder both give nullopt, one logged error, no current file and no
        // rows.
        QCOMPARE(m_files->LoadQueue(path, false), std::nullopt);
        QCOMPARE(m_log->errors(), QStringList { u"Error opening logfile "_s + path });
        QCOMPARE(m_files->currentFile(), QString());
        QVERIFY(m_queue->rows().isEmpty());
    }
};

// Runs the object without a GUI; the moc include provides the Q_OBJECT code for this .cpp's
// classes.
QTEST_GUILESS_MAIN(TestQueueFiles)
#include "tst_queuefiles.moc"
