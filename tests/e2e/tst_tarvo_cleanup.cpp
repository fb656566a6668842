// The tidying after an extraction, through the built tarvo: volumes to the
// user's trash (or kept when the trash cannot take them), the keep-list
// filter, the dated folder name, and nothing touched after a failure.
#include "RarTool.h"
#include "TarvoHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Root of the shipped fixtures, used to compare a trashed volume with the copy it came from.
const QString dataPath = QStringLiteral(TARVO_TEST_DATA);
// The three shipped RAR5 volumes, in the order a name-sorted folder listing gives, so listings
// compare equal to it.
const QStringList spanSet { u"span3.part1.rar"_s, u"span3.part2.rar"_s, u"span3.part3.rar"_s };

// What an entry holds: a large one spans volumes of 100 KiB.
QByteArray contentOf(const QString &entry)
{
    // Names ending .mkv or .bin get 150000 bytes from RarTool::noise; any other name gets its own
    // text and a newline, so a file left behind can be checked against what its name says it
    // holds.
    return entry.endsWith(u".mkv"_s) || entry.endsWith(u".bin"_s) ? RarTool::noise(150000)
                                                                  : entry.toUtf8() + '\n';
}

// "archive:kib:entry,entry": the archive made with rar in folder, as
// volumes when kib is not 0.
bool makeSet(const QString &folder, const QString &layout)
{
    // "Show.rar:100:show.bin" splits into Show.rar, 100 and show.bin; a layout with fewer than
    // three parts is out of range at parts.at(2).
    const QStringList parts = layout.split(u':');
    const QStringList entries = parts.at(2).split(u',');
    // The entries are written to a temporary folder that is removed when makeSet returns, so only
    // the archive stays in folder.
    QTemporaryDir source;
    QList<std::pair<QString, QByteArray>> files;
    for (const QString &entry : entries)
        files.append({ entry, contentOf(entry) });
    // toInt turns "0" into a single archive and "100" into volumes of 100 KiB.
    return RarTool::writeFiles(source.path(), files)
        && RarTool::makeArchive(
            folder + u'/' + parts.at(0), source.path(), entries, parts.at(1).toInt());
}

} // namespace

class TestTarvoCleanup : public QObject
{
    Q_OBJECT

private:
    // Emptied by init before each test function, so files and settings never pass from one test to
    // the next.
    TarvoHome m_home;
    QString m_output;

    QString path(const QString &relative) const { return m_home.path(relative); }

    int tarvo(const QStringList &arguments) { return m_home.runHeadless(arguments, &m_output); }

    // The shipped three-volume set, from in to destination (below the home).
    int extractSpanSet(const QString &in, const QString &destination)
    {
        return tarvo({ u"--add-archive"_s, in + u"/span3.part1.rar"_s, u"--destination"_s,
            path(destination) });
    }

    // A failed QVERIFY here returns from this helper only; the test is already marked failed.
    void setSettings(const QByteArray &lines) { QVERIFY(m_home.writeSettings(lines)); }

    QString copySet(const QStringList &names)
    {
        // An empty names list copies every rar5 file; a failed copy gives an empty string instead
        // of the folder.
        return m_home.copyFixtures(u"rar5"_s, u"in"_s, names) ? path(u"in"_s) : QString();
    }

