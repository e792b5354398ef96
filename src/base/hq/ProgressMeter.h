#ifndef LUMIVAR_HQ_PROGRESSMETER_H
#define LUMIVAR_HQ_PROGRESSMETER_H

#include <cstdint>

// The progress line of a long HQ computation on standard output:
//   "<name>: 0...25...50...75...100, 12.34ms"
// start(name, steps, groups, marksPerReport) announces `steps` calls of
// step(); the line gets groups x marksPerReport marks, a percentage at every
// marksPerReport-th mark and a dot otherwise. The percentage is computed
// from the progress reached. With steps, groups or marksPerReport 0 the
// steps print nothing. Arithmetic is 64-bit, so large models cannot
// overflow it.
class ProgressMeter {
public:
  void start(const char *name, int steps, int groups, int marksPerReport);
  void step();
  // Prints ", <elapsed>ms" and the line end.
  void finish();

private:
  double startTime_ = 0.0;
  int64_t stepSize_ = 0;
  int64_t total_ = 0;
  int markCounter_ = 0;
  int marksPerReport_ = 0;
  int64_t progress_ = 0;
  int64_t nextMark_ = 0;
  int64_t markInterval_ = 0;
};

#endif // LUMIVAR_HQ_PROGRESSMETER_H
