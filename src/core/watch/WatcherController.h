#pragma once

#include "watch/CountdownTicker.h"
#include "watch/TimerTicker.h"
#include "watch/WatchList.h"
#include "watch/WatchRunner.h"

#include <QObject>
#include <QString>

#include <memory>

class ProcessStarter;
class SettingsStore;

// What the watcher's window does, without the window: the watch list and
// its file, the countdown to the next pass, starting, pausing and stopping
// passes, and the post-execution command of every complete set. A desktop
// window and the headless front end both drive it and show its signals.
class WatcherController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatcherController)

public:
    struct Services
    {
        const SettingsStore &settings;
        ProcessStarter &starter;
        QString dirsFile;
        QString velmoDir; // where the tarvo to start is looked for first
        bool headless = false;
    };

    // ticker: what moves the countdown on, once a second.
    explicit WatcherController(Services services,
        std::unique_ptr<CountdownTicker> ticker = std::make_unique<TimerTicker>(),
        QObject *parent = nullptr);
    ~WatcherController() override;

    // Reads dirs.cfg into the watch list.
    void LoadDirs();
    // Starts the first pass at once.
    void start();
    // Stops a running pass and saves the watch list, as quitting does.
    void stop();

    // Starts a pass unless one runs; the countdown begins again after it.
    void forceStart();
    // Ends a running pass and lets the countdown run.
    void forceStop();
    // Pauses or resumes a running pass, else the countdown.
    void togglePause();

    // False, with the list unchanged, when dirs.cfg cannot be written.
    bool AddWatchDir(const QString &source, const QString &destination);
    bool RemoveWatchDir(qsizetype index);
    bool SetInclude(qsizetype index, int include);

    // The command run after every complete set, with %1, %2 and %3.
    void setPostExecution(const QString &command) { m_postExecution = command; }
    QString postExecution() const { return m_postExecution; }

    const WatchList &list() const { return m_list; }
    // Each entry's id, in list order: it stays with the entry while others
    // are added or removed.
    const QList<quint64> &ids() const { return m_ids; }
    bool isPassRunning() const { return m_runner.isRunning(); }
    // "Running", "Paused" or "Idle".
    QString status() const;
    // "%i s", or "%i s [paused]" while the countdown is held.
    QString countdownText() const;

Q_SIGNALS:
    void statusChanged(const QString &status);
    void countdownChanged(const QString &text);
    // All on the main thread. listChanged: the whole list was read again
    // and every entry has a new id; the others name one entry by id.
    void listChanged();
    void entryAdded(quint64 id);
    void entryRemoved(quint64 id);
    void entryChanged(quint64 id);
    void entryProgress(quint64 id, int percent);
    void fileProgress(int percent);
    void passStarted();
    // 1 after a whole pass, 0 after an abort.
    void passEnded(int result);
    void setComplete(const QString &sfvPath, const QString &firstVolumePath);
    void setIncomplete(const QString &sfvPath);
    // A set that could not be checked or recorded; the pass went on.
    void setFailed(const QString &sfvPath, const QString &reason);
    void nothingToUnpack(const QString &setFolder);
    void tarvoStarted(const QString &program, const QStringList &arguments);
    void tarvoStartFailed(const QString &program, const QStringList &arguments);
    void handOverRefused(const QString &firstVolumePath, const QString &reason);
    void postExecutionStarted(const QString &program, const QStringList &arguments);
    void postExecutionFailed(const QString &program, const QStringList &arguments);

private:
    void startPass();
    void onPassEnded(int result);
    void onTick();
    void runCountdown();
    void runPostExecution(const QString &sfvPath, const QString &firstVolumePath);
    bool save(const WatchList &list);
    void replaceList(const WatchList &list);
    bool readBackDiffers(const WatchList &written);
    void onPassProgress(int index, int percent);
    int reScanDelay() const;

    Services m_services;
    WatchRunner m_runner;
    WatchList m_list;
    QList<quint64> m_ids;
    quint64 m_nextId = 1;
    // The ids of the list the running pass works on, which edits since
    // its start do not change.
    QList<quint64> m_passIds;
    QString m_postExecution;
    std::unique_ptr<CountdownTicker> m_countdown;
    int m_remaining = 0;
    // Only the user holds the countdown; between passes it merely waits.
    bool m_held = false;
};
