#ifndef LUMIVAR_STROKE_SOGSORIENTATION_H
#define LUMIVAR_STROKE_SOGSORIENTATION_H

#include <Lumivar/stroke/SoGSDataVec2f.h>

// 2-D direction of each vertex in pixel space; (-1, -1) at separators.
class SoGSOrientation : public SoGSDataVec2f {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSOrientation *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  // The sum of the unit pixel directions previous -> inserted and
  // inserted -> next kept vertex (only the first without a next kept vertex
  // in the polyline); not normalised.
  virtual void interpolateValue(SoStroke *stroke, const int32_t &position,
                                const int32_t *newIndices, const int32_t *indexMap,
                                SoMFVec2f &target);
};

#endif // LUMIVAR_STROKE_SOGSORIENTATION_H
