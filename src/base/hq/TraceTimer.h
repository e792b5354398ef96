#ifndef LUMIVAR_HQ_TRACETIMER_H
#define LUMIVAR_HQ_TRACETIMER_H

// A scoped timer: prints "+<name>" when constructed and "-<name>: <ms>ms"
// when destroyed, both indented by one tab per enclosing live TraceTimer.
class TraceTimer {
public:
  explicit TraceTimer(const char *name);
  ~TraceTimer();
  TraceTimer(const TraceTimer &) = delete;
  TraceTimer &operator=(const TraceTimer &) = delete;

  // One tab per level of traceDepthHQ.
  static void printIndent();

private:
  double startTime_;
  const char *name_;
};

#endif // LUMIVAR_HQ_TRACETIMER_H
