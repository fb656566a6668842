#include "watch/ProgressMarker.h"

#include "platform/RegularFile.h"
#include "watch/LineReader.h"
#include "watch/ListedText.h"
#include "watch/ReplaceFile.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

QString ProgressMarker::pathIn(const QString &folder)
{
    return QDir(folder).filePath(FileName);
}

QList<ProgressMarker::Line> ProgressMarker::parse(QByteArrayView bytes)
{
    QList<Line> lines;
    // Split as the SFV list is, so names come back exactly as written.
    LineReader reader(bytes, LineReader::LoneCr::EndsLine);
    for (QByteArrayView text; reader.next(text);) {
        ListedText::Split split = ListedText::splitAtLastSpace(text);
        lines.append(Line { std::move(split.name), split.value != u"0"_s });
    }
    return lines;
}

QByteArray ProgressMarker::encode(const QList<SfvList::Entry> &entries, const QList<int> &statuses)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < entries.size(); ++i)
        bytes += entries.at(i).name.toUtf8() + ' ' + QByteArray::number(statuses.value(i)) + "\r\n";
    return bytes;
}

std::optional<QList<ProgressMarker::Line>> ProgressMarker::read(const QString &folder)
{
    // A link by the marker's name was not written by us.
    RegularFile file(pathIn(folder), RegularFile::Links::Refuse);
    const std::optional<QByteArray> bytes = file.readAll(SfvList::MaxSize);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

bool ProgressMarker::write(const QString &folder, const QList<SfvList::Entry> &entries,
    const QList<int> &statuses, QString *error)
{
    return ReplaceFile(pathIn(folder), encode(entries, statuses), AtPath::ReplaceLink, error);
}

bool ProgressMarker::remove(const QString &folder)
{
    return QFile::remove(pathIn(folder));
}

QList<int> ProgressMarker::fresh(qsizetype count)
{
    return QList<int>(count, 0);
}

QList<int> ProgressMarker::statusesFor(
    const QList<SfvList::Entry> &entries, const QList<Line> &marker)
{
    if (marker.size() != entries.size())
        return fresh(entries.size());
    QList<int> statuses;
    statuses.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (marker.at(i).name != entries.at(i).name)
            return fresh(entries.size());
        statuses.append(marker.at(i).matched ? 1 : 0);
    }
    return statuses;
}
