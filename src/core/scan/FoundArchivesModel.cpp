/*
 * Mirrors FoundList as a four-column table for views. The model keeps its own copy of the rows and
 * updates it from the list's signals, finding each row by id, so every change is announced against
 * what views last saw. Only the archive and info columns carry text; the two box columns are
 * checkable and always unchecked.
 */
#include "scan/FoundArchivesModel.h"

using namespace Qt::StringLiterals;

FoundArchivesModel::FoundArchivesModel(const FoundList &list, QObject *parent)
    : QAbstractTableModel(parent)
    , m_list(list)
    , m_rows(list.rows())
{
    connect(&list, &FoundList::rowAdded, this, &FoundArchivesModel::rowAdded);
    connect(&list, &FoundList::infoArrived, this, &FoundArchivesModel::infoArrived);
    connect(&list, &FoundList::rowRemoved, this, &FoundArchivesModel::rowRemoved);
    connect(&list, &FoundList::listCleared, this, &FoundArchivesModel::listCleared);
}

int FoundArchivesModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FoundArchivesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FoundArchivesModel::data(const QModelIndex &index, int role) const
{
    // checkIndex also rejects rows and columns out of range, so the at() below stays within
    // m_rows.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    const FoundList::Row &row = m_rows.at(index.row());
    // The id answers in every column, so a pane can act on any clicked cell.
    if (role == IdRole)
        return row.id;
    switch (index.column()) {
    case ExtractColumn:
    case ClearColumn:
        // The boxes act at once and never stay ticked.
        return role == Qt::CheckStateRole ? QVariant(Qt::Unchecked) : QVariant();
    case ArchiveColumn:
        if (role == KindRole)
            return row.zip ? u"ZIP"_s : u"RAR"_s;
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(row.archive)
                                                                  : QVariant();
    case InfoColumn:
        return role == Qt::DisplayRole ? QVariant(row.info) : QVariant();
    default:
        return {};
    }
}

QVariant FoundArchivesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ExtractColumn:
        return u"Extract"_s;
    case ClearColumn:
        return u"Clear"_s;
    case ArchiveColumn:
        return u"Archive"_s;
    case InfoColumn:
        return u"Archive info"_s;
    default:
        return {};
    }
}

Qt::ItemFlags FoundArchivesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == ExtractColumn || index.column() == ClearColumn
        ? flags | Qt::ItemIsUserCheckable
        : flags;
}

void FoundArchivesModel::rowAdded(quint64 id)
{
    // The list appends, so the new row goes last here too; an id already gone is ignored.
    const int listRow = m_list.rowOf(id);
    if (listRow < 0)
        return;
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(m_list.rows().at(listRow));
    endInsertRows();
}

void FoundArchivesModel::infoArrived(quint64 id)
{
    const int row = FoundList::IndexOf(m_rows, id);
    const int listRow = m_list.rowOf(id);
    if (row < 0 || listRow < 0)
        return;
    // The whole row is refreshed, but only the info column is announced, since only info and
    // infoPending change.
    m_rows[row] = m_list.rows().at(listRow);
    Q_EMIT dataChanged(index(row, InfoColumn), index(row, InfoColumn), { Qt::DisplayRole });
}

void FoundArchivesModel::rowRemoved(quint64 id)
{
    // The list has already dropped the row, so its index is found in the copy instead.
    const int row = FoundList::IndexOf(m_rows, id);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void FoundArchivesModel::listCleared()
{
    beginResetModel();
    // Clearing and ExtractAll both leave the list empty, so the reset takes whatever it now holds.
    m_rows = m_list.rows();
    endResetModel();
}
