#pragma once

#include "watch/WatchEntry.h"

#include <QList>

// The watched folders in the user's order. A plain value: a pass works on
// its own copy, so editing the list meanwhile cannot pull anything away.
class WatchList final
{
public:
    const QList<WatchEntry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const WatchEntry &at(qsizetype index) const { return m_entries.at(index); }

    // Keeps the flag as it stands, for entries read back from disk.
    void append(const WatchEntry &entry) { m_entries.append(entry); }
    // A new entry is watched.
    void add(const QString &source, const QString &destination);
    // Both return false, changing nothing, for an index out of range.
    bool remove(qsizetype index);
    bool setInclude(qsizetype index, int include);

    friend bool operator==(const WatchList &, const WatchList &) = default;

private:
    QList<WatchEntry> m_entries;
};
