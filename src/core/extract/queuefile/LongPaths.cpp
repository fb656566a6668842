/*
 * Stores the queue jobs whose paths are too long for a record in a JSON side file, and puts them
 * back in order. encode writes each job's position, paths and result into a "jobs" array. decode
 * reads the array back and skips entries without string paths or with an empty archive. merge
 * inserts the decoded jobs into the record list at their places.
 */
#include "extract/queuefile/LongPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace LongPaths {

namespace {

// Beyond any real queue: such a place means "at the end".
constexpr qint64 LastPlace = qint64(1) << 30;

} // namespace

QString fileBeside(const QString &queueFile)
{
    return queueFile + u".paths"_s;
}

QByteArray encode(const QList<Job> &jobs)
{
    QJsonArray list;
    for (const Job &job : jobs)
        list.append(QJsonObject { { u"position"_s, qint64(job.position) },
            { u"archive"_s, job.record.archive }, { u"destination"_s, job.record.destination },
            { u"result"_s, job.record.result } });
    return QJsonDocument(QJsonObject { { u"jobs"_s, list } }).toJson();
}

QList<Job> decode(const QByteArray &contents)
{
    QList<Job> jobs;
    const QJsonArray list = QJsonDocument::fromJson(contents).object().value(u"jobs"_s).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject entry = value.toObject();
        const QJsonValue archive = entry.value(u"archive"_s);
        const QJsonValue destination = entry.value(u"destination"_s);
        if (!archive.isString() || !destination.isString() || archive.toString().isEmpty())
            continue;
        const int result = entry.value(u"result"_s).toInt();
        // A missing, non-integer or negative position becomes LastPlace, and a larger one is
        // capped there, so merge appends such a job.
        const qint64 position = entry.value(u"position"_s).toInteger(-1);
        jobs.append({ qsizetype(position < 0 ? LastPlace : std::min(position, LastPlace)),
            { archive.toString(), destination.toString(),
                result == 1 || result == 2 ? result : 0 } });
    }
    return jobs;
}

QList<QueueRecord::Record> merge(QList<QueueRecord::Record> records, const QList<Job> &jobs)
{
    QList<Job> placed = jobs;
    // The jobs are inserted in ascending order, so each earlier insert has already shifted the
    // records into place for the next. For example, with records A and B and jobs at 0 and 2, the
    // result is X,A,B and then X,A,Y,B. The stable sort keeps the file's order for equal
    // positions.
    std::stable_sort(placed.begin(), placed.end(),
        [](const Job &a, const Job &b) { return a.position < b.position; });
    for (const Job &job : std::as_const(placed))
        records.insert(std::min(job.position, records.size()), job.record);
    return records;
}

} // namespace LongPaths
