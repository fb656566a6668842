#include "extract/ExtractionQueueModel.h"

#include "common/ArchiveNames.h"
#include "extract/ExtractionQueue.h"
#include "extract/ThreadInfo.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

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
    : QAbstractTableModel(parent)
{
    for (const ExtractionQueue::Row &row : queue.rows()) {
        const State state = row.finished ? stateOf(row.result)
            : row.waiting                ? State::Waiting
                                         : State::Working;
        add(row.id, row.archive, state);
    }
    connect(&queue, &ExtractionQueue::jobAdded, this,
        [this](quint64 id, const QString &archive, int presetResult) {
            add(id, archive, stateOf(presetResult));
        });
    connect(&queue, &ExtractionQueue::jobRemoved, this, &ExtractionQueueModel::remove);
    connect(&queue, &ExtractionQueue::jobStarted, this, [this](quint64 id) {
        change(id, ArchiveColumn, [](Job &job) { job.state = State::Working; });
    });
    connect(&queue, &ExtractionQueue::jobEnded, this, [this](quint64 id, bool failed) {
        change(id, ArchiveColumn,
            [failed](Job &job) { job.state = failed ? State::Failed : State::Done; });
    });
    connect(&queue, &ExtractionQueue::jobProgress, this, [this](quint64 id, int percent) {
        change(id, ProgressColumn, [percent](Job &job) { job.percent = percent; });
    });
    connect(
        &queue, &ExtractionQueue::jobCurrentFile, this, [this](quint64 id, const QString &name) {
            change(id, CurrentFileColumn, [&name](Job &job) { job.currentFile = name; });
        });
    connect(
        &queue, &ExtractionQueue::abortBoxesCleared, this, &ExtractionQueueModel::clearAbortBoxes);
}

// Ids grow in queue order, so a job offered from a job's thread, whose
// report comes late, still lands in its place.
void ExtractionQueueModel::add(quint64 id, const QString &archive, State state)
{
    const auto place = std::lower_bound(
        m_jobs.begin(), m_jobs.end(), id, [](const Job &job, quint64 key) { return job.id < key; });
    if (place != m_jobs.end() && place->id == id)
        return; // already read from the queue when the model was made
    const int row = int(place - m_jobs.begin());
    beginInsertRows({}, row, row);
    m_jobs.insert(row,
        { id, archive, IsZipName(archive) ? Kind::Zip : Kind::Rar, state, QString(), 0, false });
    endInsertRows();
}

void ExtractionQueueModel::remove(quint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_jobs.removeAt(row);
    endRemoveRows();
}

void ExtractionQueueModel::clearAbortBoxes()
{
    if (m_jobs.isEmpty())
        return;
    for (Job &job : m_jobs)
        job.abortTicked = false;
    Q_EMIT dataChanged(
        index(0, AbortColumn), index(rowCount() - 1, AbortColumn), { Qt::CheckStateRole });
}

template<typename Change> void ExtractionQueueModel::change(quint64 id, int column, Change apply)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    apply(m_jobs[row]);
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell);
}

int ExtractionQueueModel::rowOf(quint64 id) const
{
    const auto found
        = std::find_if(m_jobs.begin(), m_jobs.end(), [id](const Job &job) { return job.id == id; });
    return found == m_jobs.end() ? -1 : int(found - m_jobs.begin());
}

int ExtractionQueueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_jobs.size());
}

int ExtractionQueueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ExtractionQueueModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Job &job = m_jobs.at(index.row());
    if (role == IdRole)
        return job.id;
    switch (index.column()) {
    case AbortColumn:
        if (role == Qt::CheckStateRole)
            return job.abortTicked ? Qt::Checked : Qt::Unchecked;
        break;
    case ArchiveColumn:
        if (role == Qt::DisplayRole)
            return job.archive;
        if (role == KindRole)
            return int(job.kind);
        if (role == StateRole)
            return int(job.state);
        break;
    case CurrentFileColumn:
        if (role == Qt::DisplayRole)
            return job.currentFile;
        break;
    case ProgressColumn:
        if (role == Qt::DisplayRole)
            return job.percent;
        break;
    default:
        break;
    }
    return {};
}

// Ticking "Abort" only marks the row; the front end asks and then calls the
// queue, whose answer arrives as a removal or as the boxes cleared.
bool ExtractionQueueModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || index.column() != AbortColumn || role != Qt::CheckStateRole)
        return false;
    m_jobs[index.row()].abortTicked = value.value<Qt::CheckState>() == Qt::Checked;
    Q_EMIT dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags ExtractionQueueModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == AbortColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ExtractionQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case AbortColumn:
        return u"Abort"_s;
    case ArchiveColumn:
        return u"Archive"_s;
    case CurrentFileColumn:
        return u"Current file"_s;
    case ProgressColumn:
        return u"Progress"_s;
    default:
        return {};
    }
}
