/*
 * Asks for an archive's password at the controlling terminal, one question at a time. It opens
 * /dev/tty itself, hides the sink's status line and puts the terminal into unechoed byte mode for
 * the length of the question. It then reads single bytes, polling every 100 ms so that an abort or
 * the timeout is noticed, and echoes one '*' per character. Enter gives the typed text; Ctrl-D,
 * Escape, a failed read, an abort or the timeout give nothing.
 */
#include "TerminalPasswordPrompt.h"

#include "TerminalLogSink.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int TickMs = 100;

void say(int fd, const QByteArray &text)
{
    [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), size_t(text.size()));
}

// Puts the terminal into character mode without echo, and back.
class QuietTerminal
{
public:
    explicit QuietTerminal(int fd)
        : m_fd(fd)
    {
        // When the descriptor is not a terminal, tcgetattr fails and the settings are neither
        // changed nor restored.
        m_active = ::tcgetattr(fd, &m_saved) == 0;
        if (!m_active)
            return;
        termios quiet = m_saved;
        // With ICANON off each byte arrives as it is typed, so Backspace and Enter are seen here;
        // VMIN 1 with VTIME 0 makes a read wait for one byte.
        quiet.c_lflag &= ~tcflag_t(ICANON | ECHO);
        quiet.c_cc[VMIN] = 1;
        quiet.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    ~QuietTerminal()
    {
        if (m_active)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    Q_DISABLE_COPY_MOVE(QuietTerminal)

private:
    int m_fd;
    termios m_saved = {};
    bool m_active = false;
};

} // namespace

TerminalPasswordPrompt::TerminalPasswordPrompt(TerminalLogSink &terminal)
    : m_terminal(terminal)
{ }

std::optional<QString> TerminalPasswordPrompt::askPassword(
    const QString &archive, const std::atomic<bool> &abort)
{
    const std::lock_guard lock(m_lock);
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    std::optional<QString> answer;
    m_terminal.holdStatusLine(true);
    {
        const QuietTerminal quiet(fd);
        say(fd,
            "\r\x1b[KPlease enter password for archive: " + archive.toUtf8() + " ("
                + QByteArray::number(TimeoutSeconds) + " s): ");
        QByteArray typed;
        const QDeadlineTimer deadline(TimeoutSeconds * 1000);
        // An empty Enter still gives an empty password, which is not the same as nothing.
        while (!abort.load() && !deadline.hasExpired()) {
            pollfd ready = { fd, POLLIN, 0 };
            if (::poll(&ready, 1, TickMs) <= 0)
                continue;
            char c = 0;
            if (::read(fd, &c, 1) != 1)
                break;
            if (c == '\n' || c == '\r') {
                answer = QString::fromUtf8(typed);
                break;
            }
            if (c == 0x7f || c == '\b') {
                if (!typed.isEmpty()) {
                    // Drop a whole UTF-8 character, not just its last byte.
                    do
                        typed.chop(1);
                    while (!typed.isEmpty() && (typed.back() & 0xC0) == 0x80);
                    say(fd, "\b \b");
                }
                continue;
            }
            if (c == 0x04 || c == 0x1b) // Ctrl-D or Escape: cancel
                break;
            typed += c;
            // Only a single or lead UTF-8 byte prints a star, so a two-byte character such as é
            // shows one '*' and Backspace removes both of its bytes.
            if ((c & 0xC0) != 0x80)
                say(fd, "*");
        }
        say(fd, "\r\n");
    }
    m_terminal.holdStatusLine(false);
    ::close(fd);
    return answer;
}
