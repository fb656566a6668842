#pragma once

#include "extract/queuefile/QueueRecord.h"

#include <QTreeWidget>

// The jobs of one saved queue: "Archive" with an icon for the job's result
// (ZIP or RAR when not done yet, done, failed) and "Destination".
class QueuePreview final : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueuePreview)

public:
    explicit QueuePreview(QWidget *parent = nullptr);

    // With ignoreStatus every job shows as not done, as it would load.
    void showJobs(const QList<QueueRecord::Record> &jobs, bool ignoreStatus);
};
