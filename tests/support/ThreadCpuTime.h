#ifndef LUMIVAR_TESTS_THREAD_CPU_TIME_H
#define LUMIVAR_TESTS_THREAD_CPU_TIME_H

// Seconds of CPU time the calling thread has used. Growth checks compare
// these rather than wall-clock durations: what a piece of work costs the
// thread does not change when the machine holds the process off its cores.

#include <ctime>

namespace lvtest {

inline double threadCpuSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

} // namespace lvtest

#endif
