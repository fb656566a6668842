/*
 * Runs watch passes against copies of checksum-list fixture sets and checks what each pass reports
 * and leaves behind. Every test gets a fresh temporary folder from init(), writes any settings
 * into the Tarvo.conf that setup() names, copies sets below m_in, and calls run(), which drives a
 * WatchCycle synchronously and gathers every signal it emits into a Pass. Start requests go to a
 * RecordingStarter, so a handed-over set shows up as a recorded command line, and handedOver()
 * rebuilds the expected one. The progress and verified markers a pass writes into a folder are
 * read back to check what the next pass will trust or skip. The last two tests drive a WatchRunner
 * instead and watch its signals with QSignalSpy.
 */
#include "RecordingStarter.h"
#include "TestFiles.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "watch/ProcessStarter.h"
#include "watch/ProgressMarker.h"
#include "watch/VerifiedMarker.h"
#include "watch/WatchCycle.h"
#include "watch/WatchRunner.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Everything one pass reported.
struct Pass
{
    // The list path is empty when DeleteSFV removed the list, and the second value is the folder
    // itself when the list names nothing to unpack.
    QList<QStringList> complete; // list path, first volume path
    QStringList incomplete;
    QStringList nothingToUnpack;
    // Flat pairs from two signals: handOverRefused adds the first volume and its reason, and
    // tarvoStartFailed adds the program and "not started".
    QStringList notHandedOver; // first volume path, reason
    // Only the starter calls made during this run, taken after the pass ends.
    QList<QStringList> started; // program, arguments…
    QStringList failed; // reasons
    // The index is the entry's position in the setup's list, so a pass watching only the fifth
    // entry reports index 4.
    QList<std::pair<int, int>> progress;
    int finished = 0;
    int aborted = 0;
};

// Returns bare names sorted by name, hidden files included, with folders left out, so copySet()
// copies a set flat and tidyUp can look for lists by name.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The abort flag, pause gate and starter are members so that the cycle under test and the test
// body share them, and init() resets each before every test.
class TestWatchCycle : public QObject
{
    Q_OBJECT

private:
    // Replaced in init(), so each test starts with an empty folder and its own settings file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_in; // the watched source
    QString m_out;
    QString m_velmoDir;
    // The program that handedOver() expects at the front of every recorded start.
    QString m_tarvo;
    // Read by the cycle during the pass; a test sets it either before run() or from
    // m_onFileProgress to end a pass part-way.
    std::atomic<bool> m_abort { false };
    PauseGate m_pause;
    RecordingStarter m_starter;
    // Called from the fileProgress signal while the cycle is checking a file, so a test can change
    // files, or abort, at exactly that moment.
    std::function<void(int)> m_onFileProgress;

    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    void setSetting(const Settings::IntKey &key, int value) const
    {
        // The file is the same one setup() hands the cycle as settingsFile, so a setting must be
        // written before run() to take effect.
        key.write(SettingsStore(path(u"Tarvo.conf"_s)), value);
    }

    WatchSetup setup(const QList<WatchEntry> &entries) const
    {
        WatchSetup setup;
        for (const WatchEntry &entry : entries)
            setup.list.append(entry);
        setup.settingsFile = path(u"Tarvo.conf"_s);
        setup.velmoDir = m_velmoDir;
        return setup;
    }
    // Watches m_in into m_out with the first field 1; onlyIncludedAbsoluteEntriesAreWatched shows
    // that 0 and 2 are not watched.
    WatchSetup setup() const { return setup({ { 1, m_in, m_out } }); }

    // Copies a fixture set into folder (below the temporary folder).
    static bool copySet(const QString &set, const QString &folder)
    {
        // TARVO_TEST_DATA is the fixture root given at build time; each set is a flat folder of
        // files.
        const QString from = QStringLiteral(TARVO_TEST_DATA "/sfv/") + set;
        QDir().mkpath(folder);
        for (const QString &name : filesIn(from)) {
            // QFile::copy does not overwrite, so copying a set into a folder that already holds
            // one of its names fails here.
            if (!QFile::copy(from + u'/' + name, folder + u'/' + name))
                return false;
        }
        // An empty or missing fixture set returns false, so a wrong set name fails the QVERIFY
        // instead of silently testing an empty folder.
        return !filesIn(from).isEmpty();
    }

