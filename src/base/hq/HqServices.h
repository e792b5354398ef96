#ifndef LUMIVAR_HQ_HQSERVICES_H
#define LUMIVAR_HQ_HQSERVICES_H

// Process-wide services of the HQ pipeline: change stamps, the millisecond
// clock and the optional progress hook. Single-threaded, like traversals.

// Stores the process-wide counter's value in `stamp`, then advances the
// counter: two calls never give the same value (until it wraps). Owners of
// HQ data renew their stamp when the data changes; consumers recompute when
// the stamp they see differs from the one they stored.
void nextStampHQ(int &stamp);

// Milliseconds of a monotonic clock (std::chrono::steady_clock), with an
// arbitrary origin: only differences mean anything.
double hqTimeMs();

// Called, when set, by ProgressMeter: (user data, total, 0) at start,
// (user data, progress, 1) after each step, (user data, 0, 2) at finish.
// Nothing in the library sets it.
typedef void ProgressHookHQ(void *userData, int value, int phase);
extern ProgressHookHQ *progressHookHQ;
extern void *progressHookDataHQ;

// Nesting depth of the live TraceTimers (the indent of their lines).
extern int traceDepthHQ;

#endif // LUMIVAR_HQ_HQSERVICES_H
