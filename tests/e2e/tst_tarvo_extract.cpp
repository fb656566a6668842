// Runs the built tarvo headless on the real test archives and looks at the
// files it leaves, as a user would.
#include "TarvoHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Root of the shipped fixtures; most archives are read from here in place unless a test copies
// them into the home.
const QString dataPath = QStringLiteral(TARVO_TEST_DATA);

// Expected files as "relative path size crc".
using Expected = QStringList;

// Formats one file as "relative size crc" with the zlib CRC-32 in eight zero-padded lowercase hex
// digits, e.g. a 2050-byte file with CRC 0xd08a1f86 gives "vols/smallfile.txt 2050 d08a1f86"; a
// file that cannot be opened gives "relative missing", which still shows up in the comparison.
QString describe(const QString &root, const QString &relative)
{
    QFile file(root + u'/' + relative);
    if (!file.open(QIODevice::ReadOnly))
        return relative + u" missing"_s;
    const QByteArray data = file.readAll();
    const uLong crc
        = crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    return u"%1 %2 %3"_s.arg(relative).arg(data.size()).arg(qulonglong(crc), 8, 16, QChar(u'0'));
}

// Every file below root, hidden ones and system entries included, as paths relative to root,
// without folders; sort compares UTF-16 code units, so "top/level1/Résumé…" comes before
// "top/level1/file with spaces.txt" because R sorts before f.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// Each test slot runs the built tarvo against fixtures or files it makes under a freshly emptied
// home.
class TestTarvoExtract : public QObject
{
    Q_OBJECT

private:
    TarvoHome m_home;
    // Merged output of the last headless run, searched for the lines tarvo writes.
    QString m_output;

    QString path(const QString &relative) const { return m_home.path(relative); }

    // Runs a headless tarvo to its end; returns the exit code.
    int tarvo(const QStringList &arguments) { return m_home.runHeadless(arguments, &m_output); }

    // A copy of some fixtures in a folder of their own, so nothing the run
    // does touches the repository's files.
    QString copyOf(const QString &folder, const QStringList &names)
    {
        // For folder rar5 the copies land in <home>/in/rar5; an empty string comes back when a
        // copy fails.
        const QString target = u"in/"_s + folder;
        return m_home.copyFixtures(folder, target, names) ? path(target) : QString();
    }

private Q_SLOTS:
    // Empties the home before each test function, dropping password lists, settings and output
    // folders left by the last one.
    void init() { QVERIFY(m_home.reset()); }

    void setsAreExtractedByteExact_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QByteArray>("passwords");
        QTest::addColumn<Expected>("expected");

        // The three RAR3 rows name the same set in three ways and must all yield these two files.
        const Expected vols { u"vols/bigfile.txt 205000 509ad74c"_s,
            u"vols/smallfile.txt 2050 d08a1f86"_s };
        const Expected span { u"big.bin 307200 b636b011"_s, u"small.txt 32 0ec62fdc"_s };
        const Expected secrets { u"secret-data.bin 4096 e57919bf"_s, u"secret.txt 34 84dbf7ab"_s };

