/*
 * Reads the calling thread's kernel id and sets the nice value of one such thread through
 * setpriority.
 */
#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadPriority {

pid_t CurrentThreadId()
{
    // The id comes from the gettid system call, which returns the thread's own id rather than the
    // process id.
    return pid_t(::syscall(SYS_gettid));
}

void SetNiceValue(pid_t threadId, int niceValue)
{
    ::setpriority(PRIO_PROCESS, id_t(threadId), niceValue);
}

} // namespace ThreadPriority
