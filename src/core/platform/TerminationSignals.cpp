/*
 * Relays SIGINT and SIGTERM from the signal handler to the Qt event loop through a local socket
 * pair. The handler writes the signal number as one byte to one end. A QSocketNotifier on the
 * other end calls readPipe(), which emits terminationRequested for each byte. The ends live in
 * file-scope storage shared by the handler and every instance. The destructor restores the default
 * actions before closing the ends.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = { -1, -1 };

void onSignal(int signalNumber)
{
    // write may change errno; restoring it keeps the interrupted code's errno intact.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // Both ends are non-blocking, so the handler's write never blocks. If the buffer is full, the
    // byte is simply lost. When socketpair fails, no handler is installed and the signals keep
    // their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls interrupted by these signals instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    if (pipeEnds[0] >= 0) {
        delete m_notifier;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // Resetting to -1 marks the ends as closed.
        pipeEnds[0] = pipeEnds[1] = -1;
    }
}

void TerminationSignals::readPipe()
{
    char byte = 0;
    // The loop drains every queued byte until the non-blocking read fails, so signals that arrived
    // together each produce one emission.
    while (::read(pipeEnds[1], &byte, 1) == 1)
        Q_EMIT terminationRequested(int(byte));
}

void TerminationSignals::IgnoreClosedOutput()
{
    std::signal(SIGPIPE, SIG_IGN);
}
