#include "engine/TarvoEngine.h"

#include "common/CommandProcessor.h"
#include "common/LogFile.h"
#include "common/LogSink.h"
#include "common/MainWindowSignals.h"
#include "common/Settings.h"
#include "common/Version.h"
#include "engine/ConfirmedCommands.h"
#include "extract/ExtractionQueue.h"
#include "extract/cleanup/ArchiveCleanup.h"
#include "extract/queuefile/QueueFiles.h"
#include "extract/zip/UnzipLibrary.h"
#include "platform/CrashHandler.h"
#include "platform/Trash.h"
#include "platform/XdgPaths.h"
#include "scan/FoundList.h"
#include "scan/FoundToQueue.h"
#include "scan/ScanList.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Exit status of a run that SIGINT or SIGTERM ended before its queue was
// worked off; a service manager or script can tell it from a finished run.
constexpr int EndedWithWorkLeft = 3;

QString crashSubject()
{
    return u"Tarvo CrashReport v"_s + ProgramVersion().split(u'.').join(u", "_s);
}

void writeOpeningLines(LogSink &log)
{
    log.AddWelcome(u"Welcome to Tarvo version "_s + ProgramVersion());
    log.AddPlain(u"Tarvo unpacks your archive sets by itself; `tarvo --help` and the README "
                 "tell you how"_s,
        LogColours::Stamp);
    log.AddPlain(u"Please rightclick on a directory to start scanning for archives, then select "
                 "items to unpack in the foundwindow"_s,
        LogColours::Black);
}

void loadUnzip(UnzipLibrary &unzip, LogSink &log)
{
    if (unzip.LoadUnzipLibrary())
        return;
    log.AddError(u"Failed to load Unzip32.dll library: Unzip functions will not be available!"_s);
    LOG_DEVINFO(
        "Shit did not load the unzip thingy... (%s)", qUtf8Printable(unzip.failureReason()));
}

} // namespace

// The objects that need the front end, in the order they are built; they go
// in reverse, the scans first and the queue's jobs before the log they use.
struct TarvoEngine::Core
{
    Core(TarvoEngine &engine, const SettingsStore &settings, const FrontEnd &frontEnd)
        : frontEnd(frontEnd)
        , cleanup(frontEnd.log, settings, frontEnd.questions, trash)
        , queueFiles(XdgPaths::stateDir() + u"/queues"_s, frontEnd.log)
        , queue({ frontEnd.log, settings, unzip, cleanup, frontEnd.passwords,
                    XdgPaths::configDir() + u"/passwords.txt"_s },
              { frontEnd.window, queueFiles })
        , foundList({ queue, settings, frontEnd.log, {} })
        , toQueue(queue)
        , scans({ frontEnd.log, settings,
              frontEnd.finds == Finds::ToFoundList ? static_cast<FoundArchives &>(foundList)
                                                   : toQueue })
        , commands({ scans, foundList, queue, settings, frontEnd.questions })
        , processor(engine, frontEnd.log)
    {
        queueFiles.attach(queue);
    }

    FrontEnd frontEnd;
    UnzipLibrary unzip;
    Trash trash;
    ArchiveCleanup cleanup;
    QueueFiles queueFiles;
    ExtractionQueue queue;
    FoundList foundList;
    FoundToQueue toQueue;
    ScanList scans;
    ConfirmedCommands commands;
    CommandProcessor processor;
};

