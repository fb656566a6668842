#pragma once

#include "extract/queuefile/QueueRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Jobs whose paths do not fit a queue record. They are kept in a file beside
// the queue file ("<name>.upq.paths", which "*.upq" does not match), each with
// its place in the queue, so the queue file stays readable by every reader
// and a resume still gets them back in order.
namespace LongPaths {

struct Job
{
    qsizetype position = 0; // in the whole queue
    QueueRecord::Record record;

    friend bool operator==(const Job &, const Job &) = default;
};

QString fileBeside(const QString &queueFile);

QByteArray encode(const QList<Job> &jobs);

// The jobs of a side file; entries that are not well-formed are left out.
QList<Job> decode(const QByteArray &contents);

// The queue's jobs in order: the records of the queue file with the side
// file's jobs put back at their places (at the end when the file is shorter).
QList<QueueRecord::Record> merge(QList<QueueRecord::Record> records, const QList<Job> &jobs);

} // namespace LongPaths
