/*
 * Lists the jobs of a saved queue in a flat, unselectable two-column tree, one row per job with
 * its archive and destination. Each archive cell gets an icon for the job's result, and the
 * meaning of that icon is set as its tool tip and accessible description. Theme icons come first,
 * with the style's standard icons as the fallback. Each call to showJobs replaces all the rows.
 */
#include "QueuePreview.h"

#include "common/ArchiveNames.h"

#include <QHeaderView>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// The icon of a job's result and what it means, for the tool tip and a
// screen reader.
struct ResultMark
{
    QIcon icon;
    QString meaning;
};

ResultMark resultMark(const QStyle *style, const QueueRecord::Record &job, bool ignoreStatus)
{
    // With ignoreStatus, every job is treated as result 0.
    const int result = ignoreStatus ? 0 : job.result;
    // 1 means done and 2 means failed. Any other value counts as not done and shows the archive's
    // type.
    if (result == 1)
        return { QIcon::fromTheme(
                     u"emblem-ok"_s, style->standardIcon(QStyle::SP_DialogApplyButton)),
            QueuePreview::tr("Done") };
    if (result == 2)
        return { QIcon::fromTheme(
                     u"dialog-error"_s, style->standardIcon(QStyle::SP_MessageBoxCritical)),
            QueuePreview::tr("Failed") };
    // The theme's ZIP or RAR icon falls back to a generic archive icon, which in turn falls back
    // to the style's file icon.
    const QIcon archive
        = QIcon::fromTheme(u"application-x-archive"_s, style->standardIcon(QStyle::SP_FileIcon));
    // Any name that IsZipName does not accept is shown as RAR.
    return IsZipName(job.archive)
        ? ResultMark { QIcon::fromTheme(u"application-zip"_s, archive), u"ZIP"_s }
        : ResultMark { QIcon::fromTheme(u"application-x-rar"_s, archive), u"RAR"_s };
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
    // The Archive column starts 300 px wide and the user can resize it; Destination takes the
    // rest.
    header()->resizeSection(0, 300);
}

void QueuePreview::showJobs(const QList<QueueRecord::Record> &jobs, bool ignoreStatus)
{
    clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(jobs.size());
    for (const QueueRecord::Record &job : jobs) {
        auto *item = new QTreeWidgetItem({ job.archive, job.destination });
        const ResultMark mark = resultMark(style(), job, ignoreStatus);
        item->setIcon(0, mark.icon);
        item->setToolTip(0, mark.meaning);
        item->setData(0, Qt::AccessibleDescriptionRole, mark.meaning);
        items << item;
    }
    // All the rows are added in one call rather than one at a time.
    addTopLevelItems(items);
}
