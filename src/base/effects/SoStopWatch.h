#ifndef LUMIVAR_EFFECTS_SOSTOPWATCH_H
#define LUMIVAR_EFFECTS_SOSTOPWATCH_H

#include <Lumivar/effects/SbAverageRing.h>

#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSubNode.h>

namespace lmv {

// A group that measures how long the GL rendering of its children takes
// and writes `label`, a blank and the running average over the last
// `averageNumber` frames (milliseconds, truncated to 1/`factor` ms) to
// standard output each frame, without a line end. Counts below 1 count
// as 1, counts above SbAverageRing::kMaxSize as that (with one line on the
// error stream). Registered as "SoStopWatch".
class SoStopWatch : public SoGroup {
  typedef SoGroup inherited;
  SO_NODE_HEADER(SoStopWatch);

public:
  static void initClass(void);
  SoStopWatch(void);

  SoSFInt32 averageNumber;
  SoSFInt32 factor;
  SoSFString label;

  virtual void GLRender(SoGLRenderAction *action);

  // The monotonic clock in milliseconds, truncated to 1/factor ms (a
  // factor below 1 counts as 1). Only differences are meaningful.
  static double getTimeMs(int factor);

protected:
  virtual ~SoStopWatch();

  void startTiming(void);
  void stopTiming(void);

private:
  SbAverageRing samples;
  int factorInUse = 1;
  int reportedAverageNumber = 0; // the last too-large count reported
  double startTime = 0.0;
  double stopTime = 0.0;
};

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SOSTOPWATCH_H
