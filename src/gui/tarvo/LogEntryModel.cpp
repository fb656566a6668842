/*
 * Holds the log pane's entries in a deque, never more than its capacity, and serves each entry as
 * role data for the delegate and as plain text. append removes the oldest rows with their remove
 * signals first, and then inserts the new batch at the end with insert signals. Before they are
 * stored, new entries share their stamp and prefix strings with earlier entries.
 */
#include "LogEntryModel.h"

#include "common/PrintableText.h"

#include <QColor>

#include <algorithm>

namespace {

QColor toColor(LogColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

// The text run without the line end every entry carries; a control
// character from an archive name is shown as '?'.
QString shownText(const QString &text)
{
    // Only a trailing CRLF is dropped; a lone "\n" stays in the text.
    QStringView view = text;
    if (view.endsWith(u"\r\n"))
        view.chop(2);
    return PrintableText(view);
}

} // namespace

// The capacity is at least 1, so a zero or negative capacity still keeps the newest entry.
LogEntryModel::LogEntryModel(int capacity, QObject *parent)
    : QAbstractListModel(parent)
    , m_capacity(std::max(1, capacity))
{ }

int LogEntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LogEntryModel::data(const QModelIndex &index, int role) const
{
    // An index that is out of range, or that belongs to another model, yields an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LogEntry &entry = m_entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: {
        // The whole line for display, tool tip and screen readers. A centred line is trimmed, so
        // its padding does not show.
        const QString text = entry.stamp + entry.prefix + shownText(entry.text);
        return entry.centred ? text.trimmed() : text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            entry.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case StampRole:
        return entry.stamp;
    case PrefixRole:
        return entry.prefix;
    case PrefixColourRole:
        return toColor(entry.prefixColour);
    case TextRole:
        return shownText(entry.text);
    case TextColourRole:
        return toColor(entry.textColour);
    case UnderlineRole:
        return entry.underline;
    case BoldRole:
        return entry.bold;
    case CentredRole:
        return entry.centred;
    default:
        return {};
    }
}

void LogEntryModel::append(QList<LogEntry> entries)
{
    // Of a batch larger than the whole capacity only its newest entries stay.
    const qsizetype skipped = std::max<qsizetype>(0, entries.size() - m_capacity);
    const qsizetype added = entries.size() - skipped;
    if (added == 0)
        return;

    // Example: with 90 entries held, 20 added and capacity 100, overflow is 10. Rows 0 to 9 go
    // first, then the new entries become rows 80 to 99.
    const qsizetype overflow = qsizetype(m_entries.size()) + added - m_capacity;
    if (overflow > 0) {
        beginRemoveRows({}, 0, int(overflow - 1));
        m_entries.erase(m_entries.begin(), m_entries.begin() + overflow);
        endRemoveRows();
    }
    for (qsizetype n = skipped; n < entries.size(); ++n)
        shareTexts(entries[n]);
    // first is taken after the removal, so the new rows start at the shortened end.
    const int first = int(m_entries.size());
    beginInsertRows({}, first, first + int(added) - 1);
    m_entries.insert(m_entries.end(), std::make_move_iterator(entries.begin() + skipped),
        std::make_move_iterator(entries.end()));
    endInsertRows();
}

void LogEntryModel::shareTexts(LogEntry &entry)
{
    // The stamp is compared only with the previous entry's stamp, so equal stamps that are not
    // adjacent keep separate copies. Assigning the equal stored string makes the entry share it.
    if (entry.stamp == m_lastStamp)
        entry.stamp = m_lastStamp;
    else
        m_lastStamp = entry.stamp;
    // Every distinct prefix is kept and searched one by one; the list is never cleared.
    const auto known = std::find(m_prefixes.cbegin(), m_prefixes.cend(), entry.prefix);
    if (known != m_prefixes.cend())
        entry.prefix = *known;
    else
        m_prefixes.append(entry.prefix);
}
