/*
 * Keeps a list model of the extraction queue in step with it by job id. The constructor copies the
 * queue's current rows with their states, then follows the queue's signals to add, remove and
 * update records. Each update names the one column it touches. data answers the shared columns
 * through sharedData and serves the archive, current file and progress columns itself.
 */
#include "extract/ExtractionQueueModel.h"

#include "common/ArchiveNames.h"
#include "extract/ExtractionQueue.h"
#include "extract/ThreadInfo.h"

using namespace Qt::StringLiterals;

namespace {

// Any other result, None included, shows as Waiting.
ExtractionQueueModel::State stateOf(int result)
{
    switch (result) {
    case ThreadInfo::Succeeded:
        return ExtractionQueueModel::State::Done;
    case ThreadInfo::Failed:
        return ExtractionQueueModel::State::Failed;
    default:
        return ExtractionQueueModel::State::Waiting;
    }
}

} // namespace

ExtractionQueueModel::ExtractionQueueModel(const ExtractionQueue &queue, QObject *parent)
    : IdRowsModel(
        { u"Abort"_s, u"Archive"_s, u"Current file"_s, u"Progress"_s }, AbortColumn, parent)
{
    for (const ExtractionQueue::Row &row : queue.rows()) {
        // A finished row shows its result; an unfinished one shows as Working unless it is still
        // waiting.
        const State state = row.finished ? stateOf(row.result)
            : row.waiting                ? State::Waiting
                                         : State::Working;
        add(row.id, row.archive, state);
    }
    connect(&queue, &ExtractionQueue::jobAdded, this,
        [this](quint64 id, const QString &archive, int presetResult) {
            // A new job shows its preset result, or Waiting when it has none.
            add(id, archive, stateOf(presetResult));
        });
    connect(&queue, &ExtractionQueue::jobRemoved, this, [this](quint64 id) { removeRecord(id); });
    connect(&queue, &ExtractionQueue::jobStarted, this, [this](quint64 id) {
        change(id, ArchiveColumn, [](auto &job) { job.state = State::Working; });
    });
    connect(&queue, &ExtractionQueue::jobEnded, this, [this](quint64 id, bool failed) {
        change(id, ArchiveColumn,
            [failed](auto &job) { job.state = failed ? State::Failed : State::Done; });
    });
    connect(&queue, &ExtractionQueue::jobProgress, this, [this](quint64 id, int percent) {
        change(id, ProgressColumn, [percent](auto &job) { job.percent = percent; });
    });
    connect(
        &queue, &ExtractionQueue::jobCurrentFile, this, [this](quint64 id, const QString &name) {
            change(id, CurrentFileColumn, [&name](auto &job) { job.currentFile = name; });
        });
}

void ExtractionQueueModel::add(quint64 id, const QString &archive, State state)
{
    // Zip when IsZipName accepts the name, Rar otherwise; the current file starts empty and the
    // percent at 0.
    insertRecord(
        { id, false, archive, IsZipName(archive) ? Kind::Zip : Kind::Rar, state, QString(), 0 });
}

QVariant ExtractionQueueModel::data(const QModelIndex &index, int role) const
{
    const ExtractionQueueRecord *job = recordAt(index);
    if (!job)
        return {};
    // Roles of the columns common to id-row models are answered first; only an invalid result
    // falls through to the columns below.
    if (QVariant shared = sharedData(*job, index.column(), role); shared.isValid())
        return shared;
    switch (index.column()) {
    case ArchiveColumn:
        if (role == Qt::DisplayRole)
            return job->archive;
        // Kind and state are handed out as ints of their enums.
        if (role == KindRole)
            return int(job->kind);
        if (role == StateRole)
            return int(job->state);
        break;
    case CurrentFileColumn:
        if (role == Qt::DisplayRole)
            return job->currentFile;
        break;
    case ProgressColumn:
        if (role == Qt::DisplayRole)
            return job->percent;
        break;
    default:
        break;
    }
    return {};
}
