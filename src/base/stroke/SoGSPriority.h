#ifndef LUMIVAR_STROKE_SOGSPRIORITY_H
#define LUMIVAR_STROKE_SOGSPRIORITY_H

#include <Lumivar/stroke/SoGSDataInt.h>

// Priority of each vertex: 1 must stay, 0 may go; -1 at separators.
// Kept in step by SoStroke::addIndex.
class SoGSPriority : public SoGSDataInt {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSPriority *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  // An inserted vertex gets priority 0.
  virtual void interpolateValue(SoStroke *stroke, const int32_t &position,
                                const int32_t *newIndices, const int32_t *indexMap,
                                SoMFInt32 &target);
};

#endif // LUMIVAR_STROKE_SOGSPRIORITY_H
