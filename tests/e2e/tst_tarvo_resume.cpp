// Kills a working headless tarvo and checks that a restart with --resume
// finishes what was left, and only that.
#include "TarvoHome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fixture folder given by a build-time macro; the small span3 set is read from here directly,
// while the zeros set is copied into the home first.
const QString dataPath = QStringLiteral(TARVO_TEST_DATA);

// What zeros-700mib.rar holds: a couple of seconds of work each.
const QList<std::pair<QString, qint64>> zerosContents { { u"zero-350mib.bin"_s, 350LL << 20 },
    { u"zero-200mib.bin"_s, 200LL << 20 }, { u"zero-150mib.bin"_s, 150LL << 20 } };

// Everything the archive holds is there at its full size.
bool complete(const QString &folder)
{
    // QFileInfo reports size 0 for a file that does not exist, so a missing file counts as
    // incomplete just like a partly written one.
    for (const auto &[name, size] : zerosContents) {
        if (QFileInfo(folder + u'/' + name).size() != size)
            return false;
    }
    return true;
}

} // namespace

class TestTarvoResume : public QObject
{
    Q_OBJECT

private:
    // Home shared by all test slots; init() resets it so that each test starts with no saved queue
    // files.
    TarvoHome m_home;
    // Output of the process being watched or run. waitForOutput appends to it and searches all of
    // it, so text seen by an earlier wait still matches. init() clears it.
    QString m_output;

    QString path(const QString &relative) const { return m_home.path(relative); }
    QString queuesFolder() const { return path(u"state/Tarvo/queues"_s); }
    QStringList queueFiles() const
    {
        // Only *.upq files count as saved queues, sorted by name; savedQueue accepts exactly one.
        return QDir(queuesFolder()).entryList({ u"*.upq"_s }, QDir::Files, QDir::Name);
    }

    void startTarvo(QProcess &process, const QStringList &arguments)
    {
        // Merged channels let the single readAll in waitForOutput see progress lines whichever
        // stream tarvo writes them to.
        process.setProcessChannelMode(QProcess::MergedChannels);
        m_home.start(process, QStringList { u"--headless"_s } + arguments);
    }

    // Runs a headless tarvo to its end; returns the exit code.
    int tarvo(const QStringList &arguments, const QString &workingDirectory = {})
    {
        // Three-minute limit, since a resumed run may still have two 700 MiB sets to unpack.
        return m_home.runHeadless(arguments, &m_output, 180000, workingDirectory);
    }

    // The result byte of the saved queue's first job.
    int firstResult() const
    {
        const QByteArray contents = savedQueue();
        // Each job record takes 1042 bytes and keeps its result at offset 1040, so the first job's
        // result is byte 1040. No file, several files or a shorter file give -1, which matches
        // neither 0 nor 1.
        return contents.size() > 1040 ? contents.at(1040) : -1;
    }

