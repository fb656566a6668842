#pragma once

#include "common/IdRowsModel.h"

#include <QString>

class ScanList;

struct ScanListRecord
{
    quint64 id;
    bool ticked; // the "Clear" box
    QString directory;
    QString status;
    int percent;
};

// The scans as a table, one row per scan in list order. It follows the scan
// list's signals alone, so it changes only on the main thread.
class ScanListModel final : public IdRowsModel<ScanListRecord>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanListModel)

public:
    enum Column : int { ClearColumn, DirectoryColumn, FoundColumn, ProgressColumn };

    explicit ScanListModel(const ScanList &scans, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