        QTest::newRow("RAR3 old-style names") << u"rar3/rar3-old.rar"_s << QByteArray() << vols;
        QTest::newRow("numbered split") << u"rar3/name.001"_s << QByteArray() << vols;
        QTest::newRow("RAR3 part names") << u"rar3/rar3-vols.part1.rar"_s << QByteArray() << vols;
        QTest::newRow("RAR5 three volumes") << u"rar5/span3.part1.rar"_s << QByteArray() << span;
        QTest::newRow("RAR5 eleven volumes") << u"rar5/span11.part01.rar"_s << QByteArray() << span;
        QTest::newRow("UTF-8 names")
            << u"rar5/nested-utf8.rar"_s << QByteArray()
            << Expected { u"top/level1/Résumé – naïve 日本語.txt 42 69874913"_s,
                   u"top/level1/file with spaces.txt 35 2151bf8f"_s,
                   u"top/level1/level2/level3/deep.txt 8960 21f4b0aa"_s,
                   u"top/readme.txt 36 18fe188f"_s };
        // Each list puts a wrong password before tarvo-pw; here the first line ends in CRLF and
        // the second in LF.
        QTest::newRow("RAR5 password from the list")
            << u"rar5/password.rar"_s << QByteArray("wrong\r\ntarvo-pw\n") << secrets;
        QTest::newRow("RAR5 header password from the list")
            << u"rar5/header-password.rar"_s << QByteArray("nope\ntarvo-pw\n") << secrets;
        QTest::newRow("ZipCrypto password from the list")
            << u"zip/zipcrypto.zip"_s << QByteArray("wrong\ntarvo-pw\n")
            << Expected { u"secret-data.bin 4096 e57919bf"_s, u"secret-notes.txt 2240 e7940a18"_s,
                   u"secret.txt 34 84dbf7ab"_s };
        QTest::newRow("AES-256 password from the list")
            << u"zip/aes256.zip"_s << QByteArray("tarvo-pw\n")
            << Expected { u"secret-data.bin 4096 e57919bf"_s, u"secret-notes.txt 2240 e7940a18"_s,
                   u"secret.txt 34 84dbf7ab"_s };
        // The inner zip is queued and extracted next to itself.
        QTest::newRow("ZIP with a ZIP inside")
            << u"zip/plain.zip"_s << QByteArray()
            << Expected { u"docs/level1/level2/deep.txt 4480 e3c63d85"_s,
                   u"docs/readme.txt 440 2b13c99d"_s, u"sub/pack.zip 160 0d2d2a0a"_s,
                   u"sub/packed.txt 360 94e5df68"_s };
    }
    void setsAreExtractedByteExact()
    {
        QFETCH(QString, archive);
        QFETCH(QByteArray, passwords);
        QFETCH(Expected, expected);
        // The list goes to XDG_CONFIG_HOME/Tarvo/passwords.txt, inside the home's config folder.
        if (!passwords.isEmpty())
            QVERIFY(m_home.write(u"config/Tarvo/passwords.txt"_s, passwords));

        const QString out = path(u"out/set"_s);
        QCOMPARE(tarvo({ u"--add-archive"_s, dataPath + u'/' + archive, u"--destination"_s,
                     out + u'/' }),
            0);
        QStringList found;
        // Each found file becomes a describe line, so both the set of files and their bytes (by
        // size and CRC) must match.
        for (const QString &file : filesBelow(out))
            found << describe(out, file);
        QCOMPARE(found, expected);
        QVERIFY2(m_output.contains(u" has started unpacking..."_s), qUtf8Printable(m_output));
        QVERIFY2(m_output.contains(u" is finished unpacking..."_s), qUtf8Printable(m_output));
        // No error line may appear, not even for the wrong passwords tried first.
        QVERIFY2(!m_output.contains(u"*Error*"_s), qUtf8Printable(m_output));
    }

    void innerArchivesAreUnpackedToo()
    {
        const QString out = path(u"out/inner"_s);
        QCOMPARE(tarvo({ u"--add-archive"_s, dataPath + u"/rar5/inner-archives.rar"_s,
                     u"--destination"_s, out + u'/' }),
            0);
        const QStringList files = filesBelow(out);
        // Files from the inner archives must appear beside the outer one's, including one in a
        // subfolder.
        for (const QString &unpacked : { u"inner.txt"_s, u"packed.txt"_s, u"sub/extra.txt"_s })
            QVERIFY2(files.contains(unpacked), qUtf8Printable(files.join(u", "_s)));
        // Named like a second volume: never queued on its own.
        QVERIFY(!m_output.contains(out + u"/inner.part2.rar has started"_s));
    }

    void failuresEndWithStatusOneAndTheirLines_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<QStringList>("lines"); // %1: the copied archive's folder
        // Without part2, tarvo must name the missing volume and then the file it could not finish.
        QTest::newRow("missing volume")
            << u"rar5"_s << QStringList { u"span3.part1.rar"_s, u"span3.part3.rar"_s }
            << QStringList { u"*Error*: Missing archive: %1/span3.part2.rar please check"_s,
                   u"*Error*: %1/span3.part1.rar contained error with file big.bin"_s };
        QTest::newRow("damaged data")
            << u"rar5"_s << QStringList { u"nested-utf8-damaged.rar"_s }
            << QStringList { u"%1/nested-utf8-damaged.rar contained error with file "_s };
        // No password list exists, and a headless run has no dialog that can be answered.
        QTest::newRow("no password")
            << u"rar5"_s << QStringList { u"password.rar"_s }
            << QStringList {
                   u"*Error*: Closed or timed out password dialog, failed unpacking..."_s
               };
        QTest::newRow("not a zip")
            << u"zip"_s << QStringList { u"notzip.zip"_s }
            << QStringList { u"*Error*: Error listing (retcode=9)...%1/notzip.zip"_s };
        // Only the start of the line is checked here, not the return code.
        QTest::newRow("cut-off zip") << u"zip"_s << QStringList { u"truncated.zip"_s }
                                     << QStringList { u"Error listing (retcode="_s };
    }
    void failuresEndWithStatusOneAndTheirLines()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, copied);
        QFETCH(QStringList, lines);
        // The failing archives are copied so the test can check afterwards that they stay.
        const QString in = copyOf(folder, copied);
        const QString out = path(u"out/failed"_s);
        QCOMPARE(tarvo({ u"--add-archive"_s, in + u'/' + copied.first(), u"--destination"_s,
                     out + u'/' }),
            1);
        for (const QString &line : lines)
            QVERIFY2(
                m_output.contains(QString(line).replace(u"%1"_s, in)), qUtf8Printable(m_output));
        QVERIFY2(!m_output.contains(u"is finished unpacking"_s), qUtf8Printable(m_output));
        // Nothing of the archive is tidied away after a failure.
        for (const QString &name : copied)
            QVERIFY(QFile::exists(in + u'/' + name));
    }

    void nothingIsWrittenOutsideTheDestination_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::newRow("zip slip") << u"zip/zip-slip.zip"_s;
        QTest::newRow("zip symlink to /etc/passwd") << u"zip/symlink.zip"_s;
        QTest::newRow("RAR5 symlink traversal") << u"rar3/rar5-evil-symlink-traversal.rar"_s;
        QTest::newRow("RAR3 symlink out") << u"rar3/rar3-symlink-unix.rar"_s;
    }
    void nothingIsWrittenOutsideTheDestination()
    {
        QFETCH(QString, archive);
        // The destination sits two levels down, so "../" and "../../" land in
        // folders this test watches.
        const QString out = path(u"out/a/b"_s);
        QCOMPARE(tarvo({ u"--add-archive"_s, dataPath + u'/' + archive, u"--destination"_s,
                     out + u'/' }),
            1);
        // Paths are relative to out, so a file written through ../ or ../../ shows up without the
        // a/b/ prefix.
        for (const QString &file : filesBelow(path(u"out"_s)))
            QVERIFY2(file.startsWith(u"a/b/"_s), qUtf8Printable(file));
        // Links may exist below the destination only if their targets resolve inside it; a
        // relative target is made absolute before the check.
        QDirIterator it(out, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            if (entry.isSymLink())
                QVERIFY2(QFileInfo(entry.symLinkTarget()).absoluteFilePath().startsWith(out),
                    qUtf8Printable(entry.filePath()));
        }
        // The refused entry must be reported; status 1 was checked above.
        QVERIFY2(m_output.contains(u"*Error*"_s), qUtf8Printable(m_output));
    }

    void severalArchivesRunInTheirOrder()
    {
        const QString first = path(u"out/first"_s);
        const QString second = path(u"out/second"_s);
        // Two --add-archive options, each followed by its own --destination, in a single run.
        QCOMPARE(tarvo({ u"--add-archive"_s, dataPath + u"/rar5/span3.part1.rar"_s,
                     u"--destination"_s, first + u'/', u"--add-archive"_s,
                     dataPath + u"/zip/plain.zip"_s, u"--destination"_s, second + u'/' }),
            0);
        QVERIFY(QFile::exists(first + u"/big.bin"_s));
        QVERIFY(QFile::exists(second + u"/docs/readme.txt"_s));
        const qsizetype firstEnd = m_output.indexOf(u"span3.part1.rar is finished"_s);
        const qsizetype secondStart = m_output.indexOf(u"plain.zip has started"_s);
        // The RAR set must finish before the zip starts, so the jobs run one after another in
        // argument order.
        QVERIFY2(firstEnd >= 0 && secondStart > firstEnd, qUtf8Printable(m_output));
    }

    // What is not a regular file is never handed to a driver, where a FIFO
    // would block the job for good; a missing archive is no success.
    void archivesThatAreNoFilesFailAtOnce_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // reason is the text after "Cannot unpack <path>: " in the error line; IN/ stands for the
        // home's in folder and is replaced in the test.
        QTest::newRow("FIFO") << u"fifo"_s << u"Movie.rar"_s
                              << u"it is a FIFO (named pipe), not an archive file"_s;
        QTest::newRow("folder") << u"folder"_s << u"Show.part1.rar"_s
                                << u"it is a folder, not an archive file"_s;
        QTest::newRow("missing") << u"missing"_s << u"Gone.rar"_s << u"No such file or directory"_s;
        QTest::newRow("missing, of another kind")
            << u"missing"_s << u"Notes.txt"_s << u"No such file or directory"_s;
        QTest::newRow("link to nothing")
            << u"dangling"_s << u"Link.zip"_s << u"No such file or directory"_s;
        QTest::newRow("link to a FIFO") << u"link to fifo"_s << u"Pipe.001"_s
                                        << u"it is a FIFO (named pipe), not an archive file"_s;
        QTest::newRow("later volume a FIFO")
            << u"fifo volume"_s << u"Vol.part1.rar"_s
            << u"its volume IN/Vol.part2.rar is a FIFO (named pipe), not an archive file"_s;
    }
    void archivesThatAreNoFilesFailAtOnce()
    {
        QFETCH(QString, what);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // Turns IN/ into the absolute in folder, e.g. "its volume <home>/in/Vol.part2.rar is a
        // FIFO (named pipe), not an archive file".
        reason.replace(u"IN/"_s, path(u"in/"_s));
        const QString archive = path(u"in/"_s + name);
        const QByteArray encoded = QFile::encodeName(archive);
        // Sets up the path by kind; for missing nothing is made, so the name points at no file at
        // all.
        if (what == u"fifo"_s)
            QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        else if (what == u"folder"_s)
            QVERIFY(QDir().mkpath(archive));
        else if (what == u"dangling"_s)
            QVERIFY(QFile::link(path(u"in/nothing.zip"_s), archive));
        else if (what == u"link to fifo"_s)
            QVERIFY(::mkfifo(QFile::encodeName(path(u"in/pipe"_s)).constData(), 0600) == 0
                && QFile::link(path(u"in/pipe"_s), archive));
        else if (what == u"fifo volume"_s)
            QVERIFY(QFile::copy(dataPath + u"/rar5/span3.part1.rar"_s, archive)
                && ::mkfifo(QFile::encodeName(path(u"in/Vol.part2.rar"_s)).constData(), 0600) == 0);

        // Uses the /ADDRAR: form of the argument and a 30-second timeout: a run blocked on a FIFO
        // is killed and returns -1, failing this comparison instead of hanging the test.
        QCOMPARE(m_home.runHeadless({ u"/ADDRAR:"_s + archive }, &m_output, 30000), 1);
        QVERIFY2(m_output.contains(u"*Error*: Cannot unpack "_s + archive + u": "_s + reason),
            qUtf8Printable(m_output));
        QVERIFY2(!m_output.contains(u"is finished unpacking"_s), qUtf8Printable(m_output));
    }

    // Names reach Tarvo decoded as UTF-8; bytes that are not UTF-8 cannot
    // lead back to the file, and the line says what to do.
    void aNameThatIsNotUtf8IsNamedAsSuch()
    {
        const QByteArray folder = QFile::encodeName(path(u"in/odd"_s));
        QVERIFY(QDir().mkpath(path(u"in/odd"_s)));
        // The name is built as raw bytes and created with POSIX open, since the byte 0xff cannot
        // pass through a QString; O_EXCL makes the call fail if the file already exists.
        const QByteArray name = folder + "/Bad\xff.rar";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        // The scan finds the file, cannot unpack it and ends with status 1.
        QCOMPARE(tarvo({ u"--add-dir"_s, path(u"in/odd"_s) }), 1);
        // The reported name has U+FFFD where the 0xff byte was, the result of decoding it as
        // UTF-8.
        QVERIFY2(m_output.contains(u"Cannot unpack "_s + path(u"in/odd/Bad\ufffd.rar"_s)
                     + u": the name is not valid UTF-8; rename it or start tarvo in a UTF-8 "
                       "locale"_s),
            qUtf8Printable(m_output));
    }

    // A file system mounted read-only in a mount namespace of its own.
    void aReadOnlyDestinationIsNamedAsSuch()
    {
        const QString readOnly = path(u"out/ro"_s);
        QVERIFY(QDir().mkpath(readOnly));
        // unshare -rm makes a user and mount namespace; if mounting a read-only tmpfs there fails,
        // this system cannot run the test.
        QProcess probe;
        probe.start(u"unshare"_s,
            { u"-rm"_s, u"mount"_s, u"-t"_s, u"tmpfs"_s, u"-o"_s, u"ro"_s, u"tmpfs"_s, readOnly });
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit
            || probe.exitCode() != 0)
            QSKIP("no mount namespace here to make a read-only file system in");

        QProcess process;
        process.setProcessEnvironment(m_home.environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        // In the shell script $0 is sh and $1 the read-only folder; after the mount, shift drops
        // $1 and exec runs tarvo with the rest. The mount exists only in that namespace, so the
        // home stays writable for the test itself.
        process.start(u"unshare"_s,
            { u"-rm"_s, u"sh"_s, u"-c"_s,
                u"mount -t tmpfs -o ro tmpfs \"$1\" && shift && exec \"$@\""_s, u"sh"_s, readOnly,
                QStringLiteral(TARVO_BIN_DIR "/tarvo"), u"--headless"_s, u"--add-archive"_s,
                dataPath + u"/rar5/span3.part1.rar"_s, u"--destination"_s, readOnly + u"/rar/"_s,
                u"--add-archive"_s, dataPath + u"/zip/plain.zip"_s, u"--destination"_s,
                readOnly + u"/zip/"_s });
        QVERIFY(process.waitForFinished(60000));
        const QString output = QString::fromUtf8(process.readAll());
        // Both jobs fail, and the run ends with status 1.
        QCOMPARE(process.exitCode(), 1);
        // One line each from the RAR and the zip job naming the read-only file system, and a third
        // with an unzip return code.
        for (const QString &line :
            { u"Could not create the folder %1/rar: %1/rar: Read-only file system"_s,
                u"Could not create %1/zip: Read-only file system"_s,
                u"Error unzipping (retcode=84)..."_s })
            QVERIFY2(
                output.contains(QString(line).replace(u"%1"_s, readOnly)), qUtf8Printable(output));
    }

    void archiveOfAnotherKindSucceedsWithoutUnpacking()
    {
        // An empty file named Notes.TXT: the job still reports its start and finish and ends with
        // status 0, with nothing unpacked.
        const QString in = path(u"in/Notes.TXT"_s);
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(tarvo({ u"--add-archive"_s, in }), 0);
        QVERIFY(m_output.contains(in + u" has started unpacking..."_s));
        QVERIFY(m_output.contains(in + u" is finished unpacking..."_s));
    }
};

// Builds a main on QCoreApplication only, so no display is needed to run the slots.
QTEST_GUILESS_MAIN(TestTarvoExtract)
#include "tst_tarvo_extract.moc"
