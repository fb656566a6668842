#pragma once

#include <sys/types.h>

// Thread priorities as nice values of single threads (Linux schedules
// threads as tasks of their own).
namespace ThreadPriority {

// Below normal: the priority of scans and watch passes.
inline constexpr int BelowNormal = 5;

// The calling thread's id as the scheduler knows it.
pid_t CurrentThreadId();

// Sets the nice value of one thread. A raise above normal needs privileges;
// a refused change leaves the thread as it was.
void SetNiceValue(pid_t threadId, int niceValue);

} // namespace ThreadPriority
