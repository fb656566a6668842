#include "watch/WatchCycle.h"

#include "common/FolderWalk.h"
#include "common/Settings.h"
#include "watch/FileCrc.h"
#include "watch/ListedFirstVolume.h"
#include "watch/ListedNameResolver.h"
#include "watch/ProcessStarter.h"
#include "watch/ProgressMarker.h"
#include "watch/TarvoCommand.h"
#include "watch/VerifiedMarker.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The extension after the last '.' is SFV in any case (ASCII letters only).
// A name that does not survive decoding would open some other file.
bool isSfvList(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    if (!dot || std::strlen(dot) != 4)
        return false;
    const auto is = [](char c, char upper) { return c == upper || c == upper + ('a' - 'A'); };
    if (!is(dot[1], 'S') || !is(dot[2], 'F') || !is(dot[3], 'V'))
        return false;
    const QByteArray raw(name);
    return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

// ".sfv" becomes ".oldsfv" in the file name only, never in a folder name,
// which would make the new path point nowhere.
QString renamedList(const QString &path)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    QString name = path.sliced(nameStart);
    return path.first(nameStart) + name.replace(u".sfv"_s, u".oldsfv"_s);
}

} // namespace

WatchCycle::WatchCycle(WatchSetup setup, ProcessStarter &starter, const std::atomic<bool> &abort,
    PauseGate &pause, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_settings(m_setup.settingsFile)
    , m_starter(starter)
    , m_checkpoint(abort, pause)
{ }

void WatchCycle::run()
{
    const QList<WatchEntry> &entries = m_setup.list.entries();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const WatchEntry &entry = entries.at(index);
        // A relative or empty source would be read from wherever velmo was
        // started, an empty one from the root of the file system.
        if (entry.include != 1 || !QDir::isAbsolutePath(entry.source))
            continue;
        switch (watchEntry(int(index), entry)) {
        case Flow::Aborted:
            m_outcome = Outcome::Aborted;
            Q_EMIT passAborted();
            return;
        case Flow::Continue:
            break;
        }
        Q_EMIT watchProgress(int(index), 100);
    }
    m_outcome = Outcome::Finished;
    Q_EMIT passFinished();
}

WatchCycle::Flow WatchCycle::watchEntry(int index, const WatchEntry &entry)
{
    // One reading of every folder yields the tree and the SFV lists in it.
    const FolderWalk::Rules rules { isSfvList, false, [this] { return m_checkpoint.aborted(); } };
    FolderWalk::Observer unreadableFoldersAreSkipped;
    const std::optional<std::vector<WalkedFolder>> folders
        = FolderWalk::Walk(entry.source, rules, unreadableFoldersAreSkipped);
    if (!folders || m_checkpoint.aborted())
        return Flow::Aborted;

    int last = 0;
    QStringList lists;
    if (searchLists(index, *folders, lists, last) == Flow::Aborted || m_checkpoint.aborted())
        return Flow::Aborted;

    for (qsizetype i = 0; i < lists.size(); ++i) {
        const int percent = int(i * 100 / lists.size());
        if (percent != last) {
            last = percent;
            Q_EMIT watchProgress(index, std::max(percent, 1));
        }
        if (m_checkpoint.aborted() || checkList(lists.at(i), entry) == Flow::Aborted)
            return Flow::Aborted;
    }
    return Flow::Continue;
}

WatchCycle::Flow WatchCycle::searchLists(
    int index, const std::vector<WalkedFolder> &folders, QStringList &lists, int &last)
{
    const qsizetype total = qsizetype(folders.size());
    for (qsizetype i = 0; i < total; ++i) {
        if (m_checkpoint.aborted())
            return Flow::Aborted;
        const int percent = int(100 - (total - i) * 100 / total);
        if (percent != last) {
            last = percent;
            Q_EMIT watchProgress(index, percent);
        }
        const WalkedFolder &folder = folders[std::size_t(i)];
        if (folder.files.isEmpty())
            continue;
        QString error;
        const std::optional<VerifiedMarker::Finished> finished
            = Settings::CreateNoCheckFile.read(m_settings) == 1
            ? VerifiedMarker::read(folder.path, &error)
            : VerifiedMarker::Finished {};
        for (const QString &name : folder.files) {
            if (m_checkpoint.aborted())
                return Flow::Aborted;
            const QString list = folder.path + name;
            // Whether the set was handed over already is unknown: handing it
            // over again could extract it twice.
            if (!finished)
                Q_EMIT setFailed(list,
                    u"Cannot check %1: %2 is no marker Velmo can read (%3)"_s.arg(
                        list, VerifiedMarker::pathIn(folder.path), error));
            else if (!finished->covers(name))
                lists.append(list);
        }
    }
    return Flow::Continue;
}

