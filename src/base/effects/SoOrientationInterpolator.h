#ifndef LUMIVAR_EFFECTS_SOORIENTATIONINTERPOLATOR_H
#define LUMIVAR_EFFECTS_SOORIENTATIONINTERPOLATOR_H

#include <Inventor/engines/SoEngine.h>
#include <Inventor/engines/SoSubEngine.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFTime.h>

// Blends rotations between key values over a repeating cycle, like
// SoPositionInterpolator, with spherical interpolation on the shorter arc.
// Key and value lists of different or zero length write no output.
class SoOrientationInterpolator : public SoEngine {
  typedef SoEngine inherited;
  SO_ENGINE_HEADER(SoOrientationInterpolator);

public:
  static void initClass(void);
  SoOrientationInterpolator(void);

  SoSFTime time;
  SoSFFloat cycleInterval;
  SoMFFloat key;
  SoMFRotation keyValue;

  SoEngineOutput orientation;  // (SoSFRotation)

  // The blended rotation at a phase. Precondition: `key` and `keyValue`
  // hold the same number (at least 1) of entries.
  SbRotation interpolate(float phase) const;

protected:
  virtual ~SoOrientationInterpolator();

private:
  virtual void evaluate(void);
};

#endif // LUMIVAR_EFFECTS_SOORIENTATIONINTERPOLATOR_H
