#pragma once

#include <QString>

#include <atomic>
#include <optional>

// How a front end asks the user for an archive's password: a dialog, or a
// prompt at the terminal. Called on the job's thread.
class PasswordProvider
{
public:
    virtual ~PasswordProvider() = default;

    // The typed password, or nothing when the user cancelled, the question
    // timed out, or nobody can be asked. Returns soon after abort is set.
    virtual std::optional<QString> askPassword(
        const QString &archive, const std::atomic<bool> &abort)
        = 0;
};
