#include "QueuePreview.h"

#include "common/ArchiveNames.h"

#include <QHeaderView>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

QIcon resultIcon(const QStyle *style, const QueueRecord::Record &job, bool ignoreStatus)
{
    const int result = ignoreStatus ? 0 : job.result;
    if (result == 1)
        return QIcon::fromTheme(u"emblem-ok"_s, style->standardIcon(QStyle::SP_DialogApplyButton));
    if (result == 2)
        return QIcon::fromTheme(
            u"dialog-error"_s, style->standardIcon(QStyle::SP_MessageBoxCritical));
    return IsZipName(job.archive)
        ? QIcon::fromTheme(u"application-zip"_s, style->standardIcon(QStyle::SP_FileIcon))
        : QIcon::fromTheme(u"application-x-rar"_s, style->standardIcon(QStyle::SP_DriveHDIcon));
}

} // namespace

QueuePreview::QueuePreview(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(u"queuePreview"_s);
    setAccessibleName(tr("Preview"));
    setHeaderLabels({ tr("Archive"), tr("Destination") });
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->resizeSection(0, 300);
}

void QueuePreview::showJobs(const QList<QueueRecord::Record> &jobs, bool ignoreStatus)
{
    clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(jobs.size());
    for (const QueueRecord::Record &job : jobs) {
        auto *item = new QTreeWidgetItem({ job.archive, job.destination });
        item->setIcon(0, resultIcon(style(), job, ignoreStatus));
        item->setData(0, Qt::UserRole, ignoreStatus ? 0 : job.result);
        items << item;
    }
    addTopLevelItems(items);
}
