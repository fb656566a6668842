// Runs the built velmo headless as a user would: it verifies SFV sets in
// watched folders and hands the complete ones to the built tarvo.
#include "TarvoHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <csignal>
#include <unistd.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

const QString ProgressMarker = u"#####Velmo#####"_s;
const QString VerifiedMarker = u"#####Velmo.SFV.is.OK#####"_s;

QString crcOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    const uLong crc
        = crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    return u"%1"_s.arg(qulonglong(crc), 8, 16, QChar(u'0'));
}

} // namespace

class TestVelmo : public QObject
{
    Q_OBJECT

private:
    TarvoHome m_home;
    QString m_output;

    QString path(const QString &relative) const { return m_home.path(relative); }

    int velmo(const QStringList &arguments, const QString &workingDirectory = {})
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        const int status = m_home.run(process, arguments, 120000, workingDirectory, u"velmo"_s);
        m_output = QString::fromUtf8(process.readAll());
        return status;
    }

    // An SFV list of the named files of a folder, as written on Windows.
    bool writeSfv(const QString &folder, const QString &name, const QStringList &files)
    {
        QByteArray text = "; made by the test\r\n";
        for (const QString &file : files)
            text += (file + u' ' + crcOf(path(folder + u'/' + file)) + u"\r\n"_s).toUtf8();
        return m_home.write(folder + u'/' + name, text);
    }

    bool watch(const QString &source, const QString &destination)
    {
        return m_home.write(u"config/Tarvo/dirs.cfg"_s,
            (u"1\r\n"_s + path(source) + u"\r\n"_s + path(destination) + u"\r\n"_s).toUtf8());
    }

    void setSetting(const QString &key, const QVariant &value)
    {
        QSettings settings(path(u"config/Tarvo/Tarvo.conf"_s), QSettings::IniFormat);
        settings.setValue(u"Settings/"_s + key, value);
    }

    // A tarvo that velmo started runs on after velmo ended; this is only
    // worth asking once its work was seen.
    bool tarvoEnded() const { return !m_home.listening(u"TarvoWnd"_s); }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

