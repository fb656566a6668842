#pragma once

#include "common/LogSink.h"

#include <cstdio>
#include <mutex>

// The log as a terminal shows it: stamp, prefix and text on one line, in
// 24-bit ANSI colours when the output is a terminal, plain otherwise.
class TerminalLogSink final : public LogSink
{
public:
    enum class Colours { Auto, On, Off };

    explicit TerminalLogSink(
        LogFile &file, std::FILE *out = stdout, Colours colours = Colours::Auto);

    // True when the output is a terminal, where a status line can be kept.
    bool isTerminal() const { return m_terminal; }
    // The line kept below the entries (progress); empty removes it. Only
    // shown at a terminal. Entries are printed above it.
    void setStatusLine(const QString &line);
    // While a question is asked at the terminal the status line stays away.
    void holdStatusLine(bool hold);

protected:
    void showEntry(const LogEntry &entry) override;

private:
    std::mutex m_lock;
    void eraseStatusLine();
    void drawStatusLine();

    std::FILE *m_out;
    bool m_terminal;
    bool m_colours;
    QByteArray m_statusLine;
    bool m_statusHeld = false;
};
