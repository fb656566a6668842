/*
 * Writes log entries to a stream, one line each, and keeps a progress line under them when the
 * stream is a terminal. Each entry and each status change erases the status line, writes, redraws
 * it and flushes, all under one mutex, so lines from several threads never interleave with it.
 * Holding hides the status line while a prompt owns the terminal. appendRun wraps each non-empty
 * run of stamp, prefix or text in its own colour and style codes and ends it with a reset, so one
 * run's style never leaks into the next.
 */
#include "TerminalLogSink.h"

#include "common/PrintableText.h"

#include <QByteArray>

#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void appendRun(
    QByteArray &line, QStringView text, LogColour colour, bool underline, bool bold, bool colours)
{
    if (text.isEmpty())
        return;
    if (!colours) {
        line += text.toUtf8();
        return;
    }
    // Black is the pane's ordinary text colour; on a dark terminal it would be
    // unreadable, so it becomes the terminal's own foreground.
    if (colour != LogColours::Black)
        line += QByteArray("\x1b[38;2;") + QByteArray::number(colour.red) + ';'
            + QByteArray::number(colour.green) + ';' + QByteArray::number(colour.blue) + 'm';
    if (underline)
        line += "\x1b[4m";
    if (bold)
        line += "\x1b[1m";
    line += text.toUtf8();
    line += "\x1b[0m";
}

} // namespace

// m_colours may read m_terminal because m_terminal is declared, and so initialised, first; Auto
// follows isatty, and a null stream counts as no terminal.
TerminalLogSink::TerminalLogSink(LogFile &file, std::FILE *out, Colours colours)
    : LogSink(file)
    , m_out(out)
    , m_terminal(out && isatty(fileno(out)) == 1)
    , m_colours(colours == Colours::On || (colours == Colours::Auto && m_terminal))
{ }

void TerminalLogSink::setStatusLine(const QString &line)
{
    if (!m_terminal)
        return;
    // A line wider than the terminal would wrap and leave its start behind.
    QString shown = PrintableText(line);
    winsize size = {};
    // ws_col is the terminal's width in columns, and one column is kept free so the cursor does
    // not wrap: at 80 columns at most 79 characters show. A failed ioctl, or a width of 0 or 1,
    // leaves the line whole.
    if (::ioctl(fileno(m_out), TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        shown.truncate(size.ws_col - 1);
    const std::lock_guard lock(m_lock);
    eraseStatusLine();
    m_statusLine = shown.toUtf8();
    drawStatusLine();
    std::fflush(m_out);
}

void TerminalLogSink::holdStatusLine(bool hold)
{
    if (!m_terminal)
        return;
    const std::lock_guard lock(m_lock);
    // Erasing must come before m_statusHeld turns true, because eraseStatusLine does nothing while
    // the line is held.
    if (hold)
        eraseStatusLine();
    m_statusHeld = hold;
    if (!hold)
        drawStatusLine();
    std::fflush(m_out);
}

void TerminalLogSink::eraseStatusLine()
{
    // "\r\x1b[K" goes back to column one and clears to the end of the line, so the next write
    // starts where the status line stood.
    if (!m_statusHeld && !m_statusLine.isEmpty())
        std::fputs("\r\x1b[K", m_out);
}

void TerminalLogSink::drawStatusLine()
{
    if (!m_statusHeld && !m_statusLine.isEmpty())
        std::fwrite(m_statusLine.constData(), 1, size_t(m_statusLine.size()), m_out);
}

void TerminalLogSink::showEntry(const LogEntry &entry)
{
    QStringView text = entry.text;
    if (text.endsWith(u"\r\n"))
        text.chop(2);

    QByteArray line;
    appendRun(line, entry.stamp, LogColours::Stamp, false, false, m_colours);
    appendRun(line, entry.prefix, entry.prefixColour, false, false, m_colours);
    appendRun(line, PrintableText(text), entry.textColour, entry.underline, entry.bold, m_colours);
    line += '\n';

    // One write per entry under the lock keeps entries from several threads whole.
    const std::lock_guard lock(m_lock);
    // A null stream is checked only here; the line is still built first, and nothing is written
    // for it.
    if (!m_out)
        return;
    eraseStatusLine();
    std::fwrite(line.constData(), 1, size_t(line.size()), m_out);
    drawStatusLine();
    std::fflush(m_out);
}
