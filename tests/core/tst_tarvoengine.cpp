/*
 * Runs the whole engine on real archive fixtures, with a recording log, a scripted asker, a window
 * that counts raises and optional password providers. Run bundles one engine with these objects,
 * declared before the engine so they are destroyed after it. start() attaches them and spies on
 * the queue's jobAdded and jobEnded signals, and settle() waits until the engine is idle and every
 * added job has ended. init() gives each test its own XDG config, state, data and runtime folders,
 * so settings, saved queues and the instance lock never carry over between tests.
 */
#include "FakeJob.h"
#include "RecordingLogSink.h"
#include "ScriptedAsker.h"
#include "SilentPasswordProvider.h"
#include "common/CommandLineArguments.h"
#include "common/MainWindowSignals.h"
#include "common/SingleInstance.h"
#include "engine/TarvoEngine.h"
#include "extract/ExtractionQueue.h"
#include "extract/PasswordProvider.h"
#include "platform/XdgPaths.h"
#include "scan/FoundList.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for each wait on jobs, hand-overs or a password question.
constexpr int JobTimeoutMs = 60000;

class CountingWindow final : public MainWindowSignals
{
public:
    void Flash() override { }
    void ToFront() override { }
    // Only raises are counted. Flash and ToFront do nothing here.
    void Raise() override { ++raised; }

    int raised = 0;
};

// One run of the engine with stand-ins for its front end, which outlive it.
struct Run
{
    explicit Run(TarvoEngine::Options options,
        TarvoEngine::Finds finds = TarvoEngine::Finds::ToQueue,
        PasswordProvider *passwords = nullptr)
        : engine(std::move(options))
        , finds(finds)
        , passwords(passwords)
    { }

    // True when this run became the first instance and started.
    bool start()
    {
        // A true result from becomeFirst() ends here without attaching or starting, and start()
        // returns false.
        if (engine.becomeFirst())
            return false;
        engine.attach({ log, asker, passwords, window, finds });
        // The spies exist before start(), so no job added while starting is missed.
        added = std::make_unique<QSignalSpy>(&engine.queue(), &ExtractionQueue::jobAdded);
        ended = std::make_unique<QSignalSpy>(&engine.queue(), &ExtractionQueue::jobEnded);
        engine.start();
        return true;
    }

    // Nothing works or waits, and the end of every job has reached the main
    // thread (a job is finished on its own thread before its end is reported).
    bool settle() const
    {
        // Both conditions are needed because busy() can turn false before a job's end signal
        // arrives. For example, 1 added and 0 ended keeps waiting. Returns false after
        // JobTimeoutMs.
        return QTest::qWaitFor(
            [this] { return !engine.busy() && ended->size() == added->size(); }, JobTimeoutMs);
    }

    RecordingLogSink log;
    ScriptedAsker asker;
    CountingWindow window;
    TarvoEngine engine;
    TarvoEngine::Finds finds;
    // May be null when no password provider is given.
    PasswordProvider *passwords;
    std::unique_ptr<QSignalSpy> added;
    std::unique_ptr<QSignalSpy> ended;
};

CommandRequest extraction(const QString &archive, const QString &destination)
{
    return { CommandRequest::Kind::Extract, archive, destination };
}

// Queue files in the state folder, which init() points at this test's own directory. An empty list
// means nothing is kept to resume.
QStringList savedQueues()
{
    return QDir(XdgPaths::stateDir() + u"/queues"_s).entryList(QDir::Files);
}

} // namespace

class TestTarvoEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    QString path(const QString &relative) const { return m_home->filePath(relative); }

    // Creates the parent folders first. QFile::copy refuses to overwrite, so each target must be
    // new.
    bool copyFixture(const QString &fixture, const QString &relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        return QFile::copy(QStringLiteral(TARVO_TEST_DATA "/") + fixture, path(relative));
    }

