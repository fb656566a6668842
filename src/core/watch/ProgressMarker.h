#pragma once

#include "watch/SfvList.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The file in a set's folder that remembers, per SFV list and line for line
// with it, which files matched already, so a later pass reads only the
// rest. Each list's lines follow a line ";" + the list's file name (no
// entry name starts with ';', which makes it a comment in the list); a
// line is "name status", and every status other than "0" counts as
// matched. Lines before the first list name were written when a folder's
// marker served one list only: any list whose names they fit takes them.
class ProgressMarker final
{
public:
    static inline const QString FileName = QStringLiteral("#####Velmo#####");

    struct Line
    {
        QString name;
        bool matched = false;

        friend bool operator==(const Line &, const Line &) = default;
    };

    struct Section
    {
        QString list; // empty: lines of a marker that named no list
        QList<Line> lines;

        friend bool operator==(const Section &, const Section &) = default;
    };

    static QString pathIn(const QString &folder);

    static ProgressMarker parse(QByteArrayView bytes);
    QByteArray encode() const;

    // Nothing when there is no marker that can be opened.
    static std::optional<ProgressMarker> read(const QString &folder);
    // Replaces the folder's marker as a whole, or deletes it when no list is
    // left; false, with the reason in error, when it cannot.
    bool save(const QString &folder, QString *error = nullptr) const;

    // The statuses (0 or 1) kept for the list named list, one per entry.
    // Nothing when none fit: a record for another version of the list
    // (other line count, or another name at any line) does not count.
    std::optional<QList<int>> statusesFor(
        const QString &list, const QList<SfvList::Entry> &entries) const;
    // Keeps statuses (aligned with entries) as the record of list. Lines
    // that named no list are dropped: the list they fit has had its turn or
    // reads its files once more.
    void set(const QString &list, const QList<SfvList::Entry> &entries, const QList<int> &statuses);
    // Forgets list, and the lines that named no list.
    void remove(const QString &list);

    const QList<Section> &sections() const { return m_sections; }

    // Forgets list in the folder's marker, keeping the other lists' records.
    static bool removeList(const QString &folder, const QString &list);

    // Nothing matched yet.
    static QList<int> fresh(qsizetype count);

private:
    Section &sectionNamed(const QString &list);
    const Section *find(const QString &list) const;

    QList<Section> m_sections;
};
