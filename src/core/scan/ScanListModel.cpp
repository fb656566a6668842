#include "scan/ScanListModel.h"

#include "scan/ScanList.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ScanListModel::ScanListModel(const ScanList &scans, QObject *parent)
    : QAbstractTableModel(parent)
{
    for (const ScanList::Row &row : scans.rows()) {
        add(row.id, row.directory, row.status);
        change(row.id, ProgressColumn, [&row](Scan &scan) { scan.percent = row.percent; });
    }
    connect(&scans, &ScanList::scanAdded, this,
        [this](quint64 id, const QString &directory) { add(id, directory, u"Idle"_s); });
    connect(&scans, &ScanList::scanRemoved, this, &ScanListModel::remove);
    connect(&scans, &ScanList::allScansRemoved, this, &ScanListModel::removeAll);
    connect(&scans, &ScanList::statusChanged, this, [this](quint64 id, const QString &text) {
        change(id, FoundColumn, [&text](Scan &scan) { scan.status = text; });
    });
    connect(&scans, &ScanList::progressChanged, this, [this](quint64 id, int percent) {
        change(id, ProgressColumn, [percent](Scan &scan) { scan.percent = percent; });
    });
}

void ScanListModel::add(quint64 id, const QString &directory, const QString &status)
{
    const int row = int(m_scans.size());
    beginInsertRows({}, row, row);
    m_scans.append({ id, directory, status, 0, false });
    endInsertRows();
}

void ScanListModel::remove(quint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_scans.removeAt(row);
    endRemoveRows();
}

void ScanListModel::removeAll()
{
    if (m_scans.isEmpty())
        return;
    beginRemoveRows({}, 0, int(m_scans.size()) - 1);
    m_scans.clear();
    endRemoveRows();
}

template<typename Change> void ScanListModel::change(quint64 id, int column, Change apply)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    apply(m_scans[row]);
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell);
}

int ScanListModel::rowOf(quint64 id) const
{
    const auto found = std::find_if(
        m_scans.begin(), m_scans.end(), [id](const Scan &scan) { return scan.id == id; });
    return found == m_scans.end() ? -1 : int(found - m_scans.begin());
}

int ScanListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_scans.size());
}

int ScanListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScanListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Scan &scan = m_scans.at(index.row());
    if (role == IdRole)
        return scan.id;
    switch (index.column()) {
    case ClearColumn:
        if (role == Qt::CheckStateRole)
            return scan.clearTicked ? Qt::Checked : Qt::Unchecked;
        break;
    case DirectoryColumn:
        if (role == Qt::DisplayRole)
            return scan.directory;
        break;
    case FoundColumn:
        if (role == Qt::DisplayRole)
            return scan.status;
        break;
    case ProgressColumn:
        if (role == Qt::DisplayRole)
            return scan.percent;
        break;
    default:
        break;
    }
    return {};
}

// Ticking "Clear" only marks the row; the front end then asks the list to
// remove the scan. A scan the user kept gets its box back unticked.
bool ScanListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || index.column() != ClearColumn || role != Qt::CheckStateRole)
        return false;
    m_scans[index.row()].clearTicked = value.value<Qt::CheckState>() == Qt::Checked;
    Q_EMIT dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags ScanListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == ClearColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ScanListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ClearColumn:
        return u"Clear"_s;
    case DirectoryColumn:
        return u"Directory"_s;
    case FoundColumn:
        return u"Found"_s;
    case ProgressColumn:
        return u"Progress"_s;
    default:
        return {};
    }
}
