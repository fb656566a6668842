#include "extract/cleanup/ArchiveCleanup.h"

#include "common/LogFile.h"
#include "common/LogSink.h"
#include "common/Settings.h"
#include "extract/SetVolumes.h"
#include "extract/ThreadInfo.h"
#include "extract/WaitingJobs.h"
#include "platform/RenameWithoutReplacing.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// The folder part of an absolute path; empty for a relative one, which
// would be taken against the working folder.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? u"/"_s : path.left(slash);
}

// After the name's last '.', upper-cased; empty when there is none.
QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.sliced(dot + 1).toUpper();
}

// The name the failure line gives a RAR set: Movie for Movie.rar,
// Movie.part01.rar and Movie.001.
QString setNameOf(const QString &archive)
{
    const QString fileName = archive.sliced(archive.lastIndexOf(u'/') + 1);
    QString base = fileName.left(fileName.lastIndexOf(u'.'));
    if (base.contains(u".part"_s))
        base.truncate(base.lastIndexOf(u'.'));
    return base;
}

bool isSingleName(const QString &name)
{
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/')
        && !name.contains(QChar(0)) && QFile::encodeName(name).size() <= 255;
}

} // namespace

ArchiveCleanup::ArchiveCleanup(LogSink &log, const SettingsStore &settings,
    QuestionAsker &questions, Trash &trash, Clock clock)
    : m_log(log)
    , m_settings(settings)
    , m_questions(questions)
    , m_trash(trash)
    , m_clock(std::move(clock))
{ }

void ArchiveCleanup::removeArchive(
    const ThreadInfo &job, const QString &kind, const QStringList &opened, const WaitingJobs &queue)
{
    if (Settings::CleanArchive.read(m_settings) != 1)
        return;
    if (kind != u"ZIP"_s && kind != u"RAR"_s && kind != u"001"_s)
        return;
    const QStringList volumes = removableVolumes(job, opened, queue);
    if (volumes.isEmpty() || !confirmed(volumes, job.abort))
        return;
    bool allDeleted = true;
    for (const QString &volume : volumes)
        allDeleted = deleteFile(volume) && allDeleted;
    if (!allDeleted && kind != u"ZIP"_s)
        m_log.AddError(
            u"Could not delete archivefiles on: "_s + setNameOf(job.archive) + u".rar"_s);
}

// A file the library opened as a volume and that is named as one: so no
// file the job extracted (the driver refuses entries named like a volume)
// and no file of another set, however alike its name.
QStringList ArchiveCleanup::removableVolumes(
    const ThreadInfo &job, const QStringList &opened, const WaitingJobs &queue) const
{
    // A relative path would be taken against whatever the working folder is now.
    if (!QDir::isAbsolutePath(job.archive))
        return {};
    const SetVolumes set(job.archive);
    QStringList volumes;
    for (const QString &volume : opened) {
        if (volumes.contains(volume) || !set.contains(volume))
            continue;
        if (queue.IsArchiveWaiting(volume, job.row)) {
            LOG_DEVINFO("Could not delete %s because it is in the list",
                qUtf8Printable(QFileInfo(volume).fileName()));
            continue;
        }
        volumes << volume;
    }
    return volumes;
}

bool ArchiveCleanup::confirmed(const QStringList &files, const std::atomic<bool> &stop)
{
    if (Settings::ConfirmationLevel.read(m_settings) != 2)
        return true;
    return m_questions.askYesNo(
        u"Do you want to delete these archive files?\n"_s + files.join(u'\n'),
        u"Tarvo - Delete archive files?"_s, stop);
}

bool ArchiveCleanup::deleteFile(const QString &path)
{
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink())
        return false;
    if (Settings::Recycle.read(m_settings) == 0)
        return QFile::remove(path);
    QString reason;
    if (m_trash.moveToTrash(path, &reason))
        return true;
    // Kept: a file the user wanted in the trash is never deleted for good instead.
    m_log.AddError(u"Could not move to the trash: "_s + path + u" ("_s + reason + u')');
    return false;
}

