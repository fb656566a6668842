/*
 * Reads, edits and writes the progress marker: parse cuts its bytes into sections opened by ';'
 * lines, and encode writes them back the same way. read and save go through RegularFile and
 * ReplaceFile. statusesFor returns a section's statuses only when it lines up name for name with a
 * list's entries. set and remove keep at most one section per list name.
 */
#include "watch/ProgressMarker.h"

#include "platform/RegularFile.h"
#include "watch/LineReader.h"
#include "watch/ListedText.h"
#include "watch/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString ProgressMarker::pathIn(const QString &folder)
{
    return QDir(folder).filePath(FileName);
}

ProgressMarker ProgressMarker::parse(QByteArrayView bytes)
{
    ProgressMarker marker;
    Section *section = nullptr;
    // Split as the SFV list is, so names come back exactly as written.
    LineReader reader(bytes, LineReader::LoneCr::EndsLine);
    for (QByteArrayView text; reader.next(text);) {
        // A ';' line starts or resumes the section of the list it names; ";" alone leads to the
        // unnamed section.
        if (text.startsWith(';')) {
            section = &marker.sectionNamed(ListedText::decode(text.sliced(1)));
            continue;
        }
        if (!section)
            section = &marker.sectionNamed(QString());
        ListedText::Split split = ListedText::splitAtLastSpace(text);
        // Only a value of exactly "0" is unmatched; a line without a space gives an empty name and
        // is matched unless it reads "0".
        section->lines.append(Line { std::move(split.name), split.value != u"0"_s });
    }
    // Without lines there is nothing to write without a list name.
    marker.m_sections.removeIf(
        [](const Section &section) { return section.list.isEmpty() && section.lines.isEmpty(); });
    return marker;
}

QByteArray ProgressMarker::encode() const
{
    QByteArray bytes;
    for (const Section &section : m_sections) {
        if (!section.list.isEmpty())
            bytes += ';' + section.list.toUtf8() + "\r\n";
        for (const Line &line : section.lines)
            bytes += line.name.toUtf8() + (line.matched ? " 1\r\n" : " 0\r\n");
    }
    return bytes;
}

std::optional<ProgressMarker> ProgressMarker::read(const QString &folder)
{
    // A link by the marker's name was not written by us.
    RegularFile file(pathIn(folder), RegularFile::Links::Refuse);
    // The marker is held to the same size limit as an SFV list.
    const std::optional<QByteArray> bytes = file.readAll(SfvList::MaxSize);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

bool ProgressMarker::save(const QString &folder, QString *error) const
{
    const QString path = pathIn(folder);
    // ReplaceLink, because others fill the set's folder: a link at the marker's path is replaced,
    // not written through.
    if (!m_sections.isEmpty())
        return ReplaceFile(path, encode(), AtPath::ReplaceLink, error);
    QFile file(path);
    // A failed removal still succeeds when nothing is left at the path.
    if (file.remove() || !QFileInfo(path).exists())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// A list named twice keeps one record, and the lines that name no list
// stay first, where they are written without a name.
ProgressMarker::Section &ProgressMarker::sectionNamed(const QString &list)
{
    for (Section &section : m_sections) {
        if (section.list == list)
            return section;
    }
    // Prepending keeps the unnamed section first, so encode writes its lines before any ';' line,
    // where parse reads them back as unnamed.
    if (list.isEmpty()) {
        m_sections.prepend(Section {});
        return m_sections.first();
    }
    m_sections.append(Section { list, {} });
    return m_sections.last();
}

const ProgressMarker::Section *ProgressMarker::find(const QString &list) const
{
    for (const Section &section : m_sections) {
        if (section.list == list)
            return &section;
    }
    return nullptr;
}

std::optional<QList<int>> ProgressMarker::statusesFor(
    const QString &list, const QList<SfvList::Entry> &entries) const
{
    const Section *section = find(list);
    // Falling back to the unnamed section lets a marker written for a single list serve any list
    // whose names fit.
    if (!section)
        section = find(QString());
    // A list grown from 3 to 4 entries finds 3 lines here and gets nothing, so every file is read
    // again.
    if (!section || section->lines.size() != entries.size())
        return std::nullopt;
    QList<int> statuses;
    statuses.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (section->lines.at(i).name != entries.at(i).name)
            return std::nullopt;
        statuses.append(section->lines.at(i).matched ? 1 : 0);
    }
    return statuses;
}

void ProgressMarker::set(
    const QString &list, const QList<SfvList::Entry> &entries, const QList<int> &statuses)
{
    remove(list);
    Section section { list, {} };
    section.lines.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        section.lines.append(Line { entries.at(i).name, statuses.value(i) != 0 });
    m_sections.append(std::move(section));
}

void ProgressMarker::remove(const QString &list)
{
    m_sections.removeIf(
        [&list](const Section &section) { return section.list == list || section.list.isEmpty(); });
}

bool ProgressMarker::removeList(const QString &folder, const QString &list)
{
    std::optional<ProgressMarker> marker = read(folder);
    // Without a readable marker this succeeds only when nothing exists at the path; one that
    // exists but cannot be read fails.
    if (!marker)
        return !QFileInfo(pathIn(folder)).exists();
    marker->remove(list);
    // save deletes the file when no section remains.
    return marker->save(folder);
}

QList<int> ProgressMarker::fresh(qsizetype count)
{
    return QList<int>(count, 0);
}
