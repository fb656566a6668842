/*
 * Tests ArchiveCleanup's three steps against real files in a temporary folder: removing an
 * archive's volumes, deleting what the keep-list filter does not spare, and renaming the
 * destination folder. Each test builds a Bench, switches steps on through the settings, creates
 * the files, runs one step and compares the resulting tree, the user log, the developer log and
 * the queue rows asked. The trash is either a temporary XDG data folder or a fake that refuses
 * everything, and the clock is fixed, so the new names of renamed folders come out the same in
 * every run.
 */
#include "extract/cleanup/ArchiveCleanup.h"

#include "FakeJob.h"
#include "ScriptedAsker.h"
#include "common/Settings.h"
#include "extract/PathInFolder.h"
#include "extract/SetVolumes.h"
#include "extract/WaitingJobs.h"
#include "platform/Trash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the jobs still waiting. A path counts as a waiting archive when it is one of the
// volumes of a listed archive's set. A folder counts when a listed destination, or a listed
// archive, lies in it.
class FakeQueue final : public WaitingJobs
{
public:
    bool IsArchiveWaiting(const QString &path, int row) const override
    {
        // Each question records the row the cleanup passed, so a test can check that it passes its
        // own job's row.
        askedRows << row;
        return std::any_of(archives.cbegin(), archives.cend(),
            [&](const QString &archive) { return SetVolumes(archive).contains(path); });
    }
    bool IsDestinationWaiting(const QString &folder, int row) const override
    {
        askedRows << row;
        return std::any_of(destinations.cbegin(), destinations.cend(),
            [&](const QString &destination) { return IsPathInFolder(destination, folder); });
    }
    bool IsArchiveFolderWaiting(const QString &folder, int row) const override
    {
        askedRows << row;
        return std::any_of(archives.cbegin(), archives.cend(),
            [&](const QString &archive) { return IsPathInFolder(archive, folder); });
    }

    QStringList archives;
    QStringList destinations;
    // mutable because the queue's questions are const.
    mutable QList<int> askedRows;
};

// A trash that takes nothing: it records every path offered and gives "refused" as the reason,
// which the expected error lines quote.
class RefusingTrash final : public Trash
{
public:
    bool moveToTrash(const QString &path, QString *reason) override
    {
        attempts << path;
        *reason = u"refused"_s;
        return false;
    }
    QStringList attempts;
};

// The clock every Bench hands to the cleanup, so the date and time put into new folder names never
// change between runs.
const QDateTime FixedNow(QDate(2009, 3, 14), QTime(8, 5, 9));
// What dl/Movie becomes with the default front and back texts at FixedNow; several rename rows
// expect it.
const QString DefaultNewName = u"[2009.03.14] Movie [ @ 08.05.09]"_s;

// Names ending in '/' become folders, the rest small files.
void create(const QString &root, const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = root + u'/' + name;
        if (name.endsWith(u'/')) {
            // A failing QVERIFY returns from create only, but the test is still marked failed.
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        // Parent folders are made first, so dl/Movie/a.avi needs no separate dl/Movie/ entry.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("data");
    }
}

// Everything below root, relative and sorted, folders with a '/'; links
// are listed, never followed.
QStringList tree(const QString &root)
{
    QStringList names;
    // Hidden and System are included so that dot files and broken links are listed too.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        // A link to a folder gets no slash, so a test can tell a link left behind from a real
        // folder.
        names << (info.isDir() && !info.isSymLink() ? relative + u'/' : relative);
    }
    names.sort();
    return names;
}

// Sorts a copy, so an expected list can be written in any order and still compare equal to tree().
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// One job's surroundings: a work folder, settings, log, queue and asker.
struct Bench
{
    // refusingTrash gives the cleanup the RefusingTrash instead of the real one. The cleanup is
    // declared last, so everything it is handed is built before it.
    explicit Bench(bool refusingTrash = false)
        : settings(settingsDir.filePath(u"Tarvo.conf"_s))
        , cleanup(log, settings, asker, refusingTrash ? static_cast<Trash &>(refusing) : realTrash,
              [] { return FixedNow; })
    {
        job.id = 1;
        // Row 3 is this job's own row, the one FakeQueue should see with every question.
        job.row = 3;
    }

    QString path(const QString &relative) const { return work.filePath(relative); }
    QStringList paths(const QStringList &relatives) const
    {
        QStringList absolute;
        for (const QString &relative : relatives)
            absolute << path(relative);
        return absolute;
    }
    // Writes into the store the cleanup reads, so a setting counts from the next call on.
    void set(const Settings::IntKey &key, int value) { key.write(settings, value); }
    void set(const Settings::TextKey &key, const QString &value) { key.write(settings, value); }
    // A text value by its key's name.
    void set(const QString &name, const QString &value)
    {
        const QList<const Settings::TextKey *> &keys = Settings::textKeys();
        // Finds a text key by its name so that data rows can carry settings as plain strings; an
        // unknown name fails the test.
        const auto key = std::find_if(keys.begin(), keys.end(),
            [&name](const Settings::TextKey *key) { return key->name == name; });
        QVERIFY2(key != keys.end(), qPrintable(name));
        set(**key, value);
    }
    // Both paths are relative to the work folder; neither has to exist.
    void extracted(const QString &archive, const QString &destination)
    {
        job.archive = path(archive);
        job.destination = path(destination);
    }

