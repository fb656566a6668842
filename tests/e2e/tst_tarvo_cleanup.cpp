// The tidying after an extraction, through the built tarvo: volumes to the
// user's trash (or kept when the trash cannot take them), the keep-list
// filter, the dated folder name, and nothing touched after a failure.
#include "TarvoHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString dataPath = QStringLiteral(TARVO_TEST_DATA);
const QStringList spanSet { u"span3.part1.rar"_s, u"span3.part2.rar"_s, u"span3.part3.rar"_s };

} // namespace

class TestTarvoCleanup : public QObject
{
    Q_OBJECT

private:
    TarvoHome m_home;
    QString m_output;

    QString path(const QString &relative) const { return m_home.path(relative); }

    int tarvo(const QStringList &arguments) { return m_home.runHeadless(arguments, &m_output); }

    void setSettings(const QByteArray &lines) { QVERIFY(m_home.writeSettings(lines)); }

    QString copySet(const QStringList &names)
    {
        const QString folder = path(u"in"_s);
        for (const QString &name : names)
            QFile::copy(dataPath + u"/rar5/"_s + name, folder + u'/' + name);
        return folder;
    }

    QStringList entriesOf(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

private Q_SLOTS:
    void init() { QVERIFY(m_home.reset()); }

    void volumesGoToTheTrashAndCanBeRestored()
    {
        setSettings("CleanArchive=1\n");
        const QString in = copySet(spanSet);
        QCOMPARE(tarvo({ u"--add-archive"_s, in + u"/span3.part1.rar"_s, u"--destination"_s,
                     path(u"out/set/"_s) }),
            0);
        QVERIFY(QFile::exists(path(u"out/set/big.bin"_s)));
        QCOMPARE(entriesOf(in), QStringList());
        QCOMPARE(entriesOf(path(u"data/Trash/files"_s)), spanSet);
        for (const QString &name : spanSet) {
            QFile info(path(u"data/Trash/info/"_s) + name + u".trashinfo"_s);
            QVERIFY(info.open(QIODevice::ReadOnly));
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
        QCOMPARE(tarvo({ u"--add-archive"_s, in + u"/span3.part1.rar"_s, u"--destination"_s,
                     path(u"out/set/"_s) }),
            0);
        QCOMPARE(entriesOf(in), spanSet);
        for (const QString &name : spanSet)
            QVERIFY2(
                m_output.contains(u"*Error*: Could not move to the trash: "_s + in + u'/' + name),
                qUtf8Printable(m_output));
    }

    // A file in the trash without its .trashinfo still holds a name: the
    // volume goes beside it, and both can be had back.
    void aTrashedFileWithoutInfoKeepsItsPlace()
    {
        setSettings("CleanArchive=1\n");
        QVERIFY(m_home.write(u"data/Trash/files/span3.part2.rar"_s, "the user's own"));
        QVERIFY(QDir().mkpath(path(u"data/Trash/info"_s)));
        const QString in = copySet(spanSet);
        QCOMPARE(tarvo({ u"--add-archive"_s, in + u"/span3.part1.rar"_s, u"--destination"_s,
                     path(u"out/set/"_s) }),
            0);
        QFile orphan(path(u"data/Trash/files/span3.part2.rar"_s));
        QVERIFY(orphan.open(QIODevice::ReadOnly));
        QCOMPARE(orphan.readAll(), QByteArray("the user's own"));
        QFile volume(path(u"data/Trash/files/span3.part2.rar.2"_s));
        QVERIFY(volume.open(QIODevice::ReadOnly));
        QCOMPARE(volume.size(), QFileInfo(dataPath + u"/rar5/span3.part2.rar"_s).size());
        QFile info(path(u"data/Trash/info/span3.part2.rar.2.trashinfo"_s));
        QVERIFY(info.open(QIODevice::ReadOnly));
        QVERIFY(
            QString::fromUtf8(info.readAll()).contains(u"Path="_s + in + u"/span3.part2.rar"_s));
        QVERIFY(!QFile::exists(path(u"data/Trash/info/span3.part2.rar.trashinfo"_s)));
    }

    void aFailedJobLeavesEveryFileInPlace()
    {
        setSettings("CleanArchive=1\nCleanByFilter=1\nRemoveEmptyDirs=1\nRenameDirectory=1\n"
                    "Recycle=0\n");
        const QString in = copySet({ u"span3.part1.rar"_s, u"span3.part3.rar"_s });
        QDir().mkpath(in + u"/Empty"_s);
        QCOMPARE(tarvo({ u"--add-archive"_s, in + u"/span3.part1.rar"_s, u"--destination"_s,
                     path(u"out/set/"_s) }),
            1);
        QCOMPARE(entriesOf(in),
            (QStringList { u"Empty"_s, u"span3.part1.rar"_s, u"span3.part3.rar"_s }));
        QCOMPARE(entriesOf(path(u"out"_s)), QStringList { u"set"_s });
    }

    void keepListFilterAndDatedFolderName()
    {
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
        const QStringList renamed = entriesOf(path(QString())).filter(u"in ("_s);
        QCOMPARE(renamed.size(), 1);
        QVERIFY(renamed.first().startsWith(u"in ("_s + QDate::currentDate().toString(u"yyyy"_s)));
        QCOMPARE(entriesOf(path(renamed.first())),
            (QStringList { u"Movie.nfo"_s, u"big.bin"_s, u"small.txt"_s }));
    }

    void destinationFolderIsRenamed()
    {
        setSettings("RenameDirectory=1\nDirectoryFrontAdd=\nDirectoryBackAdd=\" (|DATE|)\"\n");
        const QString in = copySet(spanSet);
        QCOMPARE(tarvo({ u"--add-archive"_s, in + u"/span3.part1.rar"_s, u"--destination"_s,
                     path(u"out/Movie/"_s) }),
            0);
        const QStringList renamed = entriesOf(path(u"out"_s));
        QCOMPARE(renamed.size(), 1);
        QVERIFY2(renamed.first().startsWith(u"Movie ("_s) && renamed.first().endsWith(u")"_s),
            qUtf8Printable(renamed.first()));
        QVERIFY(QFile::exists(path(u"out/"_s) + renamed.first() + u"/big.bin"_s));
    }
};

QTEST_GUILESS_MAIN(TestTarvoCleanup)
#include "tst_tarvo_cleanup.moc"
