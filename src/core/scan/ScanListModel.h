#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class ScanList;

// The scans as a table, one row per scan in list order. It follows the scan
// list's signals alone, so it changes only on the main thread.
class ScanListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanListModel)

public:
    enum Column : int { ClearColumn, DirectoryColumn, FoundColumn, ProgressColumn, ColumnCount };
    enum Role : int {
        IdRole = Qt::UserRole, // the scan's id, on every column
    };

    explicit ScanListModel(const ScanList &scans, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Scan
    {
        quint64 id;
        QString directory;
        QString status;
        int percent = 0;
        bool clearTicked = false;
    };

    void add(quint64 id, const QString &directory, const QString &status);
    void remove(quint64 id);
    void removeAll();
    // Changes the scan's record and tells the views about the cell.
    template<typename Change> void change(quint64 id, int column, Change apply);
    int rowOf(quint64 id) const;

    QList<Scan> m_scans;
};
