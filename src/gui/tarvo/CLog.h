#pragma once

#include "common/LogSink.h"

#include <QListView>

class LogEntryBatcher;
class LogEntryModel;
class LogFile;

// The log pane: the run's log entries with their time stamps and colours,
// newest at the bottom; the newest 100,000 stay (the log file keeps the
// rest). Any thread may log to it, as long as the pane outlives it; entries
// reach the view in batches, so a flood from the workers never freezes the
// window. Rows can be selected and copied as plain text.
class CLog final : public QListView, public LogSink
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLog)

public:
    explicit CLog(LogFile &file, QWidget *parent = nullptr);
    ~CLog() override;

    LogEntryModel &entries() const { return *m_model; }

    // The selected rows' plain text to the clipboard, one line each.
    void copySelection() const;

protected:
    void showEntry(const LogEntry &entry) override;

private:
    void addBatch(QList<LogEntry> batch);

    LogEntryModel *m_model;
    LogEntryBatcher *m_batcher;
};
