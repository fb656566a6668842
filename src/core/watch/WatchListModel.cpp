/*
 * Mirrors the controller's watch list as table rows keyed by id. reload copies ids and entries at
 * construction and on listChanged inside a model reset, while the per-entry signals insert, remove
 * or refresh a single row. Rows are found by id, not by position, because the controller's index
 * of an entry need not match the model's row. Progress lives only here: entryProgress sets it, and
 * reload resets it to 0. Edits go out through the controller's SetInclude, and the row changes
 * only when the controller reports back.
 */
#include "watch/WatchListModel.h"

#include "watch/WatcherController.h"

#include <algorithm>

using namespace Qt::StringLiterals;

WatchListModel::WatchListModel(WatcherController &controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{
    // Filled before any connection, so the model starts with the controller's current list.
    reload();
    connect(&controller, &WatcherController::listChanged, this, [this] {
        beginResetModel();
        reload();
        endResetModel();
    });
    connect(&controller, &WatcherController::entryAdded, this, &WatchListModel::entryAdded);
    connect(&controller, &WatcherController::entryRemoved, this, &WatchListModel::entryRemoved);
    connect(&controller, &WatcherController::entryChanged, this, &WatchListModel::entryChanged);
    connect(&controller, &WatcherController::entryProgress, this, &WatchListModel::entryProgress);
}

// A row starts at 0 per cent.
void WatchListModel::reload()
{
    m_rows.clear();
    const QList<quint64> &ids = m_controller.ids();
    // Pairs the controller's i-th id with the i-th entry of its list.
    for (qsizetype i = 0; i < ids.size(); ++i)
        m_rows.append({ ids.at(i), m_controller.list().at(i), 0 });
}

int WatchListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WatchListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WatchListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex with ParentIsInvalid rejects indexes that are out of range or belong to another
    // model, so m_rows.at below stays within bounds.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    // IdRole answers for every column, before the column is looked at.
    if (role == IdRole)
        return row.id;
    switch (index.column()) {
    case IncludeColumn:
        // The box shows ticked only for 1; any other kept value shows cleared.
        return role == Qt::CheckStateRole
            ? QVariant(row.entry.include == 1 ? Qt::Checked : Qt::Unchecked)
            : QVariant();
    case SourceColumn:
        return role == Qt::DisplayRole ? QVariant(row.entry.source) : QVariant();
    case DestinationColumn:
        return role == Qt::DisplayRole ? QVariant(row.entry.destination) : QVariant();
    case ProgressColumn:
        return role == Qt::DisplayRole ? QVariant(row.percent) : QVariant();
    default:
        return {};
    }
}

// The box writes 1 when ticked and 0 when cleared; false when the list
// could not be saved.
bool WatchListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid)
        || index.column() != IncludeColumn || role != Qt::CheckStateRole)
        return false;
    // Anything but Qt::Checked, PartiallyChecked included, writes 0.
    const int include = value.value<Qt::CheckState>() == Qt::Checked ? 1 : 0;
    // The row is not touched here; it changes when the controller's entryChanged arrives.
    return m_controller.SetInclude(index.row(), include);
}

QVariant WatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case IncludeColumn:
        return u"Include"_s;
    case SourceColumn:
        return u"Source directory"_s;
    case DestinationColumn:
        return u"Destination directory"_s;
    case ProgressColumn:
        return u"Progress"_s;
    default:
        return {};
    }
}

Qt::ItemFlags WatchListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the Include column can be ticked; no cell is editable as text.
    return index.column() == IncludeColumn ? flags | Qt::ItemIsUserCheckable : flags;
}

int WatchListModel::indexOf(quint64 id) const
{
    const auto found = std::find_if(
        m_rows.cbegin(), m_rows.cend(), [id](const Row &row) { return row.id == id; });
    // Gives -1 when no row has the id, for example a report for an entry already removed.
    return found == m_rows.cend() ? -1 : int(found - m_rows.cbegin());
}

void WatchListModel::entryAdded(quint64 id)
{
    const qsizetype at = m_controller.ids().indexOf(id);
    // An id the controller no longer holds gets no row.
    if (at < 0)
        return;
    // Always appended as the last row, wherever the controller placed the entry.
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append({ id, m_controller.list().at(at), 0 });
    endInsertRows();
}

void WatchListModel::entryRemoved(quint64 id)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    // The views are told before the row goes, as Qt's begin/end protocol requires.
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void WatchListModel::entryChanged(quint64 id)
{
    const int row = indexOf(id);
    const qsizetype at = m_controller.ids().indexOf(id);
    if (row < 0 || at < 0)
        return;
    m_rows[row].entry = m_controller.list().at(at);
    // Covers Include through Destination; the progress cell is left alone.
    Q_EMIT dataChanged(index(row, IncludeColumn), index(row, DestinationColumn));
}

void WatchListModel::entryProgress(quint64 id, int percent)
{
    const int row = indexOf(id);
    // An unchanged percentage emits nothing, so repeated reports cause no redraw.
    if (row < 0 || m_rows.at(row).percent == percent)
        return;
    m_rows[row].percent = percent;
    Q_EMIT dataChanged(index(row, ProgressColumn), index(row, ProgressColumn), { Qt::DisplayRole });
}
