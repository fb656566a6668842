#pragma once

#include "extract/PasswordProvider.h"

#include <mutex>

class TerminalLogSink;

// Asks for a password at the controlling terminal, masked, and gives up
// after 31 seconds as the password dialog does. Without a terminal nobody
// can be asked and it answers nothing at once.
class TerminalPasswordPrompt final : public PasswordProvider
{
public:
    static constexpr int TimeoutSeconds = 31;

    explicit TerminalPasswordPrompt(TerminalLogSink &terminal);

    std::optional<QString> askPassword(
        const QString &archive, const std::atomic<bool> &abort) override;

private:
    TerminalLogSink &m_terminal;
    std::mutex m_lock; // one question at a time
};
