/*
 * Mirrors the scan list as a four-column table keyed by scan id. It copies the list's current rows
 * once, then follows its signals to insert, remove and update records. Each update names the
 * column it touches, and data answers the display role for the text columns.
 */
#include "scan/ScanListModel.h"

#include "scan/ScanList.h"

using namespace Qt::StringLiterals;

ScanListModel::ScanListModel(const ScanList &scans, QObject *parent)
    : IdRowsModel({ u"Clear"_s, u"Directory"_s, u"Found"_s, u"Progress"_s }, ClearColumn, parent)
{
    // Copies the scans that exist already, so a model built after scans were added still shows
    // them; every Clear box starts unticked.
    for (const ScanList::Row &row : scans.rows())
        insertRecord({ row.id, false, row.directory, row.status, row.percent });
    connect(&scans, &ScanList::scanAdded, this, [this](quint64 id, const QString &directory) {
        insertRecord({ id, false, directory, u"Idle"_s, 0 });
    });
    connect(&scans, &ScanList::scanRemoved, this, [this](quint64 id) { removeRecord(id); });
    connect(&scans, &ScanList::allScansRemoved, this, [this] { removeAllRecords(); });
    connect(&scans, &ScanList::statusChanged, this, [this](quint64 id, const QString &text) {
        // The status text is shown in the Found column.
        change(id, FoundColumn, [&text](auto &scan) { scan.status = text; });
    });
    connect(&scans, &ScanList::progressChanged, this, [this](quint64 id, int percent) {
        change(id, ProgressColumn, [percent](auto &scan) { scan.percent = percent; });
    });
}

QVariant ScanListModel::data(const QModelIndex &index, int role) const
{
    const ScanListRecord *scan = recordAt(index);
    if (!scan)
        return {};
    // Whatever the base class answers for this column and role wins; only an invalid variant falls
    // through to the switch.
    if (QVariant shared = sharedData(*scan, index.column(), role); shared.isValid())
        return shared;
    switch (index.column()) {
    case DirectoryColumn:
        if (role == Qt::DisplayRole)
            return scan->directory;
        break;
    case FoundColumn:
        if (role == Qt::DisplayRole)
            return scan->status;
        break;
    case ProgressColumn:
        if (role == Qt::DisplayRole)
            return scan->percent;
        break;
    default:
        break;
    }
    return {};
}
