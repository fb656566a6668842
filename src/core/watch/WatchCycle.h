#pragma once

#include "watch/Checkpoint.h"
#include "watch/SfvList.h"
#include "watch/WatchSetup.h"

#include "common/SettingsStore.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

class ListedNameResolver;
struct WalkedFolder;
class PauseGate;
class ProcessStarter;

// One pass over the watch list: every SFV list below each watched folder is
// checked against its files, and each set that fully matches is tidied up
// and handed to tarvo. It runs in the calling thread; whoever runs it on a
// worker connects queued. A pass ends with exactly one of passFinished or
// passAborted: a set that cannot be checked or recorded is reported with
// setFailed, and the pass goes on with the next.
class WatchCycle final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchCycle)

public:
    enum class Outcome { Running, Finished, Aborted };

    WatchCycle(WatchSetup setup, ProcessStarter &starter, const std::atomic<bool> &abort,
        PauseGate &pause, QObject *parent = nullptr);

    void run();
    // Read it only after run() returned.
    Outcome outcome() const { return m_outcome; }

Q_SIGNALS:
    void watchProgress(int entryIndex, int percent);
    void fileProgress(int percent);
    // sfvPath is empty when the list was deleted; firstVolumePath is the
    // set's folder alone when no listed name opens the set.
    void watchComplete(const QString &sfvPath, const QString &firstVolumePath);
    void setIncomplete(const QString &sfvPath);
    // The list is left for now; reason says why, naming it.
    void setFailed(const QString &sfvPath, const QString &reason);
    // A complete set without a first volume (music, comments only).
    void nothingToUnpack(const QString &setFolder);
    void tarvoStarted(const QString &program, const QStringList &arguments);
    // Both leave the set unmarked: the next pass tries it again.
    void tarvoStartFailed(const QString &program, const QStringList &arguments);
    void handOverRefused(const QString &firstVolumePath, const QString &reason);
    void passFinished();
    void passAborted();

private:
    enum class Flow { Continue, Aborted };

    Flow watchEntry(int index, const WatchEntry &entry);
    Flow searchLists(
        int index, const std::vector<WalkedFolder> &folders, QStringList &lists, int &last);
    Flow checkList(const QString &sfvPath, const WatchEntry &entry);
    Flow verify(ListedNameResolver &names, const SfvList::Entry &entry, int &status);
    // A set tarvo did not get stays unmarked.
    void handOver(const QString &sfvPath, const QString &folder, const QString &firstVolume,
        ListedNameResolver &names, const WatchEntry &entry);
    void recordDone(const QString &sfvPath, const QString &folder);

    const WatchSetup m_setup;
    const SettingsStore m_settings;
    ProcessStarter &m_starter;
    const Checkpoint m_checkpoint;
    Outcome m_outcome = Outcome::Running;
};
