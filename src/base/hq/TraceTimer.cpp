/*
 * Prints scope entry and exit lines to stdout, indented by the shared counter traceDepthHQ.
 */
#include <Lumivar/hq/TraceTimer.h>

#include <Lumivar/hq/HqServices.h>

#include <cstdio>

TraceTimer::TraceTimer(const char *name) : startTime_(hqTimeMs()), name_(name ? name : "")
{
  printIndent();
  printf("+%s\n", name_);
  fflush(stdout);
  ++traceDepthHQ;
}

TraceTimer::~TraceTimer()
{
  // Lowered first so the exit line matches its entry line's indent.
  --traceDepthHQ;
  printIndent();
  printf("-%s: %.2fms\n", name_, hqTimeMs() - startTime_);
  fflush(stdout);
}

void TraceTimer::printIndent()
{
  for (int i = 0; i < traceDepthHQ; ++i)
    printf("\t");
}