TarvoEngine::TarvoEngine(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_settings(XdgPaths::settingsFile())
    , m_instance(XdgPaths::runtimeDir(), u"Tarvo"_s, u"TarvoWnd"_s)
{
    CrashHandler::Install(XdgPaths::stateDir(), crashSubject());
}

TarvoEngine::~TarvoEngine() = default;

std::optional<TarvoEngine::LaterStart> TarvoEngine::becomeFirst()
{
    if (!m_instance.tryBecomeFirst()) {
        // The hand-over carries switches only; a queue request would be lost.
        if (m_options.resume || !m_options.queuesToLoad.isEmpty())
            return LaterStart { 2,
                u"tarvo: another Tarvo is running; --resume and --load-queue only work in the "
                "first one"_s };
        switch (handOver()) {
        case SingleInstance::HandOver::Handled:
            return LaterStart { 0, QString() };
        case SingleInstance::HandOver::NoListener:
            return LaterStart { 1, u"Error could not find mainwnd and mutex is set :S"_s };
        case SingleInstance::HandOver::BecameFirst:
            break;
        }
    }

    LogFile &logFile = LogFile::instance();
    QDir().mkpath(XdgPaths::stateDir());
    logFile.Open(XdgPaths::logFile());
    logFile.SetLevel(LogLevelFromSetting(Settings::LogLevel.read(m_settings)));
    LOG_INFO("Tarvo is started");
    return std::nullopt;
}

// Hands the requests over one by one; what is left when one fails is ours
// to act on, or lost with the error.
SingleInstance::HandOver TarvoEngine::handOver()
{
    while (!m_options.requests.isEmpty()) {
        const SingleInstance::HandOver result
            = m_instance.handOver(RequestArguments(m_options.requests.first(), m_options.toTray));
        if (result != SingleInstance::HandOver::Handled)
            return result;
        m_options.requests.removeFirst();
    }
    return SingleInstance::HandOver::Handled;
}

void TarvoEngine::attach(const FrontEnd &frontEnd)
{
    writeOpeningLines(frontEnd.log);
    if (!m_instance.listenError().isEmpty())
        frontEnd.log.AddError(
            u"Later starts cannot hand over their command line: "_s + m_instance.listenError());
    m_core = std::make_unique<Core>(*this, m_settings, frontEnd);
    loadUnzip(m_core->unzip, frontEnd.log);
    connect(&m_instance, &SingleInstance::argumentsReceived, this, &TarvoEngine::serveHandOver);
}

// Loads what --resume and --load-queue ask for, or tells of saved queues
// nobody asked for. False when a queue file could not be read.
bool TarvoEngine::loadQueues() const
{
    QueueFiles &queueFiles = m_core->queueFiles;
    if (!m_options.resume && m_options.queuesToLoad.isEmpty()) {
        const qsizetype saved = queueFiles.savedQueues().size();
        if (saved > 0)
            m_core->frontEnd.log.AddInformation(
                u"Saved queues found: %1. Resume them with: tarvo --resume"_s.arg(saved));
        return true;
    }
    bool allRead = true;
    if (m_options.resume) {
        for (const QString &path : queueFiles.savedQueues())
            allRead = queueFiles.LoadQueue(path, false).has_value() && allRead;
    }
    for (const QString &path : m_options.queuesToLoad)
        allRead = queueFiles.LoadQueue(QFileInfo(path).absoluteFilePath(), m_options.ignoreStatus)
                      .has_value()
            && allRead;
    return allRead;
}

void TarvoEngine::start()
{
    m_queuesRead = loadQueues();
    for (const CommandRequest &request : std::as_const(m_options.requests))
        m_core->processor.Process(request);
}

int TarvoEngine::finish(bool terminated)
{
    const bool workLeft = terminated && busy();

    // Saved before the queue aborts its running job, which then keeps
    // "not done" and runs again on --resume. A loaded queue of finished
    // jobs never reports itself worked off: its file goes here.
    if (!m_core->queue.IsExtracting())
        m_core->queueFiles.DeleteQueueFile();
    else if (terminated)
        m_core->queueFiles.SaveQueue();
    m_instance.stop();
    const int status = workLeft                      ? EndedWithWorkLeft
        : m_core->queue.anyFailed() || !m_queuesRead ? 1
                                                     : 0;
    LOG_INFO("Tarvo is ended");
    m_core.reset();
    return status;
}

bool TarvoEngine::busy() const
{
    return m_core && (m_core->queue.IsExtracting() || m_core->scans.isScanning());
}

ExtractionQueue &TarvoEngine::queue() const
{
    return m_core->queue;
}

ScanList &TarvoEngine::scans() const
{
    return m_core->scans;
}

FoundList &TarvoEngine::foundList() const
{
    return m_core->foundList;
}

ConfirmedCommands &TarvoEngine::commands() const
{
    return m_core->commands;
}

QueueFiles &TarvoEngine::queueFiles() const
{
    return m_core->queueFiles;
}

void TarvoEngine::AddScan(const QString &folder)
{
    m_core->commands.AddScan(folder);
}

void TarvoEngine::AddExtraction(
    const QString &archive, const QString &destination, int presetResult, bool autoSave)
{
    m_core->queue.AddExtraction(archive, destination, presetResult, autoSave);
}

void TarvoEngine::BringToFront()
{
    m_core->frontEnd.window.Raise();
}

void TarvoEngine::serveHandOver(const QStringList &arguments)
{
    m_core->processor.ProcessHandedOver(arguments);
    Q_EMIT handOverServed();
}
