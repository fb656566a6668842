/*
 * Records a short crash report when the process receives a fatal signal. Install() does all the
 * work that needs allocation ahead of time: it builds the report path and subject line into fixed
 * buffers, loads the unwinder, and sets up an alternate stack. During a crash, onCrash() therefore
 * uses only system calls on those prepared buffers. It then restores the default action and raises
 * the signal again, so the process still ends as the signal dictates.
 */
#include "platform/CrashHandler.h"

#include <QDir>

#include <array>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Everything the handler needs is prepared here: it may not allocate.
char reportPath[4096];
char subjectLine[512];

constexpr std::array crashSignals = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };

const char *signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "unknown signal";
    }
}

void writeText(int fd, const char *text)
{
    [[maybe_unused]] const ssize_t written = ::write(fd, text, std::strlen(text));
}

void onCrash(int signalNumber)
{
    // Only open, write, backtrace_symbols_fd and close are used here; no Qt calls or allocation
    // happen inside the handler. If the file cannot be opened, the report is skipped but the
    // signal is still re-raised.
    const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, subjectLine);
        writeText(fd, "\nSignal: ");
        writeText(fd, signalName(signalNumber));
        writeText(fd, "\nBacktrace:\n");
        void *frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

void copyText(char *target, size_t size, const QByteArray &text)
{
    // Truncates so a terminator always fits. For example, a 5000-byte path copied into the
    // 4096-byte buffer keeps its first 4095 bytes plus '\0'.
    const size_t length = std::min(size - 1, size_t(text.size()));
    std::memcpy(target, text.constData(), length);
    target[length] = '\0';
}

} // namespace

namespace CrashHandler {

void Install(const QString &folder, const QString &subject)
{
    QDir().mkpath(folder);
    copyText(reportPath, sizeof reportPath,
        QFile::encodeName(folder + u"/crash-" + QString::number(::getpid()) + u".txt"));
    copyText(subjectLine, sizeof subjectLine, subject.toUtf8());

    // The first backtrace() loads its unwinder, which must not happen in the handler.
    void *frame[1];
    ::backtrace(frame, 1);

    // A handler on its own stack still runs when the stack has overflowed.
    static std::array<char, 64 * 1024> alternateStack;
    // The 64 KiB static buffer lives for the whole process, since the kernel keeps using it after
    // Install() returns.
    stack_t stack = {};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    // With SA_RESETHAND, a second fault inside the handler takes the default action instead of
    // entering onCrash again. SA_ONSTACK selects the alternate stack.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int signalNumber : crashSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace CrashHandler