    bool waitForOutput(QProcess &process, const QString &text)
    {
        // Gives up after two minutes, or as soon as the process has exited, because no more output
        // can come.
        QDeadlineTimer deadline(120000);
        while (!m_output.contains(text)) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return false;
            // Blocks for at most 100 ms, so the deadline and the process state are checked at
            // least that often.
            process.waitForReadyRead(100);
            m_output += QString::fromUtf8(process.readAll());
        }
        return true;
    }

    QString archive(int number) const { return path(u"in/%1/zeros.rar"_s.arg(number)); }
    QString destination(int number) const { return path(u"out/%1"_s.arg(number)); }

    QStringList addArchives(const QList<int> &numbers) const
    {
        QStringList arguments;
        // Each number gives one --add-archive/--destination pair. For example, { 1, 2 } yields
        // in/1/zeros.rar to out/1/ and then in/2/zeros.rar to out/2/, all below the home.
        for (const int number : numbers)
            arguments << u"--add-archive"_s << archive(number) << u"--destination"_s
                      << destination(number) + u'/';
        return arguments;
    }

    void copySets()
    {
        // The same 700 MiB fixture goes into in/1, in/2 and in/3, so the three jobs differ only in
        // path and each runs long enough to be caught mid-way.
        for (int number = 1; number <= 3; ++number) {
            QVERIFY(
                m_home.copyFixture(u"rar5/zeros-700mib.rar"_s, u"in/%1/zeros.rar"_s.arg(number)));
        }
    }

    QByteArray savedQueue() const
    {
        const QStringList saved = queueFiles();
        // With no queue file or several, an empty array comes back, and every later size or byte
        // check fails on it.
        if (saved.size() != 1)
            return QByteArray();
        QFile file(queuesFolder() + u'/' + saved.first());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Three queued sets; killed while the second one is being unpacked.
    void killDuringTheSecondJob()
    {
        copySets();
        // A QVERIFY failure inside copySets only returns from copySets, so it is checked here
        // before any process is started.
        if (QTest::currentTestFailed())
            return;
        QProcess process;
        startTarvo(process, addArchives({ 1, 2, 3 }));
        const bool secondStarted
            = waitForOutput(process, archive(2) + u" has started unpacking..."_s);
        // The save that records the first job as done follows its start.
        QDeadlineTimer deadline(20000);
        // Polls every 20 ms, for at most 20 s, until the saved queue marks job 1 as done; the loop
        // is skipped if job 2 never started.
        while (secondStarted && firstResult() != 1 && !deadline.hasExpired())
            QTest::qWait(20);
        // Kill and reap come before every check, because a failing QVERIFY returns at once and
        // would otherwise leave tarvo running.
        process.kill();
        process.waitForFinished();
        QVERIFY2(secondStarted, qUtf8Printable(m_output));
        QCOMPARE(firstResult(), 1);
        // Set 1 is whole on disk and set 3 never began, so a resume has exactly jobs 2 and 3 to
        // do.
        QVERIFY(complete(destination(1)));
        QVERIFY(!complete(destination(3)));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_home.reset());
        m_output.clear();
    }

    void resumeFinishesWhatAKillLeft()
    {
        killDuringTheSecondJob();
        if (QTest::currentTestFailed())
            return;
        // Three records of 1042 bytes make 3126 bytes, and the result bytes sit at 1040, 1040 +
        // 1042 = 2082 and 1040 + 2 × 1042 = 3124.
        const QByteArray contents = savedQueue();
        QCOMPARE(contents.size(), 3 * 1042);
        QCOMPARE(QList<int>({ contents[1040], contents[2082], contents[3124] }),
            QList<int>({ 1, 0, 0 }));

        // The resumed run must skip job 1, finish jobs 2 and 3 without any error line, and drop
        // the queue file once nothing is left.
        QCOMPARE(tarvo({ u"--resume"_s }), 0);
        QVERIFY2(!m_output.contains(archive(1) + u" has started"_s), qUtf8Printable(m_output));
        for (const int number : { 2, 3 }) {
            QVERIFY2(m_output.contains(archive(number) + u" is finished unpacking..."_s),
                qUtf8Printable(m_output));
            QVERIFY(complete(destination(number)));
        }
        QVERIFY2(!m_output.contains(u"*Error*"_s), qUtf8Printable(m_output));
        QCOMPARE(queueFiles(), QStringList());
    }

    // The running job is aborted and saved as not done, to run again; the
    // exit status tells that work is left.
    void terminationSavesTheQueue()
    {
        copySets();
        QProcess process;
        startTarvo(process, addArchives({ 1, 2, 3 }));
        const bool started = waitForOutput(process, archive(1) + u" has started unpacking..."_s);
        // On Unix, terminate sends SIGTERM; tarvo has to handle it and exit on its own rather than
        // be killed.
        process.terminate();
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(started, qUtf8Printable(m_output));
        // A normal exit with code 3 shows the signal was handled with work left. The saved bytes
        // show job 1 stored as 0, not 1.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);

        const QByteArray contents = savedQueue();
        QCOMPARE(contents.size(), 3 * 1042);
        QCOMPARE(QList<int>({ contents[1040], contents[2082], contents[3124] }),
            QList<int>({ 0, 0, 0 }));
        QVERIFY(!m_output.contains(archive(2) + u" has started"_s));
    }

    void terminationWithNothingLeftEndsWithZero()
    {
        const QString small = dataPath + u"/rar5/span3.part1.rar"_s;
        QProcess process;
        // --stay keeps tarvo alive after its one small job ends, so the terminate arrives with the
        // queue already empty.
        startTarvo(process,
            { u"--stay"_s, u"--add-archive"_s, small, u"--destination"_s, destination(1) + u'/' });
        const bool running = waitForOutput(process, small + u" is finished unpacking..."_s);
        process.terminate();
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(running, qUtf8Printable(m_output));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // With nothing left, the same signal ends with 0 instead of 3.
        QCOMPARE(process.exitCode(), 0);
    }

    void aStartWithoutResumeTellsOfSavedQueues()
    {
        killDuringTheSecondJob();
        if (QTest::currentTestFailed())
            return;
        // A plain start announces the saved queue exactly once and leaves the file in place.
        QCOMPARE(tarvo({}), 0);
        QCOMPARE(m_output.count(u"Saved queues found: 1. Resume them with: tarvo --resume"_s), 1);
        QCOMPARE(queueFiles().size(), 1); // announced, not touched
    }

    void ignoreStatusRerunsJobsSavedAsDone()
    {
        const QString small = path(u"in/small/span3.part1.rar"_s);
        QVERIFY(m_home.copyFixtures(u"rar5"_s, u"in/small"_s,
            { u"span3.part1.rar"_s, u"span3.part2.rar"_s, u"span3.part3.rar"_s }));
        const QString out = path(u"out/small"_s);
        // A queue file as a killed run leaves it: the one job done.
        QByteArray record(1042, '\0');
        // The archive path goes from offset 0 and the destination from offset 520, one byte per
        // UTF-16 unit with the following byte left zero, and the result goes at 1040. Each path
        // must therefore stay under 260 characters, all below 256.
        for (qsizetype i = 0; i < small.size(); ++i)
            record[2 * i] = char(small.at(i).unicode());
        for (qsizetype i = 0; i < out.size(); ++i)
            record[520 + 2 * i] = char(out.at(i).unicode());
        record[1040] = 1;
        // Writes the file afresh before each load, so both runs read identical bytes.
        const auto writeQueue = [&] {
            QFile file(path(u"in/done.upq"_s));
            return file.open(QIODevice::WriteOnly) && file.write(record) == record.size();
        };

        QVERIFY(writeQueue());
        // Runs in the in folder so that the relative name done.upq resolves there.
        QCOMPARE(tarvo({ u"--load-queue"_s, u"done.upq"_s }, path(u"in"_s)), 0);
        QVERIFY2(!m_output.contains(u" has started unpacking..."_s), qUtf8Printable(m_output));
        // Without --ignore-status the job stored as done is skipped, nothing starts unpacking and
        // no queue is kept.
        QCOMPARE(queueFiles(), QStringList()); // nothing left to do: not kept

        QVERIFY(writeQueue());
        QCOMPARE(
            tarvo({ u"--load-queue"_s, u"done.upq"_s, u"--ignore-status"_s }, path(u"in"_s)), 0);
        QVERIFY2(
            m_output.contains(small + u" is finished unpacking..."_s), qUtf8Printable(m_output));
        // 307200 bytes is 300 × 1024: big.bin extracted whole from the three-part set.
        QCOMPARE(QFileInfo(out + u"/big.bin"_s).size(), 307200);
        QCOMPARE(queueFiles(), QStringList());
    }

    // The hand-over carries switches only: refused rather than lost.
    void aSecondStartCannotResume()
    {
        QProcess first;
        startTarvo(first, { u"--stay"_s });
        const bool running = waitForOutput(first, u"Welcome to Tarvo"_s);
        const int status = tarvo({ u"--resume"_s });
        // The first instance is stopped before the checks, so a failed check never leaves it
        // running.
        first.terminate();
        first.waitForFinished();
        QVERIFY2(running, qUtf8Printable(m_output));
        // While another instance runs, --resume is not handed over; the start ends with status 2
        // and says why.
        QCOMPARE(status, 2);
        QVERIFY2(m_output.contains(u"another Tarvo is running"_s), qUtf8Printable(m_output));
    }

    void loadingAMissingFileFails()
    {
        // A missing queue file ends with status 1 and one error line naming its path.
        QCOMPARE(tarvo({ u"--load-queue"_s, path(u"in/missing.upq"_s) }), 1);
        QVERIFY2(
            m_output.contains(u"*Error*: Error opening logfile "_s + path(u"in/missing.upq"_s)),
            qUtf8Printable(m_output));
    }
};

QTEST_GUILESS_MAIN(TestTarvoResume)
#include "tst_tarvo_resume.moc"