private Q_SLOTS:
    // Each test is a new user: settings, log, queues, trash and instance lock of its own.
    void init()
    {
        // Replacing the pointer deletes the previous test's directory along with everything in it.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        for (const char *sub : { "config", "state", "data", "runtime", "in", "out" })
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(sub))));
        // Owner-only access, which the XDG spec requires of the runtime folder.
        QVERIFY(QFile::setPermissions(
            path(u"runtime"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Set before any engine is built, so every XDG path resolves inside this test's folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(u"config"_s)));
        qputenv("XDG_STATE_HOME", QFile::encodeName(path(u"state"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(u"data"_s)));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path(u"runtime"_s)));
    }

    void commandLineRunEndsWithItsStatus_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("loadMissingQueue");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("extracted");

        // Status 0 for a successful extraction. A file that is not an archive gives 1.
        QTest::newRow("extracted") << u"zip/plain.zip"_s << false << 0 << u"docs/readme.txt"_s;
        QTest::newRow("not an archive") << u"zip/notzip.zip"_s << false << 1 << QString();
        // A queue file that cannot be loaded still lets the request extract, but the run ends with
        // status 1.
        QTest::newRow("queue file unreadable")
            << u"zip/plain.zip"_s << true << 1 << u"docs/readme.txt"_s;
    }

    void commandLineRunEndsWithItsStatus()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, loadMissingQueue);
        QFETCH(int, status);
        QFETCH(QString, extracted);

        const QString archive = u"in/"_s + QFileInfo(fixture).fileName();
        QVERIFY(copyFixture(fixture, archive));
        TarvoEngine::Options options;
        options.requests = { extraction(path(archive), path(u"out"_s)) };
        if (loadMissingQueue)
            options.queuesToLoad = { path(u"missing.upq"_s) };

        Run run(options);
        QVERIFY(run.start());
        QVERIFY(run.settle());
        // finish(false) is a normal end and returns the run's exit status.
        QCOMPARE(run.engine.finish(false), status);
        if (!extracted.isEmpty())
            QVERIFY(QFile::exists(path(u"out/"_s + extracted)));
        // Nothing is left to resume.
        QCOMPARE(savedQueues(), QStringList());
    }

    void handOverSendsFindsWhereTheFrontEndChose_data()
    {
        QTest::addColumn<TarvoEngine::Finds>("finds");

        QTest::newRow("found list") << TarvoEngine::Finds::ToFoundList;
        QTest::newRow("queue") << TarvoEngine::Finds::ToQueue;
    }

    void handOverSendsFindsWhereTheFrontEndChose()
    {
        QFETCH(TarvoEngine::Finds, finds);

        QVERIFY(copyFixture(u"zip/plain.zip"_s, u"in/set/plain.zip"_s));
        // No requests, so nothing is extracted until the hand-over arrives.
        Run run({}, finds);
        QVERIFY(run.start());
        QSignalSpy served(&run.engine, &TarvoEngine::handOverServed);

        // A later start, on a thread of its own as another process would be,
        // waits until the running instance has acted on its folder.
        std::atomic<int> handOver = -1;
        // A plain thread outside the event loop, so the engine can serve the hand-over while the
        // test waits.
        std::thread later([this, &handOver] {
            SingleInstance instance(XdgPaths::runtimeDir(), u"Tarvo"_s, u"TarvoWnd"_s);
            // Scans the in folder. The destination is empty.
            handOver = int(instance.handOver(
                RequestArguments({ CommandRequest::Kind::Scan, path(u"in"_s), QString() }, false)));
        });
        QTRY_VERIFY_WITH_TIMEOUT(handOver != -1, JobTimeoutMs);
        later.join();
        QCOMPARE(handOver.load(), int(SingleInstance::HandOver::Handled));
        QCOMPARE(served.size(), 1);
        // Serving the hand-over raised the window once.
        QCOMPARE(run.window.raised, 1);

        QVERIFY(run.settle());
        const bool extracted = QFile::exists(path(u"in/set/docs/readme.txt"_s));
        // ToFoundList lists the archive and leaves it alone. ToQueue extracts it next to itself,
        // into in/set.
        if (finds == TarvoEngine::Finds::ToFoundList) {
            const QList<FoundList::Row> rows = run.engine.foundList().rows();
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().archive, path(u"in/set/plain.zip"_s));
            QVERIFY(run.engine.queue().rows().isEmpty());
            QVERIFY(!extracted);
        } else {
            QVERIFY(run.engine.foundList().rows().isEmpty());
            QVERIFY(extracted);
        }
        QCOMPARE(run.engine.finish(false), 0);
    }

    void terminatedRunSavesItsQueueBeforeAbortingTheJob()
    {
        QVERIFY(copyFixture(u"rar5/password.rar"_s, u"in/password.rar"_s));
        TarvoEngine::Options options;
        options.requests = { extraction(path(u"in/password.rar"_s), path(u"out"_s)) };
        SilentPasswordProvider silent;
        {
            Run run(options, TarvoEngine::Finds::ToQueue, &silent);
            QVERIFY(run.start());
            // The provider has been asked, so the job is running and blocked on the password
            // question.
            QTRY_VERIFY_WITH_TIMEOUT(silent.asked.load(), JobTimeoutMs);
            // finish(true) forces the end with the job still running, which gives status 3.
            QCOMPARE(run.engine.finish(true), 3);
        }
        // Run has been destroyed here, and exactly one queue file remains.
        QCOMPARE(savedQueues().size(), 1);

        // The job was saved as not done: resuming extracts it and the queue
        // file goes once nothing is left.
        ScriptedPasswordProvider user({ u"tarvo-pw"_s });
        TarvoEngine::Options resume;
        resume.resume = true;
        Run again(resume, TarvoEngine::Finds::ToQueue, &user);
        QVERIFY(again.start());
        QVERIFY(again.settle());
        QCOMPARE(again.engine.finish(false), 0);
        QVERIFY(QFile::exists(path(u"out/secret.txt"_s)));
        // Once the resumed queue is done, its file is removed.
        QCOMPARE(savedQueues(), QStringList());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestTarvoEngine)
#include "tst_tarvoengine.moc"
