#pragma once

// A user who never answers a password question: the job waits at it, and so
// keeps extracting, until it is aborted.

#include "extract/PasswordProvider.h"

#include <atomic>
#include <chrono>
#include <thread>

class SilentPasswordProvider final : public PasswordProvider
{
public:
    std::optional<QString> askPassword(const QString &, const std::atomic<bool> &abort) override
    {
        asked = true;
        while (!abort.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::nullopt;
    }

    std::atomic<bool> asked = false;
};
