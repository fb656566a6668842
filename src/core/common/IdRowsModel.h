#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <algorithm>

// A table of records that each carry a stable id, kept in id order (ids
// grow in list order), with a check box in one column that only marks the
// row: what a tick does is the front end's business. Record has the fields
// `quint64 id` and `bool ticked`; the derived model says what the other
// cells show.
template<typename Record> class IdRowsModel : public QAbstractTableModel
{
public:
    static constexpr int IdRole = Qt::UserRole; // the record's id, on every column

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!isCell(index) || index.column() != m_checkColumn || role != Qt::CheckStateRole)
            return false;
        m_records[index.row()].ticked = value.value<Qt::CheckState>() == Qt::Checked;
        Q_EMIT this->dataChanged(index, index, { Qt::CheckStateRole });
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.isValid() && index.column() == m_checkColumn)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
            || section >= m_headers.size())
            return {};
        return m_headers.at(section);
    }

    // Every box back to unticked, as when the user kept what the boxes
    // asked to act on.
    void untickAll()
    {
        if (m_records.isEmpty())
            return;
        for (Record &record : m_records)
            record.ticked = false;
        Q_EMIT this->dataChanged(this->index(0, m_checkColumn),
            this->index(rowCount() - 1, m_checkColumn), { Qt::CheckStateRole });
    }

protected:
    IdRowsModel(QStringList headers, int checkColumn, QObject *parent)
        : QAbstractTableModel(parent)
        , m_headers(std::move(headers))
        , m_checkColumn(checkColumn)
    { }

    // The record of a cell of this table, null for any other index.
    const Record *recordAt(const QModelIndex &index) const
    {
        return isCell(index) ? &m_records.at(index.row()) : nullptr;
    }

    // The id and the check box; an invalid value for the derived model's cells.
    QVariant sharedData(const Record &record, int column, int role) const
    {
        if (role == IdRole)
            return record.id;
        if (column == m_checkColumn && role == Qt::CheckStateRole)
            return record.ticked ? Qt::Checked : Qt::Unchecked;
        return {};
    }

    // A record whose report comes late still lands in its place; one
    // already there is kept.
    void insertRecord(Record record)
    {
        const auto place = std::lower_bound(m_records.begin(), m_records.end(), record.id,
            [](const Record &each, quint64 id) { return each.id < id; });
        if (place != m_records.end() && place->id == record.id)
            return;
        const int row = int(place - m_records.begin());
        this->beginInsertRows({}, row, row);
        m_records.insert(row, std::move(record));
        this->endInsertRows();
    }

    void removeRecord(quint64 id)
    {
        const int row = rowOf(id);
        if (row < 0)
            return;
        this->beginRemoveRows({}, row, row);
        m_records.removeAt(row);
        this->endRemoveRows();
    }

    void removeAllRecords()
    {
        if (m_records.isEmpty())
            return;
        this->beginRemoveRows({}, 0, int(m_records.size()) - 1);
        m_records.clear();
        this->endRemoveRows();
    }

    // Changes a record and tells the views about its cell; an unknown id
    // changes nothing.
    template<typename Change> void change(quint64 id, int column, Change apply)
    {
        const int row = rowOf(id);
        if (row < 0)
            return;
        apply(m_records[row]);
        const QModelIndex cell = this->index(row, column);
        Q_EMIT this->dataChanged(cell, cell);
    }

private:
    bool isCell(const QModelIndex &index) const
    {
        return this->checkIndex(
            index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
    }

    int rowOf(quint64 id) const
    {
        const auto found = std::find_if(m_records.begin(), m_records.end(),
            [id](const Record &record) { return record.id == id; });
        return found == m_records.end() ? -1 : int(found - m_records.begin());
    }

    QStringList m_headers;
    int m_checkColumn;
    QList<Record> m_records;
};
