// Scans folder trees with the built tarvo: `--list` prints what it finds,
// `/ADDDIR:` extracts every set of a tree.
#include "TarvoHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one --list run: the exit status, and stdout and stderr each decoded as UTF-8.
struct Run
{
    int status;
    QString out;
    QString err;
};

} // namespace

class TestTarvoScan : public QObject
{
    Q_OBJECT

private:
    TarvoHome m_home;

    QString path(const QString &relative) const { return m_home.path(relative); }

    Run list(const QStringList &arguments)
    {
        QProcess process;
        // --list always comes first, so a row's arguments follow it either as folders or as
        // another option to be refused.
        const int status = m_home.run(process, QStringList { u"--list"_s } + arguments);
        // The channels are not merged, so error text on stderr never mixes into the listed lines
        // on stdout.
        return { status, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

private Q_SLOTS:
    void init() { QVERIFY(m_home.reset()); }

    // The naming rules' table laid out as empty files: exactly the first
    // volumes are listed, and every archive file is counted.
    void listFollowsTheNamingRules()
    {
        const QStringList added { u".rar"_s, u"Movie.rar"_s, u"Movie.part1.rar"_s,
            u"Movie.part01.rar"_s, u"Movie.part001.rar"_s, u"Movie.PART2.RAR"_s,
            u"Movie.Part1.rar"_s, u"Movie.Part2.rar"_s, u"Movie.001"_s, u"Movie.zip"_s,
            u"Movie.part1.zip"_s };
        const QStringList countedOnly { u"Movie.part2.rar"_s, u"Movie.part0001.rar"_s,
            u"Movie.part2.zip"_s, u"report.partial.rar"_s };
        const QStringList ignored { u"Movie.r00"_s, u"Movie.002"_s, u"README"_s };
        for (const QString &name : added + countedOnly + ignored)
            QVERIFY(m_home.write(u"in/dl/"_s + name, {}));
        // A folder whose name holds ".parts": its Movie.rar counts toward the total, yet the
        // expected lines leave it out of the listing.
        QVERIFY(m_home.write(u"in/my.parts/Movie.rar"_s, {}));

        const Run run = list({ path(u"in"_s) });
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // The expected paths are built from the canonical root, the form in which the listing is
        // compared.
        const QString root = QFileInfo(path(u"in"_s)).canonicalFilePath();
        // 16 = 11 added + 4 counted only + 1 in my.parts; the 3 ignored names add nothing. The
        // summary line is taken off before sorting.
        QCOMPARE(lines.takeLast(), root + u" contained 16 archives"_s);
        QStringList expected;
        for (const QString &name : added)
            expected << root + u"/dl/"_s + name + u"\tError reading archive"_s;
        expected.sort();
        lines.sort();
        QCOMPARE(lines, expected);
    }

    void listShowsArchiveInformation()
    {
        QVERIFY(m_home.copyFixture(u"rar5/entries100.rar"_s, u"in/a/entries100.rar"_s));
        QVERIFY(m_home.copyFixture(u"rar5/entries101.rar"_s, u"in/a/entries101.rar"_s));
        QVERIFY(m_home.copyFixture(u"zip/plain.zip"_s, u"in/b/plain.zip"_s));
        QVERIFY(m_home.copyFixture(u"rar5/zeros-700mib.rar"_s, u"in/zeros.rar"_s));

        // The second folder lies inside the first, so plain.zip appears twice, and each folder
        // gets its own count line: 4 for in and 1 for in/b.
        const Run run = list({ path(u"in"_s), path(u"in/b"_s) });
        QCOMPARE(run.status, 0);
        const QString root = QFileInfo(path(u"in"_s)).canonicalFilePath();
        // Here the order is checked exactly: the root's file first, then a, then b. entries101
        // shows "Lot of files" where entries100 shows its count and size.
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
            QStringList({ root + u"/zeros.rar\tFiles: 3 - Total size: 700.00 MB"_s,
                root + u"/a/entries100.rar\tFiles: 100 - Total size: 500.00 bytes"_s,
                root + u"/a/entries101.rar\tLot of files"_s,
                root + u"/b/plain.zip\tError reading archive"_s, root + u" contained 4 archives"_s,
                root + u"/b/plain.zip\tError reading archive"_s,
                root + u"/b contained 1 archives"_s }));
    }

    void listUsageAndFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");

        // Usage errors end with 2 and a folder that cannot be listed with 1; each row's text must
        // be the whole trimmed stderr.
        QTest::newRow("no folder")
            << QStringList {} << 2
            << u"tarvo: --list needs at least one folder (see tarvo --help)"_s;
        QTest::newRow("another option") << QStringList { u"--stay"_s,
            u"in"_s } << 2 << u"tarvo: --stay cannot be used with --list (see tarvo --help)"_s;
        QTest::newRow("missing folder")
            << QStringList { u"missing"_s } << 1
            << u"tarvo: could not list the folder <home>/missing: No such file or directory"_s;
    }