WatchCycle::Flow WatchCycle::checkList(const QString &sfvPath, const WatchEntry &entry)
{
    const QString folder = sfvPath.first(sfvPath.lastIndexOf(u'/') + 1);
    const QString list = sfvPath.sliced(folder.size());
    // Both markers keep a list's name on a line of its own.
    if (list.contains(u'\n') || list.contains(u'\r')) {
        Q_EMIT setFailed(sfvPath,
            u"Cannot check %1: its name holds a line break, which Velmo cannot record"_s.arg(
                sfvPath));
        return Flow::Continue;
    }
    QString error;
    const std::optional<QList<SfvList::Entry>> read = SfvList::read(sfvPath, &error);
    if (!read) {
        Q_EMIT setFailed(sfvPath, u"Cannot read %1: %2"_s.arg(sfvPath, error));
        return Flow::Continue;
    }
    if (m_checkpoint.aborted())
        return Flow::Aborted;
    const QList<SfvList::Entry> &entries = *read;
    const QString markerPath = ProgressMarker::pathIn(folder);

    ProgressMarker marker = ProgressMarker::read(folder).value_or(ProgressMarker());
    const std::optional<QList<int>> kept = marker.statusesFor(list, entries);
    QList<int> statuses = kept.value_or(ProgressMarker::fresh(entries.size()));
    if (!kept) {
        // A folder that cannot keep the progress is not read at all: every
        // pass would read the whole set again for nothing.
        marker.set(list, entries, statuses);
        if (!marker.save(folder, &error)) {
            Q_EMIT setFailed(
                sfvPath, u"Cannot check %1: cannot write %2: %3"_s.arg(sfvPath, markerPath, error));
            return Flow::Continue;
        }
        if (m_checkpoint.aborted())
            return Flow::Aborted;
    }

    ListedNameResolver names(folder);
    const qsizetype count = entries.size();
    for (qsizetype k = 0; k < count; ++k) {
        Q_EMIT fileProgress(int(k * 100 / count));
        if (m_checkpoint.aborted())
            return Flow::Aborted;
        if (statuses.at(k) != 0)
            continue; // matched in an earlier pass: not read again
        if (verify(names, entries.at(k), statuses[k]) == Flow::Aborted)
            return Flow::Aborted;
    }
    Q_EMIT fileProgress(100);
    if (m_checkpoint.aborted())
        return Flow::Aborted;

    const bool complete = !statuses.contains(0);
    // Kept before the hand-over: a folder that cannot take the progress
    // cannot take the record that the set is done either, and the set
    // would be handed over again on every pass.
    marker.set(list, entries, statuses);
    if (!marker.save(folder, &error)) {
        Q_EMIT setFailed(sfvPath,
            (complete ? u"Not handing over the complete set of %1: cannot write %2: %3"_s
                      : u"Cannot keep what matched of %1: cannot write %2: %3"_s)
                .arg(sfvPath, markerPath, error));
        return Flow::Continue;
    }
    if (complete)
        handOver(sfvPath, folder, ListedFirstVolume(entries), names, entry);
    else
        Q_EMIT setIncomplete(sfvPath);
    return Flow::Continue;
}

WatchCycle::Flow WatchCycle::verify(
    ListedNameResolver &names, const SfvList::Entry &entry, int &status)
{
    const QString path = names.ResolveListedName(entry.name);
    if (path.isEmpty())
        return Flow::Continue;
    const FileCrc::Result crc = FileCrc::compute(path, m_checkpoint);
    if (crc.aborted)
        return Flow::Aborted;
    status = crc.error == 0 && FileCrc::matches(crc.crc, entry.checksum) ? 1 : 0;
    return Flow::Continue;
}

void WatchCycle::handOver(const QString &sfvPath, const QString &folder, const QString &firstVolume,
    ListedNameResolver &names, const WatchEntry &entry)
{
    // Hand over the name as it is on disk: the list may spell it in another case.
    const QString onDisk = firstVolume.isEmpty() ? QString() : names.ResolveListedName(firstVolume);
    const QString firstVolumePath = onDisk.isEmpty() ? folder + firstVolume : onDisk;

    // The set is marked done only once tarvo has it; until then every pass
    // tries again.
    if (!firstVolume.isEmpty()) {
        const TarvoHandOver request { entry.source, entry.destination, folder,
            firstVolumePath.sliced(folder.size()), m_setup.headless,
            Settings::AddQuietToTarvo.read(m_settings) == 1 };
        const TarvoCall tarvo = TarvoCommand(m_setup.velmoDir, request);
        if (!tarvo.refusal.isEmpty()) {
            Q_EMIT handOverRefused(firstVolumePath, tarvo.refusal);
            return;
        }
        if (!m_starter.startDetached(tarvo.call.program, tarvo.call.arguments)) {
            Q_EMIT tarvoStartFailed(tarvo.call.program, tarvo.call.arguments);
            return;
        }
        Q_EMIT tarvoStarted(tarvo.call.program, tarvo.call.arguments);
    }

    QString listPath = sfvPath;
    if (Settings::RenameSFV.read(m_settings) == 1) {
        const QString renamed = renamedList(sfvPath);
        if (renamed != sfvPath && QFile::rename(sfvPath, renamed))
            listPath = renamed;
    }
    if (Settings::DeleteSFV.read(m_settings) == 1) {
        QFile::remove(sfvPath);
        listPath.clear();
    }
    if (Settings::DeleteVelmo.read(m_settings) == 1)
        ProgressMarker::removeList(folder, sfvPath.sliced(folder.size()));
    if (Settings::CreateNoCheckFile.read(m_settings) == 1)
        recordDone(sfvPath, folder);

    Q_EMIT watchComplete(listPath, firstVolumePath);
    if (firstVolume.isEmpty())
        Q_EMIT nothingToUnpack(folder);
}

void WatchCycle::recordDone(const QString &sfvPath, const QString &folder)
{
    QString error;
    if (!VerifiedMarker::addList(folder, sfvPath.sliced(folder.size()), &error))
        Q_EMIT setFailed(sfvPath,
            u"Cannot record %1 as done in %2: %3; it is handed over again next pass"_s.arg(
                sfvPath, VerifiedMarker::pathIn(folder), error));
}
