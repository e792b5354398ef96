#ifndef LUMIVAR_STROKE_SOGSTHICKNESS_H
#define LUMIVAR_STROKE_SOGSTHICKNESS_H

#include <Lumivar/stroke/SoGSDataFloat.h>

// Band half-width of each vertex in pixel space; -1.0 at separators.
class SoGSThickness : public SoGSDataFloat {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSThickness *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  // Linear in pixel distance between the previous and the next kept vertex
  // (the previous value when they project to one point or there is no next
  // kept vertex in the polyline).
  virtual void interpolateValue(SoStroke *stroke, const int32_t &position,
                                const int32_t *newIndices, const int32_t *indexMap,
                                SoMFFloat &target);
};

#endif // LUMIVAR_STROKE_SOGSTHICKNESS_H