private Q_SLOTS:
    void init() { QVERIFY(m_home.reset()); }

    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(tarvoEnded(), 30000); }

    // Two complete sets are extracted below the destination at their place
    // below the source; an incomplete one keeps its marker and completes
    // once its last volume arrives; an SFV of music files is no work for
    // Tarvo; a later pass hands nothing over again.
    void handsCompleteSetsToTarvo()
    {
        QVERIFY(m_home.copyFixtures(u"sfv/set1"_s, u"in/new"_s));
        for (const QString &ext : { u"rar"_s, u"r00"_s, u"r01"_s })
            QVERIFY(
                m_home.copyFixture(u"rar3/rar3-old."_s + ext, u"in/old/deeper/rar3-old."_s + ext));
        QVERIFY(writeSfv(u"in/old/deeper"_s, u"old.SFV"_s,
            { u"rar3-old.rar"_s, u"rar3-old.r00"_s, u"rar3-old.r01"_s }));
        QVERIFY(m_home.copyFixtures(u"sfv/set3"_s, u"in/broken"_s));
        QVERIFY(m_home.write(u"in/music/01 song.mp3"_s, "la la la"));
        QVERIFY(m_home.write(u"in/music/02 song.mp3"_s, "dum dum"));
        QVERIFY(writeSfv(u"in/music"_s, u"music.sfv"_s, { u"01 song.mp3"_s, u"02 song.mp3"_s }));
        QVERIFY(watch(u"in"_s, u"out"_s));

        QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }), 0);
        QCOMPARE(m_output.count(u"Tarvo started: "_s), 2);
        QVERIFY2(m_output.contains(u"nothing for Tarvo: "_s + path(u"in/music/"_s)),
            qPrintable(m_output));
        QVERIFY(m_output.contains(
            u"Set incomplete, checked again next pass: "_s + path(u"in/broken/movie.sfv"_s)));

        // Tarvo runs on its own; it may not even have started yet.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"out/new/movie.bin"_s))
                && QFile::exists(path(u"out/old/deeper/vols/bigfile.txt"_s)),
            60000);
        QTRY_VERIFY_WITH_TIMEOUT(tarvoEnded(), 60000);
        QCOMPARE(QFileInfo(path(u"out/new/movie.bin"_s)).size(), 40960);
        QVERIFY(!QDir(path(u"out/music"_s)).exists());

        for (const QString &done : { u"in/new/"_s, u"in/old/deeper/"_s, u"in/music/"_s }) {
            QVERIFY2(QFile::exists(path(done + VerifiedMarker)), qPrintable(done));
            QVERIFY2(!QFile::exists(path(done + ProgressMarker)), qPrintable(done));
        }
        QCOMPARE(read(u"in/broken/"_s + ProgressMarker),
            ";movie.sfv\r\nmovie.part01.rar 1\r\nmovie.part02.rar 1\r\nmovie.part03.rar 0\r\n");
        QVERIFY(!QFile::exists(path(u"in/broken/"_s + VerifiedMarker)));

        QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }), 0);
        QVERIFY2(!m_output.contains(u"Tarvo started"_s), qPrintable(m_output));
        QVERIFY(m_output.contains(u"Set incomplete"_s));

        QVERIFY(
            m_home.copyFixture(u"sfv/set1/movie.part03.rar"_s, u"in/broken/movie.part03.rar"_s));
        QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }), 0);
        QCOMPARE(m_output.count(u"Tarvo started: "_s), 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"out/broken/movie.bin"_s)), 60000);
    }

    // Set folders named like switches or holding a double quote: Velmo
    // passes every value whole and Tarvo extracts each set at its own place
    // below the destination, and nowhere else.
    void setNamedLikeSwitchesIsExtractedInItsPlace()
    {
        const QString home = QDir::cleanPath(path(u"."_s));
        const QStringList sets { u"x /DESTINATION:"_s + home + u"/in/elsewhere"_s,
            u"q\"x /TOTRAY"_s };
        for (const QString &set : sets)
            QVERIFY(m_home.copyFixtures(u"sfv/set1"_s, u"in/"_s + set));
        QVERIFY(watch(u"in"_s, u"out"_s));

        QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }), 0);
        QCOMPARE(m_output.count(u"Tarvo started: "_s), 2);
        for (const QString &set : sets) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"out/"_s + set + u"/movie.bin"_s)), 60000);
            QVERIFY(QFile::exists(path(u"in/"_s + set + u'/' + VerifiedMarker)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(tarvoEnded(), 60000);
        QStringList extracted;
        QDirIterator it(home, { u"movie.bin"_s }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            extracted << it.next();
        QCOMPARE(extracted.size(), 2);
        QVERIFY(!QFileInfo::exists(path(u"in/elsewhere"_s)));
    }

    // A destination that Tarvo's rules would read as another folder (here
    // relative to wherever Tarvo starts) is not handed over: the set stays
    // unmarked, Velmo says why, and the next pass tries again.
    void setTarvoWouldReadOtherwiseStaysUnmarked()
    {
        QVERIFY(m_home.copyFixtures(u"sfv/set1"_s, u"in/Show"_s));
        QVERIFY(m_home.write(
            u"config/Tarvo/dirs.cfg"_s, (u"1\r\n"_s + path(u"in"_s) + u"\r\nout\r\n"_s).toUtf8()));
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }, path(u"in"_s)), 0);
            QVERIFY2(m_output.contains(u"Not handed to Tarvo, tried again next pass: "_s
                         + path(u"in/Show/movie.part01.rar"_s)
                         + u": Tarvo would read the destination as "_s),
                qPrintable(m_output));
            QVERIFY2(!m_output.contains(u"Tarvo started"_s), qPrintable(m_output));
            QVERIFY(!QFile::exists(path(u"in/Show/"_s + VerifiedMarker)));
            QVERIFY(QFile::exists(path(u"in/Show/movie.sfv"_s)));
        }
    }

    // Folders where Velmo cannot keep its markers come first; each is
    // reported once and the complete set after them is still extracted.
    void blockedFoldersDoNotStopThePass()
    {
        const bool root = ::geteuid() == 0; // root writes into every folder
        QStringList blocked { u"in/b-marker"_s };
        if (!root)
            blocked.prepend(u"in/a-read-only"_s);
        for (const QString &folder : blocked)
            QVERIFY(m_home.copyFixtures(u"sfv/set5"_s, folder));
        QVERIFY(QDir().mkpath(path(u"in/b-marker/"_s + ProgressMarker)));
        if (!root)
            QVERIFY(QFile::setPermissions(
                path(u"in/a-read-only"_s), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(m_home.copyFixtures(u"sfv/set1"_s, u"in/c-good"_s));
        QVERIFY(watch(u"in"_s, u"out"_s));

        const int status = velmo({ u"--headless"_s, u"--once"_s });
        if (!root)
            QFile::setPermissions(
                path(u"in/a-read-only"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(status, 1); // a set could not be checked
        QCOMPARE(m_output.count(u"Tarvo started: "_s), 1);
        for (const QString &folder : blocked)
            QCOMPARE(m_output.count(path(folder + u"/My Movie 2001.sfv"_s)), 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"out/c-good/movie.bin"_s)), 60000);
        QCOMPARE(read(u"in/c-good/"_s + VerifiedMarker), QByteArray("movie.sfv\r\n"));
        for (const QString &folder : blocked)
            QVERIFY(!QFile::exists(path(folder + u'/' + VerifiedMarker)));
    }

    // Two sets share a folder; the second completes a pass later and is
    // handed over then, although the folder's first set is done.
    void everySetOfAFolderIsHandedOver()
    {
        QVERIFY(m_home.copyFixtures(u"sfv/set3"_s, u"in/both"_s));
        QVERIFY(m_home.copyFixtures(u"sfv/set5"_s, u"in/both"_s));
        QVERIFY(watch(u"in"_s, u"out"_s));

        QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }), 0);
        QCOMPARE(m_output.count(u"Tarvo started: "_s), 1);
        QVERIFY(m_output.contains(
            u"Set incomplete, checked again next pass: "_s + path(u"in/both/movie.sfv"_s)));
        QCOMPARE(read(u"in/both/"_s + VerifiedMarker), QByteArray("My Movie 2001.sfv\r\n"));

        QVERIFY(m_home.copyFixture(u"sfv/set1/movie.part03.rar"_s, u"in/both/movie.part03.rar"_s));
        QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }), 0);
        QCOMPARE(m_output.count(u"Tarvo started: "_s), 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"out/both/movie.bin"_s))
                && QFile::exists(path(u"out/both/My Movie 2001.bin"_s)),
            60000);
        QCOMPARE(
            read(u"in/both/"_s + VerifiedMarker), QByteArray("My Movie 2001.sfv\r\nmovie.sfv\r\n"));
        QVERIFY(!QFile::exists(path(u"in/both/"_s + ProgressMarker)));

        QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }), 0);
        QVERIFY2(!m_output.contains(u"Tarvo started"_s), qPrintable(m_output));
    }

    // Lists saved by many tools end in an empty line; it names no file.
    void listEndingInABlankLineCompletes()
    {
        QVERIFY(m_home.copyFixtures(u"sfv/set1"_s, u"in/new"_s));
        QFile list(path(u"in/new/movie.sfv"_s));
        QVERIFY(list.open(QIODevice::Append));
        QVERIFY(list.write("\r\n \t\r\n") > 0);
        list.close();
        QVERIFY(watch(u"in"_s, u"out"_s));

        QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }), 0);
        QCOMPARE(m_output.count(u"Tarvo started: "_s), 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"out/new/movie.bin"_s)), 60000);
    }

    // A folder named to look like shell commands: the post-execution
    // command gets the names as plain arguments and nothing else runs.
    void postExecutionGetsPlainArguments()
    {
        const QString folder = u"in/$(touch x); touch y 'q\" `touch z`"_s;
        QVERIFY(m_home.write(folder + u"/song.txt"_s, "text"));
        QVERIFY(writeSfv(folder, u"list.sfv"_s, { u"song.txt"_s }));
        QVERIFY(watch(u"in"_s, u"out"_s));
        setSetting(u"PostExecution"_s,
            QString(u"\""_s + QStringLiteral(TARVO_BIN_DIR "/argprobe") + u"\" \""_s
                + path(u"probe.out"_s) + u"\" %1 %2 \"%3\""_s));

        QCOMPARE(velmo({ u"--headless"_s, u"--once"_s }, path(u"in"_s)), 0);
        QVERIFY2(m_output.contains(u"Post execution started: "_s), qPrintable(m_output));
        const QString setFolder = path(folder) + u'/';
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"probe.out"_s)), 10000);
        QTRY_COMPARE(QString::fromUtf8(read(u"probe.out"_s)).split(u'\0'),
            QStringList({ setFolder, setFolder + u"list.sfv"_s, setFolder, QString() }));
        for (const QString &name : { u"x"_s, u"y"_s, u"z"_s }) {
            QVERIFY(!QFile::exists(path(u"in/"_s + name)));
            QVERIFY(!QFile::exists(path(name)));
        }
    }

    void watchListCommands()
    {
        QCOMPARE(velmo({ u"--list-watches"_s }), 0);
        QVERIFY(m_output.startsWith(u"No folder is watched"_s));

        QCOMPARE(velmo({ u"--add-watch"_s, path(u"in"_s), path(u"out"_s) }), 0);
        QCOMPARE(read(u"config/Tarvo/dirs.cfg"_s),
            (u"1\r\n"_s + path(u"in"_s) + u"\r\n"_s + path(u"out"_s) + u"\r\n"_s).toUtf8());
        QCOMPARE(velmo({ u"--remove-watch"_s, u"2"_s }), 1);
        QCOMPARE(velmo({ u"--remove-watch"_s, u"1"_s }), 0);
        QCOMPARE(read(u"config/Tarvo/dirs.cfg"_s), QByteArray());

        // Written on Windows: CR LF, flags as atoi reads them, a cut group.
        QVERIFY(m_home.write(u"config/Tarvo/dirs.cfg"_s,
            "1\r\nC:\\a\r\nD:\\a\r\n 1\r\n/b\r\n/out b\r\nabc\r\n/c\r\n/out c\r\n1\r\n"));
        QCOMPARE(velmo({ u"--list-watches"_s }), 0);
        QCOMPARE(m_output,
            u"1\twatched\tC:\\a\tD:\\a\n2\twatched\t/b\t/out b\n3\tskipped\t/c\t/out c\n"_s);

        QCOMPARE(velmo({ u"--add-watch"_s, u"only-one"_s }), 2);
        // A double quote is part of the path, here and in the hand-over.
        QCOMPARE(velmo({ u"--add-watch"_s, u"/in/\"x\""_s, u"/out"_s }), 0);
        QVERIFY(read(u"config/Tarvo/dirs.cfg"_s).contains("\r\n/in/\"x\"\r\n/out\r\n"));
        QCOMPARE(velmo({ u"--remove-watch"_s, u"none"_s }), 2);
        QCOMPARE(velmo({ u"--scan-now"_s }), 1);
    }

    // A running Velmo takes the commands of later starts.
    void commandsReachRunningVelmo()
    {
        QProcess running;
        running.setProcessChannelMode(QProcess::MergedChannels);
        m_home.start(running, { u"--headless"_s }, {}, u"velmo"_s);
        QVERIFY(running.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_home.listening(u"VelmoWnd"_s), 20000);
        QString out;
        const auto seen = [&](const QString &text) {
            out += QString::fromUtf8(running.readAll());
            return out.contains(text);
        };
        // Nothing holds the countdown between passes.
        QTRY_VERIFY2(seen(u"Pass ended; the next one in 300 s\n"_s), qPrintable(out));

        QVERIFY(m_home.write(u"in/set/a.txt"_s, "a"));
        QVERIFY(writeSfv(u"in/set"_s, u"a.sfv"_s, { u"a.txt"_s }));
        QCOMPARE(velmo({ u"--add-watch"_s, path(u"in"_s), path(u"out"_s) }), 0);
        QTRY_VERIFY(seen(u"Watching "_s + path(u"in"_s)));
        QCOMPARE(read(u"config/Tarvo/dirs.cfg"_s),
            (u"1\r\n"_s + path(u"in"_s) + u"\r\n"_s + path(u"out"_s) + u"\r\n"_s).toUtf8());

        QCOMPARE(velmo({ u"--scan-now"_s }), 0);
        QTRY_VERIFY(seen(u"nothing for Tarvo: "_s + path(u"in/set/"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(
            seen(QString()) ? out.count(u"Pass ended; the next one in 300 s\n"_s) : 0, 2, 20000);
        QVERIFY2(!out.contains(u"[paused]"_s), qPrintable(out));
        QCOMPARE(velmo({ u"--pause"_s }), 0);
        QTRY_VERIFY(seen(u" s [paused]"_s));
        QCOMPARE(velmo({}), 0);

        ::kill(pid_t(running.processId()), SIGTERM);
        QVERIFY(running.waitForFinished(20000));
        QCOMPARE(running.exitCode(), 0);
        QVERIFY(seen(u"Velmo is ended"_s));
    }
};

QTEST_GUILESS_MAIN(TestVelmo)
#include "tst_velmo.moc"
