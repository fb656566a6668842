#pragma once

#include "common/PauseGate.h"
#include "watch/WatchSetup.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class ProcessStarter;
class QThread;
class WatchCycle;

// Owns the pass on the main thread: starts it on a worker thread at a lower
// priority, pauses and stops it, and relays what it reports. What a pass
// reports after stop() (or after it ended) is dropped, so a new pass never
// receives an old one's signals.
class WatchRunner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchRunner)

public:
    explicit WatchRunner(ProcessStarter &starter, QObject *parent = nullptr);
    // Stops a running pass without reporting its end.
    ~WatchRunner() override;

    // Starts a pass over a copy of setup; false, doing nothing, while one exists.
    bool start(const WatchSetup &setup);
    // Aborts the pass and waits until its thread is gone, then reports passEnded.
    void stop();
    void setPaused(bool paused);
    bool isPaused() const;
    bool isRunning() const { return m_cycle != nullptr; }

Q_SIGNALS:
    void watchProgress(int entryIndex, int percent);
    void fileProgress(int percent);
    void watchComplete(const QString &sfvPath, const QString &firstVolumePath);
    void setIncomplete(const QString &sfvPath);
    void setFailed(const QString &sfvPath, const QString &reason);
    void nothingToUnpack(const QString &setFolder);
    void tarvoStarted(const QString &program, const QStringList &arguments);
    void tarvoStartFailed(const QString &program, const QStringList &arguments);
    void handOverRefused(const QString &firstVolumePath, const QString &reason);
    void passFinished();
    void passAborted();
    // 1 when the pass went through the whole list, 0 when aborted.
    void passEnded(int result);

private:
    template<typename... Args>
    void relay(void (WatchCycle::*signal)(Args...), void (WatchRunner::*own)(Args...));
    void onCycleEnded(quint64 pass);
    // Joins and frees the pass; its result as passEnded reports it.
    int halt();

    ProcessStarter &m_starter;
    std::atomic<bool> m_abort { false };
    PauseGate m_pause;
    std::unique_ptr<WatchCycle> m_cycle;
    std::unique_ptr<QThread> m_thread;
    quint64 m_pass = 0; // tells a running pass's reports from stale ones
};