    QTemporaryDir work;
    QTemporaryDir settingsDir;
    SettingsStore settings;
    RecordingLogSink log;
    ScriptedAsker asker;
    FakeQueue queue;
    // The ordinary trash; with XDG_DATA_HOME set in initTestCase the tests expect it to write
    // under trashDir().
    Trash realTrash;
    RefusingTrash refusing;
    ThreadInfo job;
    ArchiveCleanup cleanup;
};

} // namespace

class TestArchiveCleanup : public QObject
{
    Q_OBJECT

private:
    // Serves as XDG_DATA_HOME for the whole run, so nothing reaches the user's own trash.
    QTemporaryDir m_dataHome;
    QTemporaryDir m_logDir;
    // The size of the developer log when the current test began.
    qint64 m_logStart = 0;

    QString trashDir() const { return m_dataHome.filePath(u"Trash"_s); }
    // The developer lines written since the test began.
    QString devLog() const
    {
        QFile file(m_logDir.filePath(u"tarvo.log"_s));
        // Reading from m_logStart keeps lines from earlier tests out; a missing file or a failed
        // seek gives an empty text.
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_logStart))
            return {};
        return QString::fromUtf8(file.readAll());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        // Set before any Trash is used and kept for every test.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
        QVERIFY(LogFile::instance().Open(m_logDir.filePath(u"tarvo.log"_s)));
        // The developer level lets the cleanup's "Could not delete", "kept by filter" and "Renamed
        // directory" lines reach the file that devLog reads.
        LogFile::instance().SetLevel(LogFile::Developer);
    }

    void init()
    {
        m_logStart = QFileInfo(m_logDir.filePath(u"tarvo.log"_s)).size();
        // Empties the trash so each test sees only its own files; removeRecursively also succeeds
        // when the folder is not there.
        QVERIFY(QDir(trashDir()).removeRecursively());
    }

    void cleanupTestCase() { LogFile::instance().Close(); }

    // No step is switched on in the settings, so none of the three calls may touch the files or
    // write a log entry.
    void stepsSwitchedOffTouchNothing()
    {
        Bench bench;
        create(bench.work.path(),
            { u"dl/Movie.rar"_s, u"dl/Movie.r00"_s, u"dl/Sample.mkv"_s, u"dl/Empty/"_s });
        bench.extracted(u"dl/Movie.rar"_s, u"dl"_s);
        const QStringList before = tree(bench.work.path());

        bench.cleanup.removeArchive(bench.job, u"RAR"_s,
            bench.paths({ u"dl/Movie.rar"_s, u"dl/Movie.r00"_s }), bench.queue);
        bench.cleanup.filterByExtension(bench.job, bench.queue);
        bench.cleanup.renameDirectory(bench.job, bench.queue);

        QCOMPARE(tree(bench.work.path()), before);
        QVERIFY(bench.log.entries().isEmpty());
    }

    // Each row gives the first volume, its kind as the driver names it, the files present, the
    // paths the library opened and what must stay. Only opened paths that are also named as
    // volumes of that set are deleted.
    void volumeRemoval_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("opened"); // as the driver reports them
        QTest::addColumn<QStringList>("remaining");

        // Movie.rip.rar, Movie.rars/, movie.RTF and the text files share the stem but are not
        // volumes of Movie.rar, and Other.r00 belongs to another set.
        QTest::newRow("rar set beside lookalikes")
            << u"Movie.rar"_s << u"RAR"_s
            << QStringList { u"Movie.rar"_s, u"Movie.r00"_s, u"Movie.r01"_s, u"Movie.rip.rar"_s,
                   u"Movie.readme.txt"_s, u"Movie.review.doc"_s, u"movie.RTF"_s, u"Movie.rus.srt"_s,
                   u"Other.r00"_s, u"Movie.rars/"_s }
            << QStringList { u"Movie.rar"_s, u"Movie.r00"_s, u"Movie.r01"_s }
            << QStringList { u"Movie.readme.txt"_s, u"Movie.review.doc"_s, u"Movie.rip.rar"_s,
                   u"Movie.rars/"_s, u"Movie.rus.srt"_s, u"Other.r00"_s, u"movie.RTF"_s };
        // Movie.r01 came out of the archive: the library never opened it.
        QTest::newRow("only what the library opened")
            << u"Movie.rar"_s << u"RAR"_s
            << QStringList { u"Movie.rar"_s, u"Movie.r00"_s, u"Movie.r01"_s }
            << QStringList { u"Movie.rar"_s, u"Movie.r00"_s } << QStringList { u"Movie.r01"_s };
        // elsewhere/Movie.r00 lies in another folder and Movie.rus.srt has no volume name, so of
        // the three opened paths only Movie.rar goes.
        QTest::newRow("opened, but not named as a volume")
            << u"Movie.rar"_s << u"RAR"_s
            << QStringList { u"Movie.rar"_s, u"Movie.rus.srt"_s, u"elsewhere/Movie.r00"_s }
            << QStringList { u"Movie.rar"_s, u"Movie.rus.srt"_s, u"elsewhere/Movie.r00"_s }
            << QStringList { u"Movie.rus.srt"_s, u"elsewhere/"_s, u"elsewhere/Movie.r00"_s };
        // The Show.party set only starts like Show.part1.rar and stays whole.
        QTest::newRow("part set beside a lookalike set")
            << u"Show.part1.rar"_s << u"RAR"_s
            << QStringList { u"Show.part1.rar"_s, u"Show.part2.rar"_s, u"Show.party.part1.rar"_s,
                   u"Show.party.part2.rar"_s }
            << QStringList { u"Show.part1.rar"_s, u"Show.part2.rar"_s }
            << QStringList { u"Show.party.part1.rar"_s, u"Show.party.part2.rar"_s };
        // Ep.01.mkv carries no three-digit volume number.
        QTest::newRow("numbered") << u"Ep.001"_s << u"001"_s
                                  << QStringList { u"Ep.001"_s, u"Ep.002"_s, u"Ep.01.mkv"_s }
                                  << QStringList { u"Ep.001"_s, u"Ep.002"_s }
                                  << QStringList { u"Ep.01.mkv"_s };
        // Beside a .rar.NNN set, the plain Movie.rar and Movie.001 are sets of their own.
        QTest::newRow("numbered rar") << u"Movie.rar.001"_s << u"001"_s
                                      << QStringList { u"Movie.rar.001"_s, u"Movie.rar.002"_s,
                                             u"Movie.rar"_s, u"Movie.001"_s }
                                      << QStringList { u"Movie.rar.001"_s, u"Movie.rar.002"_s }
                                      << QStringList { u"Movie.001"_s, u"Movie.rar"_s };
        // Movie.part2.001 starts a different numbered set from Movie.part1.001.
        QTest::newRow("numbered part set")
            << u"Movie.part1.001"_s << u"001"_s
            << QStringList { u"Movie.part1.001"_s, u"Movie.part1.002"_s, u"Movie.part2.001"_s,
                   u"Movie.001"_s }
            << QStringList { u"Movie.part1.001"_s, u"Movie.part1.002"_s }
            << QStringList { u"Movie.001"_s, u"Movie.part2.001"_s };
        // A ZIP removes only itself, even with a .z01 beside it.
        QTest::newRow("zip: only itself")
            << u"Movie.zip"_s << u"ZIP"_s
            << QStringList { u"Movie.zip"_s, u"Movie.z01"_s, u"Movie.nfo"_s }
            << QStringList { u"Movie.zip"_s } << QStringList { u"Movie.nfo"_s, u"Movie.z01"_s };
        // For a 7Z nothing is removed, although the library opened it.
        QTest::newRow("other kind")
            << u"Movie.7z"_s << u"7Z"_s << QStringList { u"Movie.7z"_s, u"Movie.7z.001"_s }
            << QStringList { u"Movie.7z"_s } << QStringList { u"Movie.7z"_s, u"Movie.7z.001"_s };
    }
    void volumeRemoval()
    {
        QFETCH(QString, archive);
        QFETCH(QString, kind);
        QFETCH(QStringList, files);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, remaining);

        // The refusing trash records every path sent its way; with Recycle at 0 no path may be
        // sent.
        Bench bench(true);
        bench.set(Settings::CleanArchive, 1);
        bench.set(Settings::Recycle, 0);
        create(bench.work.path(), files);
        // The destination out is never created; removing volumes does not need it.
        bench.extracted(archive, u"out"_s);

        bench.cleanup.removeArchive(bench.job, kind, bench.paths(opened), bench.queue);

        QCOMPARE(tree(bench.work.path()), sorted(remaining));
        QVERIFY(bench.refusing.attempts.isEmpty()); // deleted for good, not via the trash
        QVERIFY(bench.log.entries().isEmpty());
        QVERIFY(bench.asker.questions.isEmpty());
    }

    // Movie.PART2.RAR has no lower-case marker, so it was queued as a set of
    // its own: every volume of that set stays for its job, although the
    // library read them for this one.
    void waitingVolumesStay()
    {
        Bench bench;
        bench.set(Settings::CleanArchive, 1);
        bench.set(Settings::Recycle, 0);
        const QStringList set { u"Movie.PART1.RAR"_s, u"Movie.PART2.RAR"_s, u"Movie.PART3.RAR"_s };
        create(bench.work.path(), set);
        bench.extracted(u"Movie.PART1.RAR"_s, u"out"_s);
        // PART2 is waiting, so every volume of its set counts as waiting; Movie.rip.PART1.RAR only
        // looks alike, does not exist and matches nothing.
        bench.queue.archives
            = { bench.path(u"Movie.PART2.RAR"_s), bench.path(u"Movie.rip.PART1.RAR"_s) };

        bench.cleanup.removeArchive(bench.job, u"RAR"_s, bench.paths(set), bench.queue);

        QCOMPARE(tree(bench.work.path()), set);
        for (const QString &name : set)
            QVERIFY(
                devLog().contains(u"Could not delete "_s + name + u" because it is in the list"_s));
        // One question per volume, each with the job's own row.
        QCOMPARE(bench.queue.askedRows, (QList<int> { 3, 3, 3 }));
        QVERIFY(bench.log.entries().isEmpty());
    }

    void volumesGoToTheTrash()
    {
        // Recycle stays at its stored default, under which the volumes are expected in the trash.
        Bench bench;
        bench.set(Settings::CleanArchive, 1);
        create(bench.work.path(), { u"Movie.rar"_s, u"Movie.r00"_s, u"Movie.nfo"_s });
        bench.extracted(u"Movie.rar"_s, u"out"_s);

        bench.cleanup.removeArchive(
            bench.job, u"RAR"_s, bench.paths({ u"Movie.rar"_s, u"Movie.r00"_s }), bench.queue);

        QCOMPARE(tree(bench.work.path()), QStringList { u"Movie.nfo"_s });
        QCOMPARE(QDir(trashDir() + u"/files"_s).entryList(QDir::Files, QDir::Name),
            (QStringList { u"Movie.r00"_s, u"Movie.rar"_s }));
        // The trashinfo file must record the original absolute path in the file system's encoding.
        QFile info(trashDir() + u"/info/Movie.rar.trashinfo"_s);
        QVERIFY(info.open(QIODevice::ReadOnly));
        const QByteArray pathLine = "Path=" + QFile::encodeName(bench.path(u"Movie.rar"_s));
        QVERIFY(info.readAll().contains(pathLine));
        QVERIFY(QFileInfo::exists(trashDir() + u"/info/Movie.r00.trashinfo"_s));
        QVERIFY(bench.log.entries().isEmpty());
    }

    void refusedTrashKeepsTheFiles_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QStringList>("refused");
        // A ZIP or the keep-list filter logs only one error per file; a RAR set adds the line
        // given here for the whole set.
        QTest::addColumn<QString>("summary"); // the set's own error line, if any

        QTest::newRow("rar set") << u"Movie.rar"_s << u"RAR"_s << false
                                 << QStringList { u"Movie.r00"_s, u"Movie.rar"_s }
                                 << u"Could not delete archivefiles on: Movie.rar"_s;
        QTest::newRow("part set") << u"Movie.part1.rar"_s << u"RAR"_s << false
                                  << QStringList { u"Movie.part1.rar"_s, u"Movie.part2.rar"_s }
                                  << u"Could not delete archivefiles on: Movie.rar"_s;
        QTest::newRow("zip") << u"Movie.zip"_s << u"ZIP"_s << false
                             << QStringList { u"Movie.zip"_s } << QString();
        QTest::newRow("keep-list filter")
            << u"Movie.rar"_s << u"RAR"_s << true << QStringList { u"Movie.r00"_s, u"Movie.rar"_s }
            << QString();
    }
    void refusedTrashKeepsTheFiles()
    {
        QFETCH(QString, archive);
        QFETCH(QString, kind);
        QFETCH(bool, filter);
        QFETCH(QStringList, refused);
        QFETCH(QString, summary);

        Bench bench(true);
        // Recycle keeps its default, so the cleanup offers the files to the refusing trash.
        bench.set(filter ? Settings::CleanByFilter : Settings::CleanArchive, 1);
        create(bench.work.path(), refused);
        create(bench.work.path(), { u"Movie.nfo"_s });
        // Destination "." makes the work folder both the archive's folder and the destination, so
        // the filter goes over the volumes and Movie.nfo, and the default list spares Movie.nfo.
        bench.extracted(archive, u"."_s);
        const QStringList before = tree(bench.work.path());

        if (filter)
            bench.cleanup.filterByExtension(bench.job, bench.queue);
        else
            bench.cleanup.removeArchive(bench.job, kind, bench.paths(refused), bench.queue);

        QCOMPARE(tree(bench.work.path()), before);
        QStringList expected;
        // One error per refused path, in the order of the row's list, followed by the summary.
        for (const QString &name : refused)
            expected << u"Could not move to the trash: "_s + bench.path(name) + u" (refused)"_s;
        if (!summary.isEmpty())
            expected << summary;
        QCOMPARE(bench.log.errors(), expected);
        // The summary entry must also carry the colour 0,0,0.
        if (!summary.isEmpty())
            QVERIFY(bench.log.entries().contains(u"*Error*: |"_s + summary + u"|0,0,0"_s));
    }

    void deletionIsConfirmed_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("deleted");

        // Level 1 deletes without asking; level 2 asks and deletes only on yes, for a ZIP as well.
        QTest::newRow("level 1 never asks") << u"Movie.rar"_s << 1 << false << false << true;
        QTest::newRow("level 2, yes") << u"Movie.rar"_s << 2 << true << true << true;
        QTest::newRow("level 2, no") << u"Movie.rar"_s << 2 << false << true << false;
        QTest::newRow("zip, no") << u"Movie.zip"_s << 2 << false << true << false;
    }
    void deletionIsConfirmed()
    {
        QFETCH(QString, archive);
        QFETCH(int, level);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, deleted);

        Bench bench;
        bench.set(Settings::CleanArchive, 1);
        bench.set(Settings::Recycle, 0);
        bench.set(Settings::ConfirmationLevel, level);
        bench.asker.answer = answer;
        // A ZIP's set is the file itself; the RAR set is its two volumes.
        const QStringList volumes = archive.endsWith(u".zip"_s)
            ? QStringList { archive }
            : QStringList { u"Movie.r00"_s, u"Movie.rar"_s };
        create(bench.work.path(), volumes);
        create(bench.work.path(), { u"Movie.nfo"_s });
        bench.extracted(archive, u"out"_s);

        bench.cleanup.removeArchive(bench.job, archive.endsWith(u".zip"_s) ? u"ZIP"_s : u"RAR"_s,
            bench.paths(volumes), bench.queue);

        QCOMPARE(bench.asker.questions.size(), asked ? 1 : 0);
        if (asked) {
            const QString question = bench.asker.questions.first();
            QVERIFY2(question.startsWith(u"Tarvo - Delete archive files?: "_s),
                qUtf8Printable(question));
            // The question names every volume by its full path and leaves the other file out.
            for (const QString &volume : volumes)
                QVERIFY(question.contains(bench.path(volume)));
            QVERIFY(!question.contains(u"Movie.nfo"_s));
        }
        // Movie.nfo is not a volume and stays in either case.
        QCOMPARE(tree(bench.work.path()),
            deleted ? QStringList { u"Movie.nfo"_s }
                    : sorted(volumes + QStringList { u"Movie.nfo"_s }));
        QVERIFY(bench.log.entries().isEmpty());
    }

    // The job's thread waits while the main thread asks; stopping the job
    // ends the wait at once and keeps the volumes.
    void questionFromTheJobsThread_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("stopBefore");
        QTest::addColumn<bool>("stopWhileOpen");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("deleted");

        QTest::newRow("yes") << true << false << false << true << true;
        QTest::newRow("no") << false << false << false << true << false;
        QTest::newRow("stopped while open") << true << false << true << true << false;
        QTest::newRow("stopped before it came up") << true << true << false << false << false;
    }
    void questionFromTheJobsThread()
    {
        QFETCH(bool, answer);
        QFETCH(bool, stopBefore);
        QFETCH(bool, stopWhileOpen);
        QFETCH(bool, asked);
        QFETCH(bool, deleted);

        Bench bench;
        bench.set(Settings::CleanArchive, 1);
        bench.set(Settings::Recycle, 0);
        bench.set(Settings::ConfirmationLevel, 2);
        bench.asker.answer = answer;
        const QStringList volumes { u"Movie.r00"_s, u"Movie.rar"_s };
        create(bench.work.path(), volumes);
        bench.extracted(u"Movie.rar"_s, u"out"_s);
        // Stopping before the call must keep the question from ever being asked.
        bench.job.abort = stopBefore;

        std::atomic<bool> done = false;
        bool endedWhileOpen = false;
        if (stopWhileOpen) {
            // whileOpen runs inside askYesNo on the main thread; it stops the job and waits until
            // the job's thread has returned, which shows that the wait ended without an answer.
            bench.asker.whileOpen = [&] {
                bench.job.abort = true;
                // QTRY_VERIFY_WITH_TIMEOUT processes events while it polls, so the main thread
                // stays responsive during the wait.
                QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
                endedWhileOpen = true;
            };
        }
        // The cleanup runs on its own thread as a job does, while the main thread keeps processing
        // events in the QTRY below, so it can show the question.
        std::thread job([&] {
            bench.cleanup.removeArchive(bench.job, u"RAR"_s, bench.paths(volumes), bench.queue);
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
        job.join();
        // A question the stopped job left behind never comes up later.
        QCoreApplication::processEvents();

        QCOMPARE(bench.asker.questions.size(), asked ? 1 : 0);
        // Every question has to be asked on the main thread, never on the job's.
        for (QThread *thread : std::as_const(bench.asker.threads))
            QCOMPARE(thread, QThread::currentThread());
        QCOMPARE(endedWhileOpen, stopWhileOpen);
        // Only the volumes were created, so a deletion leaves the work folder empty.
        QCOMPARE(tree(bench.work.path()), deleted ? QStringList() : sorted(volumes));
    }

    void keepListFilter_data()
    {
        QTest::addColumn<QString>("keep"); // null: the default list
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("kept");

        // The default list keeps the AVI and NFO files; the volumes, the MKV and README, which has
        // no extension, are deleted.
        QTest::newRow("default list")
            << QString()
            << QStringList { u"Movie.avi"_s, u"Movie.nfo"_s, u"Movie.rar"_s, u"Movie.r00"_s,
                   u"Sample.mkv"_s, u"README"_s }
            << QStringList { u"Movie.avi"_s, u"Movie.nfo"_s };
        // A lower-case list still matches any case, and e.avi.mkv is judged by its last extension
        // only.
        QTest::newRow("lower-case list, any case")
            << u"avi,nfo"_s
            << QStringList { u"a.AVI"_s, u"b.avi"_s, u"c.Nfo"_s, u"d.txt"_s, u"e.avi.mkv"_s }
            << QStringList { u"a.AVI"_s, u"b.avi"_s, u"c.Nfo"_s };
        // " NFO", blank included, is the entry, so Movie.nfo does not match it.
        QTest::newRow("blanks belong to the entry")
            << u"AVI, NFO"_s << QStringList { u"Movie.avi"_s, u"Movie.nfo"_s }
            << QStringList { u"Movie.avi"_s };
        // An empty entry keeps neither README nor "notes."; ".nfo" counts as having the extension
        // nfo.
        QTest::newRow("no extension is never kept")
            << u"AVI,,NFO"_s << QStringList { u"README"_s, u"notes."_s, u".nfo"_s, u"x.avi"_s }
            << QStringList { u".nfo"_s, u"x.avi"_s };
        // * and ? are taken as they are, so nothing matches.
        QTest::newRow("no wildcards")
            << u"A*,NF?"_s << QStringList { u"a.avi"_s, u"b.nfo"_s } << QStringList {};
    }
    void keepListFilter()
    {
        QFETCH(QString, keep);
        QFETCH(QStringList, files);
        QFETCH(QStringList, kept);

        Bench bench(true);
        bench.set(Settings::CleanByFilter, 1);
        bench.set(Settings::Recycle, 0);
        // A null value leaves the stored default list in force.
        if (!keep.isNull())
            bench.set(Settings::LeaveExtensions, keep);
        create(bench.work.path(), files);
        // Destination and archive folder are one.
        bench.extracted(u"Movie.rar"_s, u"."_s);

        bench.cleanup.filterByExtension(bench.job, bench.queue);

        QCOMPARE(tree(bench.work.path()), sorted(kept));
        QVERIFY(bench.log.entries().isEmpty());
        // The developer log quotes the list upper-cased, and the default list as it is stored.
        const QString keepText
            = keep.isNull() ? u"AVI,MPG,MPEG,NFO,ISO,IMG,BIN,CUE,RM,RMVB"_s : keep.toUpper();
        for (const QString &name : kept)
            QVERIFY(devLog().contains(u"File: "_s + name + u" was kept by filter: "_s + keepText));
    }

    void waitingArchivesStay()
    {
        Bench bench;
        bench.set(Settings::CleanByFilter, 1);
        bench.set(Settings::Recycle, 0);
        create(bench.work.path(),
            { u"Movie.part01.rar"_s, u"Movie.part02.rar"_s, u"Movie.part03.rar"_s,
                u"Movie.part04.rar"_s, u"Movie.part05.rar"_s, u"Other.rar"_s, u"Extra.rar"_s,
                u"Show.part2.rar"_s, u"Old.zip"_s, u"Movie.nfo"_s });
        bench.extracted(u"Movie.part01.rar"_s, u"."_s);
        // Extra.rar came out of the set and was queued in turn.
        bench.queue.archives = { bench.path(u"Other.rar"_s), bench.path(u"Extra.rar"_s),
            bench.path(u"Show.part1.rar"_s) };

        bench.cleanup.filterByExtension(bench.job, bench.queue);

        // The job's own Movie.part set and Old.zip are deleted; Show.part2.rar stays because the
        // waiting Show.part1.rar names its set, though Show.part1.rar itself does not exist.
        QCOMPARE(tree(bench.work.path()),
            (QStringList { u"Extra.rar"_s, u"Movie.nfo"_s, u"Other.rar"_s, u"Show.part2.rar"_s }));
        const QString log = devLog();
        QVERIFY(log.contains(u"Could not delete Other.rar because it is in the list"_s));
        QVERIFY(log.contains(u"Could not delete Extra.rar because it is in the list"_s));
        QVERIFY(log.contains(u"Could not delete Show.part2.rar because it is in the list"_s));
        QVERIFY(!bench.queue.askedRows.isEmpty());
        for (int row : std::as_const(bench.queue.askedRows))
            QCOMPARE(row, 3);
    }

    void emptyFoldersAndLinks_data()
    {
        QTest::addColumn<int>("removeEmpty");
        QTest::addColumn<int>("recycle");
        QTest::addColumn<QStringList>("remaining");

        // What must stay below set: the folder holding a file, its empty Inner folder, and the
        // file.
        const QStringList full = { u"Full/"_s, u"Full/Inner/"_s, u"Full/keep.mkv"_s };
        QTest::newRow("empty folders removed") << 1 << 0 << full;
        QTest::newRow("empty folders removed, link to the trash") << 1 << 1 << full;
        // With empty folders kept, Empty/ stays as well.
        QTest::newRow("folders kept") << 0 << 0 << (QStringList { u"Empty/"_s } + full);
    }
    void emptyFoldersAndLinks()
    {
        QFETCH(int, removeEmpty);
        QFETCH(int, recycle);
        QFETCH(QStringList, remaining);

        Bench bench;
        bench.set(Settings::CleanByFilter, 1);
        bench.set(Settings::RemoveEmptyDirs, removeEmpty);
        bench.set(Settings::Recycle, recycle);
        create(bench.work.path(),
            { u"set/Empty/"_s, u"set/Full/Inner/"_s, u"set/Full/keep.mkv"_s, u"outside/film.mkv"_s,
                u"outside/Hollow/"_s });
        // One link leads to a folder outside the set that holds a file, the other to an empty
        // folder outside it.
        QVERIFY(QFile::link(bench.path(u"outside"_s), bench.path(u"set/Outside"_s)));
        QVERIFY(QFile::link(bench.path(u"outside/Hollow"_s), bench.path(u"set/Hollow"_s)));
        // set/Movie.rar is never created; only its folder matters here.
        bench.extracted(u"set/Movie.rar"_s, u"set"_s);

        bench.cleanup.filterByExtension(bench.job, bench.queue);

        // The links are entries like files: gone themselves, their targets untouched.
        QCOMPARE(tree(bench.path(u"set"_s)), sorted(remaining));
        // Neither link is followed: film.mkv and the empty Hollow stay, whether empty folders are
        // removed or the links go to the trash.
        QCOMPARE(tree(bench.path(u"outside"_s)), (QStringList { u"Hollow/"_s, u"film.mkv"_s }));
        QVERIFY(bench.log.entries().isEmpty());
    }

    void renaming_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QStringList>("settings"); // key, value pairs
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");

        QTest::newRow("defaults") << QStringList { u"dl/Movie/a.avi"_s } << u"dl/Movie"_s
                                  << QStringList {} << u"dl/Movie"_s << u"dl/"_s + DefaultNewName;
        QTest::newRow("trailing slash")
            << QStringList { u"dl/Movie/a.avi"_s } << u"dl/Movie/"_s << QStringList {}
            << u"dl/Movie"_s << u"dl/"_s + DefaultNewName;
        // An upper-case CD folder passes the renaming on to its parent.
        QTest::newRow("CD folder names its parent")
            << QStringList { u"dl/Movie/CD1/a.avi"_s } << u"dl/Movie/CD1"_s << QStringList {}
            << u"dl/Movie"_s << u"dl/"_s + DefaultNewName;
        // The lower-case cd1 is not taken as a disc folder and is renamed itself.
        QTest::newRow("lower-case cd1 is renamed itself")
            << QStringList { u"dl/Movie/cd1/"_s } << u"dl/Movie/cd1"_s << QStringList {}
            << u"dl/Movie/cd1"_s << u"dl/Movie/[2009.03.14] cd1 [ @ 08.05.09]"_s;
        // Only one level is climbed: for dl/CD1/CD2 the folder renamed is dl/CD1, not dl.
        QTest::newRow("parent only once")
            << QStringList { u"dl/CD1/CD2/"_s } << u"dl/CD1/CD2"_s << QStringList {} << u"dl/CD1"_s
            << u"dl/[2009.03.14] CD1 [ @ 08.05.09]"_s;
        // The stored "part,disc1" is upper-cased, so it matches the folder DISC1.
        QTest::newRow("stored filter is upper-cased")
            << QStringList { u"dl/Movie/DISC1/"_s } << u"dl/Movie/DISC1"_s
            << QStringList { Settings::DirectoryFilter.name, u"part,disc1"_s } << u"dl/Movie"_s
            << u"dl/"_s + DefaultNewName;
        // An empty front text and " (|DATE|)" as the back text.
        QTest::newRow("own front and back")
            << QStringList { u"dl/Movie/"_s } << u"dl/Movie"_s
            << QStringList { Settings::DirectoryFrontAdd.name, QString(),
                   Settings::DirectoryBackAdd.name, u" (|DATE|)"_s }
            << u"dl/Movie"_s << u"dl/Movie (2009.03.14)"_s;
        // Each |TIME| and |DATE| is filled in wherever and however often it appears; the
        // lower-case |date| is left as it is.
        QTest::newRow("every place filled")
            << QStringList { u"dl/Movie/"_s } << u"dl/Movie"_s
            << QStringList { Settings::DirectoryFrontAdd.name, u"|TIME| |DATE| |DATE|-"_s,
                   Settings::DirectoryBackAdd.name, u"-|TIME||date|"_s }
            << u"dl/Movie"_s << u"dl/08.05.09 2009.03.14 2009.03.14-Movie-08.05.09|date|"_s;
    }
    void renaming()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, destination);
        QFETCH(QStringList, settings);
        QFETCH(QString, from);
        QFETCH(QString, to);

        Bench bench;
        bench.set(Settings::RenameDirectory, 1);
        // The settings come in key-value pairs applied by name; a trailing odd item is skipped.
        for (qsizetype i = 0; i + 1 < settings.size(); i += 2)
            bench.set(settings.at(i), settings.at(i + 1));
        create(bench.work.path(), folders);
        bench.extracted(u"dl/Movie.rar"_s, destination);
        // Taken before the rename, so the new folder's contents can be compared with the old ones.
        const QStringList inside = tree(bench.path(from));

        bench.cleanup.renameDirectory(bench.job, bench.queue);

        QVERIFY(!QFileInfo::exists(bench.path(from)));
        QCOMPARE(tree(bench.path(to)), inside);
        QVERIFY(bench.log.entries().isEmpty());
        QVERIFY(devLog().contains(
            u"Renamed directory "_s + bench.path(from) + u" to "_s + bench.path(to)));
        // Two queue questions, both with the job's own row.
        QCOMPARE(bench.queue.askedRows, (QList<int> { 3, 3 }));
    }

    void renamingRefused_data()
    {
        QTest::addColumn<QString>("front");
        QTest::addColumn<QStringList>("present"); // besides dl/Movie/a.avi
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("error");

        // An existing target, whether a folder with files, an empty folder or a file, gives
        // EEXIST.
        QTest::newRow("target folder with files")
            << u"[|DATE|] "_s << QStringList { u"dl/"_s + DefaultNewName + u"/b.avi"_s }
            << u"dl/"_s + DefaultNewName << int(EEXIST);
        QTest::newRow("empty target folder")
            << u"[|DATE|] "_s << QStringList { u"dl/"_s + DefaultNewName + u'/' }
            << u"dl/"_s + DefaultNewName << int(EEXIST);
        QTest::newRow("target file") << u"[|DATE|] "_s << QStringList { u"dl/"_s + DefaultNewName }
                                     << u"dl/"_s + DefaultNewName << int(EEXIST);
        // A slash in the front text gives EINVAL, even when the folder it would lead into exists.
        QTest::newRow("slash in the front text")
            << u"../"_s << QStringList {} << u"dl/../Movie [ @ 08.05.09]"_s << int(EINVAL);
        QTest::newRow("slash into a subfolder")
            << u"Movie/"_s << QStringList { u"dl/Movie/Movie/"_s }
            << u"dl/Movie/Movie [ @ 08.05.09]"_s << int(EINVAL);
        // 250 x's plus "Movie [ @ 08.05.09]" make 269 characters, longer than a single file name
        // may be, which gives EINVAL.
        const QString longFront(250, u'x');
        QTest::newRow("name too long")
            << longFront << QStringList {} << u"dl/"_s + longFront + u"Movie [ @ 08.05.09]"_s
            << int(EINVAL);
    }
    void renamingRefused()
    {
        QFETCH(QString, front);
        QFETCH(QStringList, present);
        QFETCH(QString, to);
        QFETCH(int, error);

        Bench bench;
        bench.set(Settings::RenameDirectory, 1);
        bench.set(Settings::DirectoryFrontAdd, front);
        create(bench.work.path(), present + QStringList { u"dl/Movie/a.avi"_s });
        bench.extracted(u"dl/Movie.rar"_s, u"dl/Movie"_s);
        const QStringList before = tree(bench.work.path());

        bench.cleanup.renameDirectory(bench.job, bench.queue);

        // After a refused rename every file is where it was.
        QCOMPARE(tree(bench.work.path()), before);
        // Exactly one entry, an error in the colour 0,0,0, with the error code as a number.
        const QString line = u"Failed renaming "_s + bench.path(u"dl/Movie"_s) + u" to "_s
            + bench.path(to) + u" (Errorcode: "_s + QString::number(error)
            + u") This might leak!"_s;
        QCOMPARE(bench.log.entries(), QStringList { u"*Error*: |"_s + line + u"|0,0,0"_s });
    }

    // A waiting job that extracts into the folder, or reads its archive from
    // it, keeps the folder's name; a lookalike folder does not.
    void waitingJobKeepsTheFolderName_data()
    {
        QTest::addColumn<QString>("waitingArchive");
        QTest::addColumn<QString>("waitingDestination");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("destination below") << QString() << u"dl/Movie/CD2"_s << false;
        // "dl/./Movie//" names the same folder as dl/Movie, so it still counts as waiting.
        QTest::newRow("destination spelt otherwise") << QString() << u"dl/./Movie//"_s << false;
        QTest::newRow("archive below") << u"dl/Movie/CD2/cd2.rar"_s << u"out/cd2"_s << false;
        // The waiting archive is reached through a link into dl/Movie and still keeps the folder's
        // name.
        QTest::newRow("archive through a link") << u"link/CD2/cd2.rar"_s << u"out/cd2"_s << false;
        // "dl/Movie 2" shares the prefix but does not lie inside dl/Movie.
        QTest::newRow("lookalike destination") << QString() << u"dl/Movie 2"_s << true;
        QTest::newRow("lookalike archive folder") << u"dl/Movie 2/a.rar"_s << u"out/a"_s << true;
    }
    void waitingJobKeepsTheFolderName()
    {
        QFETCH(QString, waitingArchive);
        QFETCH(QString, waitingDestination);
        QFETCH(bool, renamed);
        Bench bench;
        bench.set(Settings::RenameDirectory, 1);
        create(bench.work.path(), { u"dl/Movie/CD1/a.avi"_s, u"dl/Movie/CD2/cd2.rar"_s });
        QVERIFY(QFile::link(bench.path(u"dl/Movie"_s), bench.path(u"link"_s)));
        // With CD1 as the destination, dl/Movie is the folder that would be renamed.
        bench.extracted(u"dl/Movie.part1.rar"_s, u"dl/Movie/CD1"_s);
        if (!waitingArchive.isEmpty())
            bench.queue.archives = { bench.path(waitingArchive) };
        // A destination is always listed; in the archive rows it lies under out, outside dl/Movie.
        bench.queue.destinations = { bench.path(waitingDestination) };

        bench.cleanup.renameDirectory(bench.job, bench.queue);

        QCOMPARE(QFileInfo::exists(bench.path(u"dl/Movie"_s)), !renamed);
        QVERIFY(bench.log.entries().isEmpty());
        // The developer line is expected exactly when a waiting job keeps the name.
        QCOMPARE(devLog().contains(
                     u"Directory "_s + bench.path(u"dl/Movie"_s) + u" existed down in the list"_s),
            !renamed);
    }
};

// Runs the tests under a QCoreApplication without a GUI, whose events the thread test processes.
QTEST_GUILESS_MAIN(TestArchiveCleanup)
#include "tst_archivecleanup.moc"
