// How fast the naming rules classify the names a scan of a large download
// folder meets: the scanner asks both rules for every file it walks.
#include "common/ArchiveNames.h"

#include <QTest>

using namespace Qt::StringLiterals;

class BenchArchiveNames : public QObject
{
    Q_OBJECT

private:
    QStringList m_paths;

private Q_SLOTS:
    void initTestCase()
    {
        const QStringList names = {u"Movie.part01.rar"_s, u"Movie.part02.rar"_s,
                                   u"Movie.r00"_s,        u"Movie.nfo"_s,
                                   u"Album.001"_s,        u"track01.mp3"_s,
                                   u"docs.zip"_s,         u"README"_s};
        for (int folder = 0; folder < 25000; ++folder) {
            for (const QString &name : names)
                m_paths << u"/home/user/Downloads/set %1/"_s.arg(folder) + name;
        }
    }

    void scannerRules()
    {
        qsizetype added = 0;
        QBENCHMARK {
            added = 0;
            for (const QString &path : std::as_const(m_paths)) {
                const QStringView name = QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
                if (IsArchiveFile(name) && IsFirstVolume(path))
                    ++added;
            }
        }
        QCOMPARE(added, 3 * 25000);
    }
};

QTEST_GUILESS_MAIN(BenchArchiveNames)
#include "bench_archivenames.moc"
