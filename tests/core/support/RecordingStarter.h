#pragma once

// Records what would have been started, and the nice value of the thread
// that asked (the watch cycle starts programs from its own thread).

#include "watch/ProcessStarter.h"

#include <QList>
#include <QStringList>

#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

class RecordingStarter final : public ProcessStarter
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        const std::lock_guard lock(m_mutex);
        m_calls.append(QStringList { program } + arguments);
        m_nice.append(::getpriority(PRIO_PROCESS, id_t(::gettid())));
        return m_starts;
    }
    // Whether the program starts (is found and can run).
    void setStarts(bool starts)
    {
        const std::lock_guard lock(m_mutex);
        m_starts = starts;
    }
    // Each call as the program followed by its arguments.
    QList<QStringList> calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    QList<int> nice() const
    {
        const std::lock_guard lock(m_mutex);
        return m_nice;
    }

private:
    mutable std::mutex m_mutex;
    QList<QStringList> m_calls;
    QList<int> m_nice;
    bool m_starts = true;
};
