/*
 * Draws one progress line: start() turns each step into groups x marksPerReport progress units, so
 * a mark falls every `steps` units; step() prints a dot or a percentage for each mark crossed;
 * finish() adds the elapsed time. Each of them also calls the optional progress hook.
 */
#include <Lumivar/hq/ProgressMeter.h>

#include <Lumivar/hq/HqServices.h>

#include <cstdio>

void ProgressMeter::start(const char *name, int steps, int groups, int marksPerReport)
{
  startTime_ = hqTimeMs();
  stepSize_ = int64_t(groups) * marksPerReport;
  total_ = int64_t(steps) * stepSize_;
  markCounter_ = 0;
  marksPerReport_ = marksPerReport;
  progress_ = 0;
  nextMark_ = steps;
  markInterval_ = steps;
  printf("%s: 0", name ? name : "");
  fflush(stdout);
  if (progressHookHQ)
    progressHookHQ(progressHookDataHQ, int(total_), 0);
}

void ProgressMeter::step()
{
  // Zero steps, groups or marks: nothing to measure (and no endless loop on
  // a mark interval of 0).
  if (!(total_ > 0) || !(markInterval_ > 0) || !(stepSize_ > 0))
    return;
  progress_ += stepSize_;
  bool printed = false;
  // Example steps 100, groups 4, marksPerReport 4: each step adds 16, a mark falls every 100 of
  // 1600 units, and the 4th mark prints 400 * 100 / 1600 = 25.
  while (progress_ >= nextMark_) {
    if (++markCounter_ == marksPerReport_) {
      markCounter_ = 0;
      printf("%i", int(progress_ * 100 / total_));
    } else {
      printf(".");
    }
    printed = true;
    nextMark_ += markInterval_;
  }
  if (printed)
    fflush(stdout);
  if (progressHookHQ)
    progressHookHQ(progressHookDataHQ, int(progress_), 1);
}

void ProgressMeter::finish()
{
  printf(", %.2fms\n", hqTimeMs() - startTime_);
  fflush(stdout);
  if (progressHookHQ)
    progressHookHQ(progressHookDataHQ, 0, 2);
}
