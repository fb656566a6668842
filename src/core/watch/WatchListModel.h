#pragma once

#include "watch/WatchEntry.h"

#include <QAbstractTableModel>
#include <QList>

class WatcherController;

// The watch list as the watcher's window draws it: "Include" box, both
// folders and each entry's progress in the running pass. Follows the
// controller's reports by id; ticking the box changes the entry through it.
class WatchListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchListModel)

public:
    enum Column { IncludeColumn, SourceColumn, DestinationColumn, ProgressColumn, ColumnCount };
    enum Role {
        IdRole = Qt::UserRole, // the entry's id in the controller
    };

    explicit WatchListModel(WatcherController &controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row
    {
        quint64 id;
        WatchEntry entry;
        int percent;
    };

    void reload();
    void entryAdded(quint64 id);
    void entryRemoved(quint64 id);
    void entryChanged(quint64 id);
    void entryProgress(quint64 id, int percent);
    int indexOf(quint64 id) const;

    WatcherController &m_controller;
    // What the views were last told, so a removal can be announced before
    // the row goes.
    QList<Row> m_rows;
};
