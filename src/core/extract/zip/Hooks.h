/*
 * Wraps the caller's Callbacks so layer code can call any of them unchecked. A missing checkpoint
 * means go on, a missing message is dropped, a missing service answers 0 (continue), and a missing
 * password callback gives no password.
 */
#pragma once

#include "extract/zip/ZipLayer.h"

#include <QString>

#include <optional>

namespace ZipLayer {

// The caller's callbacks; each may be left empty.
class Hooks
{
public:
    explicit Hooks(const Callbacks &callbacks)
        : m_callbacks(callbacks)
    { }
    bool proceed() const { return !m_callbacks.checkpoint || m_callbacks.checkpoint(); }
    void tell(const QString &line) const
    {
        if (m_callbacks.message)
            m_callbacks.message(line);
    }
    int service(const QString &path, quint64 size) const
    {
        return m_callbacks.service ? m_callbacks.service(path, size) : 0;
    }
    std::optional<QString> password(const QString &entryName) const
    {
        return m_callbacks.password ? m_callbacks.password(entryName) : std::nullopt;
    }

private:
    const Callbacks &m_callbacks;
};

} // namespace ZipLayer
