#include "watch/SfvList.h"

#include "platform/RegularFile.h"
#include "watch/LineReader.h"
#include "watch/ListedText.h"

QList<SfvList::Entry> SfvList::parse(QByteArrayView bytes)
{
    // Editors on Windows put a BOM first; left in place it would turn the
    // first comment into an entry that never matches.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);

    QList<Entry> entries;
    // A lone CR ends a line too, so no name carries one into the marker.
    LineReader lines(bytes, LineReader::LoneCr::EndsLine);
    for (QByteArrayView line; lines.next(line);) {
        // Lists often end in an empty line; it names no file.
        if (line.startsWith(';') || ListedText::isBlank(line))
            continue;
        ListedText::Split split = ListedText::splitAtLastSpace(line);
        entries.append(Entry { std::move(split.name), std::move(split.value) });
    }
    return entries;
}

std::optional<QList<SfvList::Entry>> SfvList::read(const QString &path, QString *error)
{
    RegularFile file(path);
    const std::optional<QByteArray> bytes = file.readAll(MaxSize);
    if (!bytes) {
        if (error)
            *error = qt_error_string(file.error());
        return std::nullopt;
    }
    return parse(*bytes);
}
