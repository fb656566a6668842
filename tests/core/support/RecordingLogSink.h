#pragma once

// A log that keeps its entries for a test to look at.

#include "common/LogFile.h"
#include "common/LogSink.h"

#include <QList>
#include <QStringList>

#include <mutex>

// Every entry as "prefix|text|r,g,b" (text without its CR LF).
class RecordingLogSink final : public LogSink
{
public:
    RecordingLogSink()
        : LogSink(m_file)
    { }
    // Writes through to a log file the test set up.
    explicit RecordingLogSink(LogFile &file)
        : LogSink(file)
    { }

    QStringList entries() const
    {
        const std::lock_guard lock(m_mutex);
        return m_entries;
    }
    // The texts of the error entries only.
    QStringList errors() const
    {
        QStringList result;
        for (const QString &entry : entries()) {
            if (entry.startsWith(QStringLiteral("*Error*: |")))
                result << entry.section(u'|', 1, 1);
        }
        return result;
    }
    // Every entry whole, as a front end gets it.
    QList<LogEntry> shown() const
    {
        const std::lock_guard lock(m_mutex);
        return m_shown;
    }

protected:
    void showEntry(const LogEntry &entry) override
    {
        QString text = entry.text;
        text.chop(2);
        const std::lock_guard lock(m_mutex);
        m_shown << entry;
        m_entries << entry.prefix + u'|' + text + u'|'
                + QStringLiteral("%1,%2,%3")
                      .arg(entry.textColour.red)
                      .arg(entry.textColour.green)
                      .arg(entry.textColour.blue);
    }

private:
    LogFile m_file;
    mutable std::mutex m_mutex;
    QStringList m_entries;
    QList<LogEntry> m_shown;
};