void ArchiveCleanup::filterByExtension(const ThreadInfo &job, const WaitingJobs &queue)
{
    if (Settings::CleanByFilter.read(m_settings) != 1)
        return;
    const QString folder = folderOf(job.archive);
    if (folder.isEmpty())
        return;
    const QString keep = Settings::LeaveExtensions.read(m_settings).toUpper();
    const QStringList keptExtensions = keep.split(u',');
    const bool removeEmptyFolders = Settings::RemoveEmptyDirs.read(m_settings) == 1;

    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // A link to a folder is an entry like a file: never followed.
        if (entry.isDir() && !entry.isSymLink()) {
            if (removeEmptyFolders)
                dir.rmdir(name); // succeeds only when empty
            continue;
        }
        // Every file is asked about: volumes such as .s00 or .101 do not
        // look like archives by their extension.
        if (queue.IsArchiveWaiting(entry.filePath(), job.row)) {
            LOG_DEVINFO("Could not delete %s because it is in the list", qUtf8Printable(name));
            continue;
        }
        const QString extension = extensionOf(name);
        if (!extension.isEmpty() && keptExtensions.contains(extension)) {
            LOG_DEVINFO(
                "File: %s was kept by filter: %s", qUtf8Printable(name), qUtf8Printable(keep));
            continue;
        }
        deleteFile(entry.filePath());
    }
}

void ArchiveCleanup::renameDirectory(const ThreadInfo &job, const WaitingJobs &queue)
{
    if (Settings::RenameDirectory.read(m_settings) != 1)
        return;
    QString dir = job.destination;
    if (dir.endsWith(u'/'))
        dir.chop(1);
    qsizetype slash = dir.lastIndexOf(u'/');
    if (slash < 0)
        return;
    QString name = dir.sliced(slash + 1);
    QString parent = dir.left(slash);

    // A CD1 or DISC2 folder inside a set: the set's folder gets the name.
    const QStringList filter = Settings::DirectoryFilter.read(m_settings).split(u',');
    for (const QString &entry : filter) {
        if (name == entry.toUpper()) {
            slash = parent.lastIndexOf(u'/');
            if (slash < 0)
                return;
            name = parent.sliced(slash + 1);
            parent.truncate(slash);
            break;
        }
    }

    // A waiting job that extracts into the folder, or reads its archive
    // from it, would find nothing there once it is renamed.
    const QString from = parent + u'/' + name;
    if (queue.IsDestinationWaiting(from, job.row) || queue.IsArchiveFolderWaiting(from, job.row)) {
        LOG_DEVINFO("Directory %s existed down in the list", qUtf8Printable(from));
        return;
    }

    const QDateTime now = m_clock();
    const QDate day = now.date();
    const QTime time = now.time();
    const QString dateText
        = QString::asprintf("%.4i.%.2i.%.2i", day.year(), day.month(), day.day());
    const QString timeText
        = QString::asprintf("%.2i.%.2i.%.2i", time.hour(), time.minute(), time.second());
    const auto fill = [&](QString text) {
        return text.replace(u"|DATE|"_s, dateText).replace(u"|TIME|"_s, timeText);
    };
    const QString newName = fill(Settings::DirectoryFrontAdd.read(m_settings)) + name
        + fill(Settings::DirectoryBackAdd.read(m_settings));
    const QString to = parent + u'/' + newName;

    // A name with a '/' would move the folder somewhere else.
    const int error = isSingleName(newName) ? RenameWithoutReplacing(from, to) : EINVAL;
    if (error != 0) {
        m_log.AddError(u"Failed renaming %1 to %2 (Errorcode: %3) This might leak!"_s.arg(
            from, to, QString::number(error)));
        return;
    }
    LOG_DEVINFO("Renamed directory %s to %s", qUtf8Printable(from), qUtf8Printable(to));
}
