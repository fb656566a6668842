/*
 * Drives the watcher without its window. It keeps the watch list together with a parallel list of
 * ids that never repeat. It counts down to each pass with a ticker, starts passes on a
 * WatchRunner, relays the runner's signals and runs the post-execution command for each complete
 * set. Each pass gets a copy of the list, and m_passIds gets a copy of the ids, so edits made
 * during a pass do not shift its progress reports. A list edit is written to dirs.cfg first and
 * applied in memory only once the save succeeds; if the file then reads back differently, the
 * whole list is reloaded.
 */
#include "watch/WatcherController.h"

#include "common/Settings.h"
#include "watch/DirsFile.h"
#include "watch/PostExecutionCommand.h"
#include "watch/ProcessStarter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

WatcherController::WatcherController(
    Services services, std::unique_ptr<CountdownTicker> ticker, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_runner(m_services.starter)
    , m_countdown(std::move(ticker))
{
    // Ticks arrive only while the ticker is active, and it is started only through runCountdown.
    m_countdown->setOnTick([this] { onTick(); });
    connect(&m_runner, &WatchRunner::passEnded, this, &WatcherController::onPassEnded);
    connect(&m_runner, &WatchRunner::watchProgress, this, &WatcherController::onPassProgress);
    connect(&m_runner, &WatchRunner::fileProgress, this, &WatcherController::fileProgress);
    connect(&m_runner, &WatchRunner::setIncomplete, this, &WatcherController::setIncomplete);
    connect(&m_runner, &WatchRunner::setFailed, this, &WatcherController::setFailed);
    connect(&m_runner, &WatchRunner::nothingToUnpack, this, &WatcherController::nothingToUnpack);
    connect(&m_runner, &WatchRunner::tarvoStarted, this, &WatcherController::tarvoStarted);
    connect(&m_runner, &WatchRunner::tarvoStartFailed, this, &WatcherController::tarvoStartFailed);
    connect(&m_runner, &WatchRunner::handOverRefused, this, &WatcherController::handOverRefused);
    // setComplete is emitted before the post-execution command starts, so listeners hear of the
    // set before the command's start or failure.
    connect(&m_runner, &WatchRunner::watchComplete, this,
        [this](const QString &sfvPath, const QString &firstVolumePath) {
            Q_EMIT setComplete(sfvPath, firstVolumePath);
            runPostExecution(sfvPath, firstVolumePath);
        });
}

WatcherController::~WatcherController() = default;

// A delay below one second would let the countdown pass zero without ever
// starting a pass.
int WatcherController::reScanDelay() const
{
    // The setting is read at each call, so a changed value applies from the next countdown.
    return std::max(1, Settings::ReScan.read(m_services.settings));
}

void WatcherController::LoadDirs()
{
    replaceList(DirsFile::LoadDirs(m_services.dirsFile));
}

void WatcherController::replaceList(const WatchList &list)
{
    m_list = list;
    // Every entry gets a fresh id. m_nextId only grows, so an id from before the reload matches
    // nothing afterwards.
    m_ids.clear();
    for (qsizetype i = 0; i < m_list.size(); ++i)
        m_ids.append(m_nextId++);
    Q_EMIT listChanged();
}

// The pass reports by its own copy's index; an entry removed since then
// has no row to show it.
void WatcherController::onPassProgress(int index, int percent)
{
    if (index < 0 || index >= m_passIds.size())
        return;
    const quint64 id = m_passIds.at(index);
    // An entry removed during the pass keeps its id in m_passIds but not in m_ids, so no progress
    // is sent for it.
    if (m_ids.contains(id))
        Q_EMIT entryProgress(id, percent);
}

void WatcherController::start()
{
    // The countdown is not started here; onPassEnded starts it once the first pass ends.
    m_remaining = reScanDelay();
    startPass();
}

void WatcherController::stop()
{
    m_countdown->stop();
    m_runner.stop();
    // The list is saved as it stands in memory.
    save(m_list);
}

void WatcherController::startPass()
{
    WatchSetup setup;
    setup.list = m_list;
    // The ids are captured together with the list copy, so the pass's indexes map to these ids.
    m_passIds = m_ids;
    setup.settingsFile = m_services.settings.filePath();
    setup.velmoDir = m_services.velmoDir;
    setup.headless = m_services.headless;
    // When the runner does not start, nothing is announced and the status stays as it was.
    if (!m_runner.start(setup))
        return;
    Q_EMIT passStarted();
    Q_EMIT statusChanged(status());
}

void WatcherController::forceStart()
{
    // A held countdown is released and "0 s" is shown while the pass starts. m_remaining is reset
    // so that the next countdown has its full length.
    m_held = false;
    m_countdown->stop();
    Q_EMIT countdownChanged(u"0 s"_s);
    m_remaining = reScanDelay();
    startPass();
}

void WatcherController::forceStop()
{
    m_runner.stop();
    // m_remaining is not reset here, so the countdown continues from the seconds that were left.
    runCountdown();
    Q_EMIT countdownChanged(countdownText());
}

// The countdown runs again before anyone hears of the end, so what they ask
// of it then is the running countdown.
void WatcherController::onPassEnded(int result)
{
    m_runner.stop();
    runCountdown();
    Q_EMIT statusChanged(status());
    // Every row's progress goes back to 0 after a pass, including rows added during it.
    for (const quint64 id : std::as_const(m_ids))
        Q_EMIT entryProgress(id, 0);
    Q_EMIT fileProgress(0);
    Q_EMIT passEnded(result);
    Q_EMIT countdownChanged(countdownText());
}

void WatcherController::runCountdown()
{
    m_held = false;
    // The ticker is started only when it is inactive, so a repeated call does not restart it.
    if (!m_countdown->isActive())
        m_countdown->start();
}

void WatcherController::togglePause()
{
    // While a pass runs, the pass is paused or resumed instead of the countdown, and m_held is
    // left as it was.
    if (m_runner.isRunning()) {
        m_runner.setPaused(!m_runner.isPaused());
        Q_EMIT statusChanged(status());
        return;
    }
    if (m_held) {
        runCountdown();
    } else {
        // Holding stops the ticker but keeps m_remaining, so resuming through runCountdown
        // continues from there.
        m_held = true;
        m_countdown->stop();
    }
    Q_EMIT countdownChanged(countdownText());
}

void WatcherController::onTick()
{
    // The value is clamped at 0. With ReScan at 5, five ticks show "4 s" through "0 s"; then a
    // pass starts and m_remaining is 5 again.
    m_remaining = std::max(0, m_remaining - 1);
    Q_EMIT countdownChanged(countdownText());
    if (m_remaining == 0) {
        m_remaining = reScanDelay();
        m_countdown->stop();
        startPass();
    }
}

QString WatcherController::status() const
{
    if (!m_runner.isRunning())
        return u"Idle"_s;
    return m_runner.isPaused() ? u"Paused"_s : u"Running"_s;
}

QString WatcherController::countdownText() const
{
    // For example, 12 seconds left while held gives "12 s [paused]".
    return u"%1 s"_s.arg(m_remaining) + (m_held ? u" [paused]"_s : QString());
}

bool WatcherController::save(const WatchList &list)
{
    return DirsFile::SaveDirs(m_services.dirsFile, list);
}

// What was written is what the next start reads; when it reads back
// otherwise, the whole list is shown as the file has it.
bool WatcherController::readBackDiffers(const WatchList &written)
{
    const WatchList stored = DirsFile::LoadDirs(m_services.dirsFile);
    if (stored == written)
        return false;
    replaceList(stored);
    return true;
}

bool WatcherController::AddWatchDir(const QString &source, const QString &destination)
{
    // An empty source or destination is refused before anything is written.
    if (source.isEmpty() || destination.isEmpty())
        return false;
    WatchList changed = m_list;
    changed.add(source, destination);
    if (!save(changed))
        return false;
    // On a differing read-back, replaceList has already emitted listChanged with new ids, so
    // entryAdded is not sent as well.
    if (readBackDiffers(changed))
        return true;
    m_list = changed;
    m_ids.append(m_nextId++);
    Q_EMIT entryAdded(m_ids.last());
    return true;
}

bool WatcherController::RemoveWatchDir(qsizetype index)
{
    WatchList changed = m_list;
    if (!changed.remove(index) || !save(changed))
        return false;
    if (readBackDiffers(changed))
        return true;
    m_list = changed;
    // takeAt removes the id at the same index, which keeps m_ids parallel to m_list.
    Q_EMIT entryRemoved(m_ids.takeAt(index));
    return true;
}

bool WatcherController::SetInclude(qsizetype index, int include)
{
    WatchList changed = m_list;
    // Unlike adding and removing, no read-back follows, and the ids stay as they are because no
    // entry moves.
    if (!changed.setInclude(index, include) || !save(changed))
        return false;
    m_list = changed;
    Q_EMIT entryChanged(m_ids.at(index));
    return true;
}

void WatcherController::runPostExecution(const QString &sfvPath, const QString &firstVolumePath)
{
    const std::optional<ProgramCall> call
        = PostExecutionCommand(m_postExecution, sfvPath, firstVolumePath);
    // When PostExecutionCommand gives no call, nothing starts and neither signal is sent.
    if (!call)
        return;
    // The command runs on its own; only whether it started is reported.
    if (m_services.starter.startDetached(call->program, call->arguments))
        Q_EMIT postExecutionStarted(call->program, call->arguments);
    else
        Q_EMIT postExecutionFailed(call->program, call->arguments);
}