    Pass run(const WatchSetup &setup)
    {
        Pass pass;
        // The starter records calls across runs, so the count before this pass marks where this
        // pass's starts begin.
        const qsizetype startedBefore = m_starter.calls().size();
        // The cycle lives in the test's thread, so each connection below is direct and its lambda
        // runs inside cycle.run(); capturing pass by reference holds because the cycle is
        // destroyed before this function returns.
        WatchCycle cycle(setup, m_starter, m_abort, m_pause);
        connect(&cycle, &WatchCycle::watchComplete, this, [&](const QString &a, const QString &b) {
            pass.complete.append({ a, b });
        });
        connect(&cycle, &WatchCycle::setIncomplete, this,
            [&](const QString &list) { pass.incomplete.append(list); });
        connect(&cycle, &WatchCycle::nothingToUnpack, this,
            [&](const QString &folder) { pass.nothingToUnpack.append(folder); });
        connect(&cycle, &WatchCycle::handOverRefused, this,
            [&](const QString &firstVolume, const QString &reason) {
                pass.notHandedOver << firstVolume << reason;
            });
        connect(&cycle, &WatchCycle::tarvoStartFailed, this,
            [&](const QString &program) { pass.notHandedOver << program << u"not started"_s; });
        connect(
            &cycle, &WatchCycle::setFailed, this, [&](const QString &list, const QString &reason) {
                // The reason for a failed set must name its list; a failing check here returns
                // only from the lambda, but the test is still marked failed.
                QVERIFY2(reason.contains(list), qPrintable(reason));
                pass.failed.append(reason);
            });
        connect(&cycle, &WatchCycle::watchProgress, this, [&](int index, int percent) {
            pass.progress.append({ index, percent });
        });
        connect(&cycle, &WatchCycle::fileProgress, this, [&](int percent) {
            // Empty unless a test set a hook, so most passes ignore file progress.
            if (m_onFileProgress)
                m_onFileProgress(percent);
        });
        connect(&cycle, &WatchCycle::passFinished, this, [&] { ++pass.finished; });
        connect(&cycle, &WatchCycle::passAborted, this, [&] { ++pass.aborted; });
        // Returns only once the pass has finished or aborted, with every signal already recorded
        // in pass.
        cycle.run();
        pass.started = m_starter.calls().mid(startedBefore);
        return pass;
    }

    QStringList handedOver(const QString &setFolder, const QString &firstVolume) const
    {
        // setFolder must end in '/' because the first volume is appended straight after it. For
        // setFolder m_in + "/Show/", sliced(m_in.size()) gives "/Show/", so the destination is
        // m_out + "//Show/" with the double slash kept.
        return { m_tarvo, u"/ADDRAR:\""_s + setFolder + firstVolume + u'"',
            u"/DESTINATION:\""_s + m_out + u'/' + setFolder.sliced(m_in.size()) + u'"',
            u"/TOTRAY"_s };
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the pointer removes the previous test's folder, since QTemporaryDir removes
        // its folder when destroyed.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_in = path(u"in"_s);
        m_out = path(u"out"_s);
        m_velmoDir = path(u"velmo"_s);
        m_tarvo = m_velmoDir + u"/tarvo"_s;
        QVERIFY(QDir().mkpath(m_in));
        // A minimal shell script at the path the setup's velmoDir leads to, readable and
        // executable by the owner alone.
        QVERIFY(TestFiles::write(m_tarvo, "#!/bin/sh\n"));
        QVERIFY(QFile::setPermissions(m_tarvo, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        m_abort = false;
        m_pause.setPaused(false);
        m_onFileProgress = nullptr;
        // Starts succeed unless a test turns them off, as setNotHandedOverStaysUnmarked does.
        m_starter.setStarts(true);
    }

    void completeSetIsHandedOver_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("listText"); // empty: the fixture's own
        QTest::addColumn<QString>("firstVolume"); // as on disk
        // Each row names the fixture set, its list, optional replacement list text, and the first
        // volume's name as it is on disk, so the rows show that matching ignores case.
        QTest::newRow("set1: comments, upper-case CRC")
            << u"set1"_s << u"movie.sfv"_s << QByteArray() << u"movie.part01.rar"_s;
        QTest::newRow("set4: list names MOVIE.R00, disk has movie.r00")
            << u"set4"_s << u"movie.sfv"_s << QByteArray() << u"movie.rar"_s;
        QTest::newRow("set4: first volume listed in another case")
            << u"set4"_s << u"movie.sfv"_s
            << QByteArray("MOVIE.RAR ee4b9964\r\nmovie.r00 778584e0\r\nmovie.r01 c20f86e4\r\n")
            << u"movie.rar"_s;
        QTest::newRow("set5: spaces in names")
            << u"set5"_s << u"My Movie 2001.sfv"_s << QByteArray() << u"My Movie 2001.part1.rar"_s;
    }
    // A complete set yields one watchComplete and one start, ends with progress (0, 100), loses
    // its progress marker and gains a verified marker naming the list.
    void completeSetIsHandedOver()
    {
        QFETCH(QString, set);
        QFETCH(QString, list);
        QFETCH(QByteArray, listText);
        QFETCH(QString, firstVolume);
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(set, show));
        // Replaces the fixture's own list with the row's text before the pass.
        if (!listText.isEmpty())
            QVERIFY(TestFiles::write(show + list, listText));

        const Pass pass = run(setup());
        QCOMPARE(pass.complete, (QList<QStringList> { { show + list, show + firstVolume } }));
        QCOMPARE(pass.started, QList<QStringList> { handedOver(show, firstVolume) });
        QVERIFY(pass.incomplete.isEmpty());
        QCOMPARE(pass.finished, 1);
        QCOMPARE(pass.progress.last(), (std::pair { 0, 100 }));
        QVERIFY(!QFile::exists(ProgressMarker::pathIn(show)));
        // The verified marker holds one list name per line, ended by CRLF.
        QCOMPARE(TestFiles::read(VerifiedMarker::pathIn(show)), list.toUtf8() + "\r\n");
    }

