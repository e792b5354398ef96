#ifndef LUMIVAR_EFFECTS_SOPOSITIONINTERPOLATOR_H
#define LUMIVAR_EFFECTS_SOPOSITIONINTERPOLATOR_H

#include <Inventor/engines/SoEngine.h>
#include <Inventor/engines/SoSubEngine.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/fields/SoSFVec3f.h>

// Blends vectors between key values over a repeating cycle: the phase of
// `time` within `cycleInterval` seconds is located in `key` (ascending
// phases in [0, 1)) and the two key values around it are blended linearly.
// Key and value lists of different or zero length write no output.
class SoPositionInterpolator : public SoEngine {
  typedef SoEngine inherited;
  SO_ENGINE_HEADER(SoPositionInterpolator);

public:
  static void initClass(void);
  SoPositionInterpolator(void);

  SoSFTime time;
  SoSFFloat cycleInterval;
  SoMFFloat key;
  SoMFVec3f keyValue;

  SoEngineOutput vector;  // (SoSFVec3f)

  // The blended value at a phase. Precondition: `key` and `keyValue` hold
  // the same number (at least 1) of entries.
  SbVec3f interpolate(float phase) const;

protected:
  virtual ~SoPositionInterpolator();

private:
  virtual void evaluate(void);
};

#endif // LUMIVAR_EFFECTS_SOPOSITIONINTERPOLATOR_H
