#ifndef LUMIVAR_STROKE_SOGSNORMAL_H
#define LUMIVAR_STROKE_SOGSNORMAL_H

#include <Lumivar/stroke/SoGSDataVec3f.h>

// Surface normal of each vertex; (-1, -1, -1) at separators.
class SoGSNormal : public SoGSDataVec3f {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSNormal *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  // The normalised mean of the previous value and the next kept vertex's
  // (the previous value, normalised, without a next kept vertex).
  virtual void interpolateValue(SoStroke *stroke, const int32_t &position,
                                const int32_t *newIndices, const int32_t *indexMap,
                                SoMFVec3f &target);
};

#endif // LUMIVAR_STROKE_SOGSNORMAL_H
