#pragma once

#include "watch/SfvList.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The file in a set's folder that remembers, line for line with the SFV
// list, which files matched already, so a later pass reads only the rest.
// Lines are "name status"; every status other than "0" counts as matched.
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

    ProgressMarker() = delete;

    static QString pathIn(const QString &folder);

    static QList<Line> parse(QByteArrayView bytes);
    // One "name status" line with CR LF per entry; statuses aligned with entries.
    static QByteArray encode(const QList<SfvList::Entry> &entries, const QList<int> &statuses);

    // Nothing when there is no marker that can be opened.
    static std::optional<QList<Line>> read(const QString &folder);
    // Replaces the marker as a whole; false, with the reason in error, when
    // it cannot.
    static bool write(const QString &folder, const QList<SfvList::Entry> &entries,
        const QList<int> &statuses, QString *error = nullptr);
    static bool remove(const QString &folder);

    // Nothing matched yet.
    static QList<int> fresh(qsizetype count);
    // The statuses (0 or 1) for entries, one per entry. Several lists in one
    // folder share the marker, so a marker written for another list (other
    // line count, or another name at any line) starts this one afresh.
    static QList<int> statusesFor(const QList<SfvList::Entry> &entries, const QList<Line> &marker);
};