    // set2 has one file that does not match; the progress marker then lets the next pass skip the
    // files that did.
    void incompleteSetRechecksOnlyUnmatchedFiles()
    {
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(u"set2"_s, show));
        const Pass first = run(setup());
        QCOMPARE(first.incomplete, QStringList { show + u"movie.sfv"_s });
        QVERIFY(first.complete.isEmpty());
        QVERIFY(first.started.isEmpty());
        // The marker starts with ";" and the list name, then one line per listed file, 1 if it
        // matched and 0 if not.
        QCOMPARE(TestFiles::read(ProgressMarker::pathIn(show)),
            QByteArray(";movie.sfv\r\nmovie.part01.rar 1\r\nmovie.part02.rar 0\r\n"
                       "movie.part03.rar 1\r\n"));

        // Spoil a matched file and correct the list: the next pass trusts
        // the marker for part01 and reads part02 alone.
        QVERIFY(TestFiles::write(show + u"movie.part01.rar"_s, "spoilt"));
        // Removed first because QFile::copy will not overwrite the old list.
        QVERIFY(QFile::remove(show + u"movie.sfv"_s));
        QVERIFY(QFile::copy(
            QStringLiteral(TARVO_TEST_DATA "/sfv/set1/movie.sfv"), show + u"movie.sfv"_s));
        const Pass second = run(setup());
        QVERIFY(second.incomplete.isEmpty());
        // The set is handed over even though part01 is now spoilt, which shows that part01 was not
        // read again.
        QCOMPARE(second.started, QList<QStringList> { handedOver(show, u"movie.part01.rar"_s) });
    }

    // set3 lacks part03; the set completes once a matching copy appears.
    void missingFileCompletesTheSetOnceItArrives()
    {
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(u"set3"_s, show));
        QCOMPARE(run(setup()).incomplete, QStringList { show + u"movie.sfv"_s });
        QCOMPARE(TestFiles::read(ProgressMarker::pathIn(show)),
            QByteArray(";movie.sfv\r\nmovie.part01.rar 1\r\nmovie.part02.rar 1\r\n"
                       "movie.part03.rar 0\r\n"));

        // set1 holds the matching part03.
        QVERIFY(QFile::copy(QStringLiteral(TARVO_TEST_DATA "/sfv/set1/movie.part03.rar"),
            show + u"movie.part03.rar"_s));
        QCOMPARE(
            run(setup()).started, QList<QStringList> { handedOver(show, u"movie.part01.rar"_s) });
    }

    // Lists that name no archive volume: one with comments only, and one naming music files whose
    // values crcText() computes from their contents.
    void completeSetWithoutFirstVolumeIsNotHandedOver_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("comments only") << QByteArray("; nothing\r\n; listed\r\n");
        QTest::newRow("music") << QByteArray("01 Intro.mp3 ") + TestFiles::crcText("intro")
                + "\r\n02.flac " + TestFiles::crcText("flac") + "\r\n";
    }
    // Such a set counts as complete with the folder in place of a first volume, is reported as
    // nothing to unpack, starts nothing, and still gets a verified marker.
    void completeSetWithoutFirstVolumeIsNotHandedOver()
    {
        QFETCH(QByteArray, list);
        const QString album = m_in + u"/Album/"_s;
        QVERIFY(TestFiles::write(album + u"01 Intro.mp3"_s, "intro"));
        QVERIFY(TestFiles::write(album + u"02.flac"_s, "flac"));
        QVERIFY(TestFiles::write(album + u"album.sfv"_s, list));

        const Pass pass = run(setup());
        QCOMPARE(pass.complete, (QList<QStringList> { { album + u"album.sfv"_s, album } }));
        QCOMPARE(pass.nothingToUnpack, QStringList { album });
        QVERIFY(pass.started.isEmpty());
        QVERIFY(QFile::exists(VerifiedMarker::pathIn(album)));
        QCOMPARE(pass.finished, 1);
    }

    // Each row sets RenameSFV and DeleteSFV, names the folder and list, and gives the list name
    // the complete signal should carry plus the lists left on disk.
    void tidyUp_data()
    {
        QTest::addColumn<int>("renameSfv");
        QTest::addColumn<int>("deleteSfv");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("reported"); // empty: no list left to name
        QTest::addColumn<QStringList>("listsLeft");
        QTest::newRow("keep") << 0 << 0 << u"Show"_s << u"movie.sfv"_s << u"movie.sfv"_s
                              << QStringList { u"movie.sfv"_s };
        QTest::newRow("rename") << 1 << 0 << u"Show"_s << u"movie.sfv"_s << u"movie.oldsfv"_s
                                << QStringList { u"movie.oldsfv"_s };
        // Only a lower-case ".sfv" is renamed; an upper-case list is still found and checked.
        QTest::newRow("rename: upper-case .SFV found but kept")
            << 1 << 0 << u"Show"_s << u"MOVIE.SFV"_s << u"MOVIE.SFV"_s
            << QStringList { u"MOVIE.SFV"_s };
        // Every ".sfv" in the file name changes: a.sfv.sfv becomes a.oldsfv.oldsfv.
        QTest::newRow("rename: every .sfv of the name")
            << 1 << 0 << u"Show"_s << u"a.sfv.sfv"_s << u"a.oldsfv.oldsfv"_s
            << QStringList { u"a.oldsfv.oldsfv"_s };
        // A ".sfv" in the folder's name is left as it is.
        QTest::newRow("rename: not in the folder's name")
            << 1 << 0 << u"x.sfv.d"_s << u"movie.sfv"_s << u"movie.oldsfv"_s
            << QStringList { u"movie.oldsfv"_s };
        QTest::newRow("delete") << 0 << 1 << u"Show"_s << u"movie.sfv"_s << QString()
                                << QStringList {};
        // With both settings on, the list is renamed and not deleted, and the complete signal
        // carries no list path.
        QTest::newRow("rename and delete: the renamed list stays")
            << 1 << 1 << u"Show"_s << u"movie.sfv"_s << QString()
            << QStringList { u"movie.oldsfv"_s };
    }
    void tidyUp()
    {
        QFETCH(int, renameSfv);
        QFETCH(int, deleteSfv);
        QFETCH(QString, folder);
        QFETCH(QString, list);
        QFETCH(QString, reported);
        QFETCH(QStringList, listsLeft);
        setSetting(Settings::RenameSFV, renameSfv);
        setSetting(Settings::DeleteSFV, deleteSfv);
        const QString set = m_in + u'/' + folder + u'/';
        QVERIFY(copySet(u"set1"_s, set));
        // The fixture's list is renamed to the row's name before the pass.
        if (list != u"movie.sfv"_s)
            QVERIFY(QFile::rename(set + u"movie.sfv"_s, set + list));

        const Pass pass = run(setup());
        QCOMPARE(pass.complete.size(), 1);
        QCOMPARE(pass.complete.first().first(), reported.isEmpty() ? QString() : set + reported);
        QCOMPARE(pass.started.size(), 1);
        // The case-insensitive "sfv" filter catches .sfv, .SFV and .oldsfv names, and the verified
        // marker too, so the marker is taken out before comparing.
        QStringList lists = filesIn(set).filter(u"sfv"_s, Qt::CaseInsensitive);
        lists.removeAll(VerifiedMarker::FileName);
        QCOMPARE(lists, listsLeft);
    }

    // A set is marked done only once tarvo has it: when tarvo cannot be
    // started, or its rules would read the values as others, the set keeps
    // its list and stays unmarked, and the next pass tries again.
    void setNotHandedOverStaysUnmarked_data()
    {
        QTest::addColumn<bool>("tarvoStarts");
        QTest::addColumn<QString>("destination"); // empty: the usual one
        QTest::addColumn<QString>("reason");
        // When tarvo cannot start, the refusal names the program; for a relative destination it
        // names the first volume and the reason below.
        QTest::newRow("tarvo not started") << false << QString() << u"not started"_s;
        // The destination "out" becomes "out//Show/" for this set, which tarvo would resolve
        // against the current folder.
        QTest::newRow("relative destination")
            << true << u"out"_s
            << u"Tarvo would read the destination as %1/out//Show/, not out//Show/"_s.arg(
                   QDir::currentPath());
    }
    void setNotHandedOverStaysUnmarked()
    {
        QFETCH(bool, tarvoStarts);
        QFETCH(QString, destination);
        QFETCH(QString, reason);
        setSetting(Settings::RenameSFV, 1);
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(u"set1"_s, show));
        // Only the destination differs from setup(); RenameSFV is on, so the list surviving shows
        // it was not tidied either.
        const WatchSetup watched
            = setup({ { 1, m_in, destination.isEmpty() ? m_out : destination } });
        m_starter.setStarts(tarvoStarts);

        // Two rounds show the set is tried again on the next pass and refused again, with nothing
        // marked done in between.
        for (int round = 0; round < 2; ++round) {
            const Pass pass = run(watched);
            QCOMPARE(pass.finished, 1);
            QCOMPARE(pass.notHandedOver,
                (QStringList { tarvoStarts ? show + u"movie.part01.rar"_s : m_tarvo, reason }));
            QVERIFY(pass.complete.isEmpty());
            QVERIFY(!QFile::exists(VerifiedMarker::pathIn(show)));
            QVERIFY(QFile::exists(show + u"movie.sfv"_s));
            // What matched is kept, so the next pass need not read it again.
            QCOMPARE(TestFiles::read(ProgressMarker::pathIn(show)),
                QByteArray(";movie.sfv\r\nmovie.part01.rar 1\r\nmovie.part02.rar "
                           "1\r\nmovie.part03.rar 1\r\n"));
        }

        m_starter.setStarts(true);
        // With the usual destination and starts working, the set is handed over, its list renamed
        // and the verified marker written, and the progress marker is removed.
        const Pass pass = run(setup());
        QCOMPARE(pass.started, QList<QStringList> { handedOver(show, u"movie.part01.rar"_s) });
        QCOMPARE(pass.complete,
            (QList<QStringList> { { show + u"movie.oldsfv"_s, show + u"movie.part01.rar"_s } }));
        QVERIFY(QFile::exists(VerifiedMarker::pathIn(show)));
        QVERIFY(!QFile::exists(ProgressMarker::pathIn(show)));
    }

    void verifiedMarkerSkipsTheFolder_data()
    {
        QTest::addColumn<int>("createNoCheckFile");
        QTest::addColumn<bool>("markerBefore");
        QTest::addColumn<bool>("firstHandsOver");
        QTest::addColumn<bool>("secondHandsOver");
        // Rows give CreateNoCheckFile, whether an empty verified marker exists before the first
        // pass, and whether each of two passes hands the set over.
        QTest::newRow("on") << 1 << false << true << false;
        QTest::newRow("off") << 0 << false << true << true;
        // With the setting on, an empty marker skips the folder from the very first pass.
        QTest::newRow("on, marker already there") << 1 << true << false << false;
        // With the setting off, the marker is ignored and the set is handed over on every pass.
        QTest::newRow("off, marker already there") << 0 << true << true << true;
    }
    void verifiedMarkerSkipsTheFolder()
    {
        QFETCH(int, createNoCheckFile);
        QFETCH(bool, markerBefore);
        QFETCH(bool, firstHandsOver);
        QFETCH(bool, secondHandsOver);
        setSetting(Settings::CreateNoCheckFile, createNoCheckFile);
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(u"set1"_s, show));
        // Empty, as earlier versions left it: the whole folder is done.
        if (markerBefore)
            QVERIFY(TestFiles::write(VerifiedMarker::pathIn(show), QByteArray()));

        QCOMPARE(run(setup()).started.size(), firstHandsOver ? 1 : 0);
        // The marker is there after the first pass if it was there before or the setting made it.
        QCOMPARE(
            QFile::exists(VerifiedMarker::pathIn(show)), markerBefore || createNoCheckFile == 1);
        QCOMPARE(run(setup()).started.size(), secondHandsOver ? 1 : 0);
    }

    // The verified marker names the lists that are done, so a second set
    // in the folder is still handed over once its last file arrives.
    void everyListOfAFolderIsHandedOver()
    {
        // The folder holds two lists over set1's files: a.sfv lists part01 alone, and b.sfv lists
        // part02, part03 and late.rar, which is not there yet.
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(u"set1"_s, show));
        QVERIFY(QFile::remove(show + u"movie.sfv"_s));
        QVERIFY(TestFiles::write(show + u"a.sfv"_s, "movie.part01.rar ee4b9964\r\n"));
        QVERIFY(TestFiles::write(show + u"b.sfv"_s,
            "movie.part02.rar 778584e0\r\nlate.rar " + TestFiles::crcText("late")
                + "\r\nmovie.part03.rar c20f86e4\r\n"));

        const Pass first = run(setup());
        // a.sfv completes and is handed over with part01 as its first volume, while b.sfv waits
        // for late.rar.
        QCOMPARE(first.started, QList<QStringList> { handedOver(show, u"movie.part01.rar"_s) });
        QCOMPARE(first.incomplete, QStringList { show + u"b.sfv"_s });
        // The verified marker names only a.sfv, and the progress marker holds only b.sfv's lines.
        QCOMPARE(TestFiles::read(VerifiedMarker::pathIn(show)), QByteArray("a.sfv\r\n"));
        QCOMPARE(TestFiles::read(ProgressMarker::pathIn(show)),
            QByteArray(";b.sfv\r\nmovie.part02.rar 1\r\nlate.rar 0\r\nmovie.part03.rar 1\r\n"));

        // Written with the content crcText("late") was computed from, so late.rar matches.
        QVERIFY(TestFiles::write(show + u"late.rar"_s, "late"));
        const Pass second = run(setup());
        // Only b.sfv is checked and handed over this time, with late.rar as the first volume the
        // start names.
        QCOMPARE(second.started, QList<QStringList> { handedOver(show, u"late.rar"_s) });
        QVERIFY(second.incomplete.isEmpty());
        QCOMPARE(TestFiles::read(VerifiedMarker::pathIn(show)), QByteArray("a.sfv\r\nb.sfv\r\n"));
        QVERIFY(!QFile::exists(ProgressMarker::pathIn(show)));

        // With both lists named in the verified marker, a third pass reports nothing and still
        // finishes.
        const Pass third = run(setup());
        QVERIFY(third.complete.isEmpty());
        QVERIFY(third.incomplete.isEmpty());
        QCOMPARE(third.finished, 1);
    }

    // Checking one list of a folder leaves the other's progress alone: a
    // file of b.sfv that matched is not read again.
    void listsSharingAFolderKeepTheirOwnProgress()
    {
        // Without a verified marker, a.sfv is checked again each round, so its progress is
        // rewritten beside b.sfv's.
        setSetting(Settings::CreateNoCheckFile, 0);
        setSetting(Settings::DeleteVelmo, 0);
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(u"set1"_s, show));
        QVERIFY(TestFiles::write(show + u"a.sfv"_s, "movie.part01.rar ee4b9964\r\n"));
        // extra.rar is listed but never written, so b.sfv stays incomplete every round.
        QVERIFY(TestFiles::write(show + u"b.sfv"_s,
            "movie.part02.rar 778584e0\r\nextra.rar 00000000\r\nmovie.part03.rar c20f86e4\r\n"));
        QVERIFY(QFile::remove(show + u"movie.sfv"_s));

        // After the first round part02 is spoilt, yet the marker still shows it matched in the
        // second, so a.sfv's check did not reset b.sfv's entries and part02 was not read again.
        for (int round = 0; round < 2; ++round) {
            const Pass pass = run(setup());
            QCOMPARE(pass.complete.size(), 1);
            QCOMPARE(pass.complete.first().first(), show + u"a.sfv"_s);
            QCOMPARE(pass.incomplete, QStringList { show + u"b.sfv"_s });
            QCOMPARE(TestFiles::read(ProgressMarker::pathIn(show)),
                QByteArray(";a.sfv\r\nmovie.part01.rar 1\r\n;b.sfv\r\nmovie.part02.rar 1\r\n"
                           "extra.rar 0\r\nmovie.part03.rar 1\r\n"));
            QVERIFY(TestFiles::write(show + u"movie.part02.rar"_s, "spoilt"));
        }
    }

    // Entries with the first field 0 or 2, a relative path or an empty path are passed over; only
    // the fifth entry, index 4, is watched.
    void onlyIncludedAbsoluteEntriesAreWatched()
    {
        const QString skipped = path(u"skipped"_s);
        QVERIFY(copySet(u"set1"_s, skipped + u"/Show"_s));
        QVERIFY(copySet(u"set5"_s, m_in + u"/Show"_s));
        const Pass pass = run(setup({ { 0, skipped, m_out }, { 2, skipped, m_out },
            { 1, u"relative/in"_s, m_out }, { 1, QString(), m_out }, { 1, m_in, m_out } }));
        QCOMPARE(pass.complete.size(), 1);
        QCOMPARE(pass.complete.first().first(), m_in + u"/Show/My Movie 2001.sfv"_s);
        for (const auto &[index, percent] : pass.progress)
            QCOMPARE(index, 4);
        QCOMPARE(pass.finished, 1);
    }

    // One link loops back to the source, one points at its own folder, and one leads outside to a
    // folder holding set5; only set1 is found, and the pass ends.
    void linksToFoldersAreNotFollowed()
    {
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(u"set1"_s, show));
        QVERIFY(copySet(u"set5"_s, path(u"elsewhere"_s)));
        QVERIFY(QFile::link(m_in, show + u"loop"_s));
        QVERIFY(QFile::link(u"."_s, show + u"self"_s));
        QVERIFY(QFile::link(path(u"elsewhere"_s), m_in + u"/outside"_s));

        const Pass pass = run(setup());
        QCOMPARE(pass.finished, 1);
        QCOMPARE(pass.complete,
            (QList<QStringList> { { show + u"movie.sfv"_s, show + u"movie.part01.rar"_s } }));
    }

    // The abort flag is set either before run() or from the first fileProgress of the check.
    void abortEndsThePass_data()
    {
        QTest::addColumn<bool>("beforeStart");
        QTest::newRow("before the walk") << true;
        QTest::newRow("while checking a list") << false;
    }
    // An aborted pass reports passAborted and not passFinished, and hands nothing over and reports
    // no failure.
    void abortEndsThePass()
    {
        QFETCH(bool, beforeStart);
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(u"set1"_s, show));
        if (beforeStart)
            m_abort = true;
        else
            m_onFileProgress = [this](int) { m_abort = true; };

        const Pass pass = run(setup());
        QCOMPARE(pass.aborted, 1);
        QCOMPARE(pass.finished, 0);
        QVERIFY(pass.failed.isEmpty());
        QVERIFY(pass.complete.isEmpty());
        QVERIFY(pass.started.isEmpty());
    }

    // A set that cannot be checked, or whose state cannot be kept, is
    // reported and left; the sets after it are still handed over.
    void oneSetNeverStopsThePass_data()
    {
        // Each row blocks set B in one way; handedOver tells whether B still reaches tarvo before
        // its blocker shows.
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("list cannot be read") << u"list gone"_s << false;
        QTest::newRow("list named with a line break") << u"line break"_s << false;
        QTest::newRow("folder in the progress marker's place") << u"progress"_s << false;
        QTest::newRow("folder in the verified marker's place") << u"verified"_s << false;
        QTest::newRow("read-only folder") << u"read-only"_s << false;
        QTest::newRow("progress cannot be kept after the check") << u"progress later"_s << false;
        // The handover happens before the verified marker is written, so B is both handed over and
        // reported as failed.
        QTest::newRow("done cannot be recorded after the check") << u"verified later"_s << true;
    }
    void oneSetNeverStopsThePass()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, handedOver);
        // Running as root ignores the folder's permissions, so that row cannot be blocked.
        if (blocker == u"read-only"_s && ::geteuid() == 0)
            QSKIP("root writes into every folder");
        QVERIFY(copySet(u"set1"_s, m_in + u"/A"_s));
        QVERIFY(copySet(u"set5"_s, m_in + u"/B"_s));
        QVERIFY(copySet(u"set4"_s, m_in + u"/C"_s));
        const QString b = m_in + u"/B/"_s;
        QString list = b + u"My Movie 2001.sfv"_s;
        const QString progress = ProgressMarker::pathIn(b);
        const QString verified = VerifiedMarker::pathIn(b);
        // named is the path the failure reason must contain.
        QString named = list;
        if (blocker == u"list gone"_s) {
            // Found by the search, gone when its turn comes.
            m_onFileProgress = [&](int) { QFile::remove(list); };
        } else if (blocker == u"line break"_s) {
            QVERIFY(QFile::rename(list, b + u"My\nMovie.sfv"_s));
            list = b + u"My\nMovie.sfv"_s;
            named = list;
        } else if (blocker == u"progress"_s) {
            // A folder where the progress marker file should be written.
            QVERIFY(QDir().mkpath(progress));
            named = progress;
        } else if (blocker == u"verified"_s) {
            QVERIFY(QDir().mkpath(verified));
            named = verified;
        } else if (blocker == u"read-only"_s) {
            // Without write permission nothing can be created in B, and the first thing the check
            // writes is its progress marker.
            QVERIFY(QFile::setPermissions(b, QFile::ReadOwner | QFile::ExeOwner));
            named = progress;
        } else {
            // Blocked once B's check has begun, which writes its progress.
            const QString marker = blocker == u"progress later"_s ? progress : verified;
            named = marker;
            // marker is copied because it is a local of this block; progress and verified still
            // live when the hook runs. The condition holds only once B's progress file exists and
            // before its verified marker does, and then puts a folder in the marker's place.
            m_onFileProgress = [&, marker](int) {
                if (QFileInfo(progress).isFile() && !QFileInfo::exists(verified)) {
                    QFile::remove(marker);
                    QDir().mkpath(marker);
                }
            };
        }

        const Pass pass = run(setup());
        // Write permission is given back so the temporary folder can be removed.
        QFile::setPermissions(b, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(pass.finished, 1);
        QCOMPARE(pass.aborted, 0);
        QCOMPARE(pass.failed.size(), 1);
        QVERIFY2(pass.failed.first().contains(named), qPrintable(pass.failed.first()));
        QStringList complete;
        for (const QStringList &set : pass.complete)
            complete.append(set.first());
        QStringList expected { m_in + u"/A/movie.sfv"_s, m_in + u"/C/movie.sfv"_s };
        // Inserted at 1 to keep the A, B, C order the pass reports in.
        if (handedOver)
            expected.insert(1, list);
        QCOMPARE(complete, expected);
        QCOMPARE(pass.started.size(), expected.size());
        // In no row does B end up with a verified marker file.
        QCOMPARE(QFileInfo(verified).isFile(), false);
    }

    void runnerRelaysThePassAndItsEnd_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("normal end") << false;
        QTest::newRow("a set that cannot be checked") << true;
    }
    // The runner accepts one start at a time, ends the pass by itself, and reports the same
    // signals as the cycle.
    void runnerRelaysThePassAndItsEnd()
    {
        QFETCH(bool, blocked);
        const QString show = m_in + u"/Show/"_s;
        QVERIFY(copySet(u"set1"_s, show));
        if (blocked)
            QVERIFY(QDir().mkpath(ProgressMarker::pathIn(show)));

        WatchRunner runner(m_starter);
        QSignalSpy ended(&runner, &WatchRunner::passEnded);
        QSignalSpy finished(&runner, &WatchRunner::passFinished);
        QSignalSpy failed(&runner, &WatchRunner::setFailed);
        QSignalSpy started(&runner, &WatchRunner::tarvoStarted);
        QVERIFY(runner.start(setup()));
        QVERIFY(runner.isRunning());
        // A second start while a pass is running is refused.
        QVERIFY(!runner.start(setup()));
        QVERIFY(ended.wait(60000));
        // passEnded carries 1 when the pass ran to its end, even with a failed set;
        // runnerStopsAPausedPass shows 0 for a stopped pass.
        QCOMPARE(ended.first().first().toInt(), 1);
        QVERIFY(!runner.isRunning());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(failed.size(), blocked ? 1 : 0);
        QCOMPARE(started.size(), blocked ? 0 : 1);
        if (blocked) {
            QCOMPARE(failed.first().first().toString(), show + u"movie.sfv"_s);
        } else {
            // The second argument of tarvoStarted is the argument list without the program.
            QCOMPARE(started.first().at(1).toStringList(),
                handedOver(show, u"movie.part01.rar"_s).mid(1));
            // Started from the worker, which runs at nice 5 or lower priority.
            QVERIFY(m_starter.nice().last() >= 5);
        }
    }

    // A pass started while paused is stopped before it can check anything.
    void runnerStopsAPausedPass()
    {
        QVERIFY(copySet(u"set1"_s, m_in + u"/Show"_s));
        WatchRunner runner(m_starter);
        QSignalSpy ended(&runner, &WatchRunner::passEnded);
        QSignalSpy aborted(&runner, &WatchRunner::passAborted);
        QSignalSpy complete(&runner, &WatchRunner::watchComplete);
        runner.setPaused(true);
        QVERIFY(runner.isPaused());
        QVERIFY(runner.start(setup()));
        // stop() returns with the runner idle and passEnded already emitted with 0.
        runner.stop();
        QVERIFY(!runner.isRunning());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toInt(), 0);
        // What the stopped pass still had on its way is dropped.
        QCoreApplication::processEvents();
        QCOMPARE(aborted.size(), 0);
        QCOMPARE(complete.size(), 0);
        QCOMPARE(ended.size(), 1);

        // The pause holds for the next pass until lifted.
        runner.setPaused(false);
        // Once unpaused, a new pass runs to its end and completes the set.
        QVERIFY(runner.start(setup()));
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.last().first().toInt(), 1);
        QCOMPARE(complete.size(), 1);
    }
};

// Creates a QCoreApplication without a GUI, which the event loops in QSignalSpy::wait and
// processEvents need.
QTEST_GUILESS_MAIN(TestWatchCycle)
#include "tst_watchcycle.moc"