    QStringList entriesOf(const QString &folder) const
    {
        // Names only, sorted by name, with no . or .. entries, so the result can be compared with
        // a fixed list.
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

private Q_SLOTS:
    void init() { QVERIFY(m_home.reset()); }

    void volumesGoToTheTrashAndCanBeRestored()
    {
        setSettings("CleanArchive=1\n");
        const QString in = copySet(spanSet);
        QCOMPARE(extractSpanSet(in, u"out/set/"_s), 0);
        QVERIFY(QFile::exists(path(u"out/set/big.bin"_s)));
        QCOMPARE(entriesOf(in), QStringList());
        // The trash lives at XDG_DATA_HOME/Trash, which the home points at its own data folder.
        QCOMPARE(entriesOf(path(u"data/Trash/files"_s)), spanSet);
        for (const QString &name : spanSet) {
            QFile info(path(u"data/Trash/info/"_s) + name + u".trashinfo"_s);
            QVERIFY(info.open(QIODevice::ReadOnly));
            // Each .trashinfo must record the volume's original absolute path, which restoring it
            // relies on.
            QVERIFY(QString::fromUtf8(info.readAll()).contains(u"Path="_s + in + u'/' + name));
        }
    }

    void volumesStayWhenTheTrashCannotTakeThem()
    {
        setSettings("CleanArchive=1\n");
        // A file where the trash folder belongs: nothing can be trashed.
        QFile blocker(path(u"data/Trash"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString in = copySet(spanSet);
        // The extraction itself still ends with status 0; the trash failure only writes error
        // lines.
        QCOMPARE(extractSpanSet(in, u"out/set/"_s), 0);
        QCOMPARE(entriesOf(in), spanSet);
        for (const QString &name : spanSet)
            QVERIFY2(
                m_output.contains(u"*Error*: Could not move to the trash: "_s + in + u'/' + name),
                qUtf8Printable(m_output));
    }

    // Asked on the main thread while the job waits: headless, the answer is
    // yes and the volumes go as without the question.
    void headlessRunAnswersTheDeletionQuestion()
    {
        // Recycle=0 keeps the trash out; ConfirmationLevel=2 brings the question, and the empty in
        // folder shows the headless yes.
        setSettings("CleanArchive=1\nRecycle=0\nConfirmationLevel=2\n");
        const QString in = copySet(spanSet);
        QCOMPARE(extractSpanSet(in, u"out/set/"_s), 0);
        QVERIFY(QFile::exists(path(u"out/set/big.bin"_s)));
        QCOMPARE(entriesOf(in), QStringList());
    }

    // A file in the trash without its .trashinfo still holds a name: the
    // volume goes beside it, and both can be had back.
    void aTrashedFileWithoutInfoKeepsItsPlace()
    {
        setSettings("CleanArchive=1\n");
        // A user's file under the name the second volume would take, with an info folder but no
        // matching .trashinfo.
        QVERIFY(m_home.write(u"data/Trash/files/span3.part2.rar"_s, "the user's own"));
        QVERIFY(QDir().mkpath(path(u"data/Trash/info"_s)));
        const QString in = copySet(spanSet);
        QCOMPARE(extractSpanSet(in, u"out/set/"_s), 0);
        QFile orphan(path(u"data/Trash/files/span3.part2.rar"_s));
        QVERIFY(orphan.open(QIODevice::ReadOnly));
        QCOMPARE(orphan.readAll(), QByteArray("the user's own"));
        // The volume takes the next free name, the original with .2 appended.
        QFile volume(path(u"data/Trash/files/span3.part2.rar.2"_s));
        QVERIFY(volume.open(QIODevice::ReadOnly));
        // Same size as the shipped part2 shows this is the volume and not the user's file.
        QCOMPARE(volume.size(), QFileInfo(dataPath + u"/rar5/span3.part2.rar"_s).size());
        QFile info(path(u"data/Trash/info/span3.part2.rar.2.trashinfo"_s));
        QVERIFY(info.open(QIODevice::ReadOnly));
        QVERIFY(
            QString::fromUtf8(info.readAll()).contains(u"Path="_s + in + u"/span3.part2.rar"_s));
        QVERIFY(!QFile::exists(path(u"data/Trash/info/span3.part2.rar.trashinfo"_s)));
    }

    void aFailedJobLeavesEveryFileInPlace()
    {
        // Every tidying option is on, so each of them must be skipped after the failure.
        setSettings("CleanArchive=1\nCleanByFilter=1\nRemoveEmptyDirs=1\nRenameDirectory=1\n"
                    "Recycle=0\n");
        const QString in = copySet({ u"span3.part1.rar"_s, u"span3.part3.rar"_s });
        // An empty folder that RemoveEmptyDirs would otherwise remove.
        QDir().mkpath(in + u"/Empty"_s);
        QCOMPARE(extractSpanSet(in, u"out/set/"_s), 1);
        QCOMPARE(entriesOf(in),
            (QStringList { u"Empty"_s, u"span3.part1.rar"_s, u"span3.part3.rar"_s }));
        // The destination keeps the plain name set, with no date added by RenameDirectory.
        QCOMPARE(entriesOf(path(u"out"_s)), QStringList { u"set"_s });
    }

    void keepListFilterAndDatedFolderName()
    {
        // DirectoryFrontAdd is empty and DirectoryBackAdd appends " (|DATE|)", so a folder named
        // in becomes "in (" followed by the date and a closing bracket.
        setSettings("CleanArchive=1\nCleanByFilter=1\nRemoveEmptyDirs=1\nRenameDirectory=1\n"
                    "Recycle=0\nDirectoryFrontAdd=\nDirectoryBackAdd=\" (|DATE|)\"\n");
        const QString in = copySet(spanSet);
        for (const QString &name : { u"Movie.nfo"_s, u"Sample.mkv"_s, u"README"_s }) {
            QFile file(in + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QDir().mkpath(in + u"/Empty"_s);
        // Extracted next to the archive: the filter sees the extracted files
        // too, and the archive's own folder gets the date.
        QCOMPARE(tarvo({ u"--add-archive"_s, in + u"/span3.part1.rar"_s }), 0);
        QVERIFY(!QDir(in).exists());
        // path of an empty string is the home itself; exactly one entry there may start with "in
        // (".
        const QStringList renamed = entriesOf(path(QString())).filter(u"in ("_s);
        QCOMPARE(renamed.size(), 1);
        QVERIFY(renamed.first().startsWith(u"in ("_s + QDate::currentDate().toString(u"yyyy"_s)));
        // Movie.nfo survives beside the two extracted files; README, Sample.mkv, the three volumes
        // and the Empty folder are gone.
        QCOMPARE(entriesOf(path(renamed.first())),
            (QStringList { u"Movie.nfo"_s, u"big.bin"_s, u"small.txt"_s }));
    }

    // Files named like the set's volumes, but not its volumes: the user's
    // own, another set still waiting in the queue, files the job extracted.
    void onlyTheSetsOwnVolumesAreRemoved_data()
    {
        QTest::addColumn<QStringList>("sets"); // archive:kib:entries, made in "in"
        QTest::addColumn<QStringList>("renames"); // from, to, ... in "in"
        QTest::addColumn<QStringList>("userFiles"); // made in "in"
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("destination"); // empty: next to the archive
        QTest::addColumn<QStringList>("remaining"); // in "in"

        // One unsplit Movie.rar with two entries, beside three user files sharing its name's start
        // in either case; only Movie.rar may go.
        QTest::newRow("entry extracted next to its archive")
            << QStringList { u"Movie.rar:0:Movie.rus.srt,Movie.mkv"_s } << QStringList {}
            << QStringList { u"Movie.readme.txt"_s, u"Movie.review.doc"_s, u"movie.RTF"_s }
            << u"Movie.rar"_s << QString()
            << QStringList { u"Movie.mkv"_s, u"Movie.readme.txt"_s, u"Movie.review.doc"_s,
                   u"Movie.rus.srt"_s, u"movie.RTF"_s };
        // Both archives are made as 100 KiB volumes named .partN.rar; Show.party.part1.rar begins
        // with Show.part, yet both of its volumes must stay.
        QTest::newRow("part set beside a lookalike set")
            << QStringList { u"Show.rar:100:show.bin"_s, u"Show.party.rar:100:party.bin"_s }
            << QStringList {} << QStringList {} << u"Show.part1.rar"_s << u"out/"_s
            << QStringList { u"Show.party.part1.rar"_s, u"Show.party.part2.rar"_s };
        // The two volumes are renamed Ep.001 and Ep.002 to form a numbered split, and the
        // extracted Ep.01.mkv must outlive their removal.
        QTest::newRow("numbered set extracted next to itself")
            << QStringList { u"Ep.rar:100:Ep.01.mkv"_s }
            << QStringList { u"Ep.part1.rar"_s, u"Ep.001"_s, u"Ep.part2.rar"_s, u"Ep.002"_s }
            << QStringList {} << u"Ep.001"_s << QString() << QStringList { u"Ep.01.mkv"_s };
    }
    void onlyTheSetsOwnVolumesAreRemoved()
    {
        QFETCH(QStringList, sets);
        QFETCH(QStringList, renames);
        QFETCH(QStringList, userFiles);
        QFETCH(QString, archive);
        QFETCH(QString, destination);
        QFETCH(QStringList, remaining);
        if (RarTool::program().isEmpty())
            QSKIP("the rar program is not installed; it makes this test's archives");
        setSettings("CleanArchive=1\nRecycle=0\n");
        const QString in = path(u"in"_s);
        for (const QString &set : sets)
            QVERIFY(makeSet(in, set));
        // renames holds from/to pairs: i=0 renames Ep.part1.rar to Ep.001, i=2 renames
        // Ep.part2.rar to Ep.002; a trailing unpaired name is ignored.
        for (qsizetype i = 0; i + 1 < renames.size(); i += 2)
            QVERIFY(QFile::rename(in + u'/' + renames.at(i), in + u'/' + renames.at(i + 1)));
        for (const QString &name : userFiles)
            QVERIFY(m_home.write(u"in/"_s + name, "the user's own\n"));

        QStringList arguments { u"--add-archive"_s, in + u'/' + archive };
        if (!destination.isEmpty())
            arguments << u"--destination"_s << path(destination);
        QCOMPARE(tarvo(arguments), 0);

        QCOMPARE(entriesOf(in), remaining);
        QVERIFY2(m_output.contains(in + u'/' + archive + u" is finished unpacking..."_s),
            qUtf8Printable(m_output));
        // User files must still hold their own text and extracted entries what contentOf gives for
        // their name, so neither was overwritten or removed.
        for (const QString &name : remaining) {
            if (name.endsWith(u".rar"_s))
                continue; // a volume of another set
            QFile file(in + u'/' + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(),
                userFiles.contains(name) ? QByteArray("the user's own\n") : contentOf(name));
        }
    }

    // Movie.rip.rar is a set of its own, queued behind Movie.rar by the scan.
    void anOldStyleSetLeavesAWaitingLookalikeSet()
    {
        if (RarTool::program().isEmpty())
            QSKIP("the rar program is not installed; it makes this test's archives");
        setSettings("CleanArchive=1\nRecycle=0\n");
        const QString in = path(u"in"_s);
        // The rar3-old volumes copied as Movie.rar, Movie.r00 and Movie.r01, an old-style set
        // whose name Movie.rip.rar also begins with.
        for (const QString &extension : { u"rar"_s, u"r00"_s, u"r01"_s })
            QVERIFY(
                m_home.copyFixture(u"rar3/rar3-old."_s + extension, u"in/Movie."_s + extension));
        QVERIFY(makeSet(in, u"Movie.rip.rar:0:rip.txt"_s));

        QCOMPARE(tarvo({ u"--add-dir"_s, in }), 0);

        // All four archives are gone; vols comes from the old set and rip.txt from Movie.rip.rar.
        QCOMPARE(entriesOf(in), (QStringList { u"rip.txt"_s, u"vols"_s }));
        // The lookalike set was extracted in its own turn, not removed as a volume of Movie.rar.
        QVERIFY2(m_output.contains(in + u"/Movie.rip.rar is finished unpacking..."_s),
            qUtf8Printable(m_output));
    }

    // An entry named like its own archive, extracted next to it, would cut
    // the archive short while it is read.
    void anEntryNamedLikeItsArchiveIsRefused()
    {
        if (RarTool::program().isEmpty())
            QSKIP("the rar program is not installed; it makes this test's archives");
        setSettings("CleanArchive=1\nRecycle=0\n");
        const QString in = path(u"in"_s);
        // t.rar holds an entry named t.rar beside keep.txt; extracted next to the archive, that
        // entry would land on the archive's own path.
        QVERIFY(makeSet(in, u"t.rar:0:t.rar,keep.txt"_s));
        QFile archive(in + u"/t.rar"_s);
        QVERIFY(archive.open(QIODevice::ReadOnly));
        const QByteArray before = archive.readAll();
        archive.close();

        QCOMPARE(tarvo({ u"--add-archive"_s, in + u"/t.rar"_s }), 1);

        // keep.txt is extracted, and t.rar stays in spite of CleanArchive=1.
        QCOMPARE(entriesOf(in), (QStringList { u"keep.txt"_s, u"t.rar"_s }));
        QVERIFY(archive.open(QIODevice::ReadOnly));
        QCOMPARE(archive.readAll(), before);
        QVERIFY2(m_output.contains(u"t.rar would overwrite the archive being extracted, refused"_s),
            qUtf8Printable(m_output));
    }

    void destinationFolderIsRenamed()
    {
        setSettings("RenameDirectory=1\nDirectoryFrontAdd=\nDirectoryBackAdd=\" (|DATE|)\"\n");
        const QString in = copySet(spanSet);
        QCOMPARE(extractSpanSet(in, u"out/Movie/"_s), 0);
        // out holds exactly one folder: Movie with the date added behind it.
        const QStringList renamed = entriesOf(path(u"out"_s));
        QCOMPARE(renamed.size(), 1);
        QVERIFY2(renamed.first().startsWith(u"Movie ("_s) && renamed.first().endsWith(u")"_s),
            qUtf8Printable(renamed.first()));
        QVERIFY(QFile::exists(path(u"out/"_s) + renamed.first() + u"/big.bin"_s));
    }
};

QTEST_GUILESS_MAIN(TestTarvoCleanup)
#include "tst_tarvo_cleanup.moc"
