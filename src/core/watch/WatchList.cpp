/*
 * Keeps the watched folders as a plain list edited in place; entries keep their positions, except
 * that remove shifts every later one down by one.
 */
#include "watch/WatchList.h"

void WatchList::add(const QString &source, const QString &destination)
{
    m_entries.append(WatchEntry { 1, source, destination });
}

bool WatchList::remove(qsizetype index)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    m_entries.removeAt(index);
    return true;
}

bool WatchList::setInclude(qsizetype index, int include)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    m_entries[index].include = include;
    return true;
}
