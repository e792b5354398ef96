#ifndef LUMIVAR_STROKE_SOGSDASHED_H
#define LUMIVAR_STROKE_SOGSDASHED_H

#include <Lumivar/stroke/SoGSDataInt.h>

// Dash number of each vertex; -1 at separators.
class SoGSDashed : public SoGSDataInt {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSDashed *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  SoGSDashed(void);

  // The first value written (the number of dashes, 0 counting as 1) latches
  // dashPeriod; stores -1 for -1, else position modulo dashPeriod. Negative
  // values (separators) do not latch the period.
  virtual void set1Value(const int32_t &position, const int32_t &value);
  virtual void clearValues(void);
  // Once a pass inserted a vertex, kept positions are renumbered.
  virtual void copyValue(SoMFInt32 &target, const int32_t &position, const int32_t &value);
  // position modulo dashPeriod; from then on kept positions are renumbered.
  virtual void interpolateValue(SoStroke *stroke, const int32_t &position,
                                const int32_t *newIndices, const int32_t *indexMap,
                                SoMFInt32 &target);
  // Every vertex whose dash number equals `value` (the last vertex of a
  // polyline is never tested) yields a two-vertex polyline to its successor.
  virtual void filterStroke(SoStroke *stroke, const int32_t &operation, int32_t value);

  int32_t dashPeriod;
  bool insertedSeen;
  bool periodSet;
};

#endif // LUMIVAR_STROKE_SOGSDASHED_H
