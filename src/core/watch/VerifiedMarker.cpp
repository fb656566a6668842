/*
 * Reads and extends the marker that names the SFV lists already done in a folder: read parses it
 * line by line, and addList rewrites it whole with one more name added.
 */
#include "watch/VerifiedMarker.h"

#include "platform/RegularFile.h"
#include "watch/LineReader.h"
#include "watch/ListedText.h"
#include "watch/ReplaceFile.h"
#include "watch/SfvList.h"

#include <QDir>

#include <cerrno>

QString VerifiedMarker::pathIn(const QString &folder)
{
    return QDir(folder).filePath(FileName);
}

VerifiedMarker::Finished VerifiedMarker::parse(QByteArrayView bytes)
{
    Finished finished;
    LineReader reader(bytes, LineReader::LoneCr::EndsLine);
    for (QByteArrayView line; reader.next(line);) {
        if (!ListedText::isBlank(line))
            finished.lists.append(ListedText::decode(line));
    }
    // A marker with no names, or only blank lines, counts as an empty one and so stands for the
    // whole folder.
    finished.wholeFolder = finished.lists.isEmpty();
    return finished;
}

std::optional<VerifiedMarker::Finished> VerifiedMarker::read(const QString &folder, QString *error)
{
    // A link by the marker's name was not written by us.
    RegularFile file(pathIn(folder), RegularFile::Links::Refuse);
    if (file.error() == ENOENT)
        return Finished {};
    const std::optional<QByteArray> bytes = file.readAll(SfvList::MaxSize);
    if (!bytes) {
        if (error)
            *error = qt_error_string(file.error());
        return std::nullopt;
    }
    return parse(*bytes);
}

bool VerifiedMarker::addList(const QString &folder, const QString &list, QString *error)
{
    std::optional<Finished> finished = read(folder, error);
    if (!finished)
        return false;
    // A whole-folder marker always covers the list, so it returns here and is never rewritten with
    // names, which would narrow it.
    if (finished->covers(list))
        return true;
    finished->lists.append(list);
    QByteArray bytes;
    // Names are written back CRLF-terminated so parse reads the same list again: lists a.sfv and
    // b.sfv give "a.sfv\r\nb.sfv\r\n".
    for (const QString &name : std::as_const(finished->lists))
        bytes += name.toUtf8() + "\r\n";
    return ReplaceFile(pathIn(folder), bytes, AtPath::ReplaceLink, error);
}