    void listUsageAndFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, error);
        // Arguments not starting with "--" become paths below the home, so "in" and "missing" turn
        // absolute.
        for (QString &argument : arguments) {
            if (!argument.startsWith(u"--"_s))
                argument = path(argument);
        }
        const Run run = list(arguments);
        QCOMPARE(run.status, status);
        // cleanPath makes <home> match the printed folder whatever form path({}) returns.
        QCOMPARE(run.err.trimmed(), error.replace(u"<home>"_s, QDir::cleanPath(path({}))));
    }

    // A listing is no command for a running Tarvo: it prints and ends by
    // itself while the other instance goes on.
    void listRunsBesideRunningInstance()
    {
        QVERIFY(m_home.copyFixture(u"rar5/entries100.rar"_s, u"in/e.rar"_s));
        QProcess instance;
        m_home.start(instance, { u"--headless"_s, u"--stay"_s });
        QVERIFY(instance.waitForStarted());
        // Waits up to 20 s until the instance listens as TarvoWnd, so a hand-over would be
        // possible when the listing starts.
        QTRY_VERIFY_WITH_TIMEOUT(m_home.listening(u"TarvoWnd"_s), 20000);

        const Run run = list({ path(u"in"_s) });
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains(u"/e.rar\tFiles: 100"_s));
        // The instance still runs after the listing ends, and its output below holds no scan, so
        // the listing was never handed over.
        QCOMPARE(instance.state(), QProcess::Running);
        ::kill(pid_t(instance.processId()), SIGTERM);
        QVERIFY(instance.waitForFinished(10000));
        QVERIFY(!QString::fromUtf8(instance.readAll()).contains(u"Scan started"_s));
    }

    // A RAR5 part set, an old-style RAR3 set and a ZIP in one tree, each
    // extracted next to its volumes.
    void addDirExtractsEverySet()
    {
        for (const QString &part : { u"1"_s, u"2"_s, u"3"_s })
            QVERIFY(m_home.copyFixture(u"rar5/span3.part"_s + part + u".rar"_s,
                u"in/tree/new/span3.part"_s + part + u".rar"_s));
        // The .r00 and .r01 volumes are not counted, so 3 span3 parts + rar3-old.rar + plain.zip
        // give the 5 archives expected below.
        for (const QString &ext : { u"rar"_s, u"r00"_s, u"r01"_s })
            QVERIFY(
                m_home.copyFixture(u"rar3/rar3-old."_s + ext, u"in/tree/old/rar3-old."_s + ext));
        QVERIFY(m_home.copyFixture(u"zip/plain.zip"_s, u"in/tree/plain.zip"_s));

        QString output;
        const int status = m_home.runHeadless({ u"/ADDDIR:"_s + path(u"in/tree"_s) }, &output);
        QVERIFY2(status == 0, qPrintable(output));
        const QString root = QFileInfo(path(u"in/tree"_s)).canonicalFilePath();
        QVERIFY(output.contains(u"Information: Scan started in: "_s + root));
        QVERIFY(output.contains(root + u" contained 5 archives"_s));
        // Each set lands beside its volumes. The paths beneath, such as old/vols and sub, come
        // from the entries the archives hold.
        QCOMPARE(QFileInfo(path(u"in/tree/new/big.bin"_s)).size(), 307200);
        QVERIFY(QFile::exists(path(u"in/tree/new/small.txt"_s)));
        QVERIFY(QFile::exists(path(u"in/tree/old/vols/bigfile.txt"_s)));
        QVERIFY(QFile::exists(path(u"in/tree/old/vols/smallfile.txt"_s)));
        QVERIFY(QFile::exists(path(u"in/tree/docs/readme.txt"_s)));
        QVERIFY(QFile::exists(path(u"in/tree/sub/packed.txt"_s)));
    }

    // A second start hands its folder to the running Tarvo, which scans it.
    void addDirIsHandedOver()
    {
        QVERIFY(m_home.copyFixture(u"zip/plain.zip"_s, u"in/tree/plain.zip"_s));
        QProcess instance;
        m_home.start(instance, { u"--headless"_s, u"--stay"_s });
        QVERIFY(instance.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_home.listening(u"TarvoWnd"_s), 20000);

        QProcess second;
        // The second start ends with 0 once it has passed the folder on; the extraction happens in
        // the instance.
        QCOMPARE(m_home.run(second, { u"--add-dir"_s, path(u"in/tree"_s) }), 0);
        // Stopped once the inner archive's job has ended too: a stop with
        // work left ends with status 3.
        QByteArray output;
        // New output is appended on every retry, so a line split across two reads still matches.
        QTRY_VERIFY_WITH_TIMEOUT((output += instance.readAllStandardOutput())
                                     .contains("pack.zip is finished unpacking..."),
            20000);
        QVERIFY(QFile::exists(path(u"in/tree/docs/readme.txt"_s)));
        QVERIFY(QFile::exists(path(u"in/tree/sub/packed.txt"_s)));
        ::kill(pid_t(instance.processId()), SIGTERM);
        QVERIFY(instance.waitForFinished(10000));
        QCOMPARE(instance.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTarvoScan)
#include "tst_tarvo_scan.moc"
