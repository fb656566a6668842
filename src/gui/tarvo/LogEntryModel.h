#pragma once

#include "common/LogSink.h"

#include <QAbstractListModel>
#include <QList>

#include <deque>

// The log pane's entries, oldest first. It keeps at most a fixed number of
// entries: a long run must not let the window's memory grow without end, so
// the oldest go first (the log file keeps them).
class LogEntryModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogEntryModel)

public:
    static constexpr int DefaultCapacity = 100'000;

    enum Role : int {
        StampRole = Qt::UserRole, // the stamp run's text
        PrefixRole, // the prefix run's text
        PrefixColourRole, // QColor
        TextRole, // the text run, without its line end
        TextColourRole, // QColor
        UnderlineRole, // bool, the text run
        BoldRole, // bool, the text run
        CentredRole, // bool, the welcome line
    };

    explicit LogEntryModel(int capacity = DefaultCapacity, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    // Qt::DisplayRole is the whole entry as plain text, as it is copied.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int capacity() const { return m_capacity; }
    void append(QList<LogEntry> entries);

private:
    // Entries of one second share their stamp and entries of one kind their
    // prefix: one copy of each text instead of one per entry.
    void shareTexts(LogEntry &entry);

    std::deque<LogEntry> m_entries;
    QString m_lastStamp;
    QList<QString> m_prefixes;
    int m_capacity;
};
