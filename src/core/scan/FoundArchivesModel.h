#pragma once

#include "scan/FoundList.h"

#include <QAbstractTableModel>
#include <QList>

// The found list as a pane draws it: "Extract" and "Clear" boxes, the
// archive with its kind, and its summary once read. Follows the list's
// reports by id; a pane acts on a row through the list itself.
class FoundArchivesModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FoundArchivesModel)

public:
    enum Column { ExtractColumn, ClearColumn, ArchiveColumn, InfoColumn, ColumnCount };
    enum Role {
        IdRole = Qt::UserRole, // the row's id in the found list
        KindRole, // "ZIP" or "RAR", for the archive's icon
    };

    explicit FoundArchivesModel(const FoundList &list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void rowAdded(quint64 id);
    void infoArrived(quint64 id);
    void rowRemoved(quint64 id);
    void listCleared();

    const FoundList &m_list;
    // What the views were last told, so a removal can be announced before
    // the row goes.
    QList<FoundList::Row> m_rows;
};
