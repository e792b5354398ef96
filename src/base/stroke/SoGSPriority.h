#ifndef LUMIVAR_STROKE_SOGSPRIORITY_H
#define LUMIVAR_STROKE_SOGSPRIORITY_H

#include <Lumivar/stroke/SoGSDataInt.h>

// Priority of each vertex: 1 must stay, 0 may go; -1 at separators.
// Follows every pass like the other attributes, except that a priority
// given to SoStroke::addIndex wins over the source's value.
class SoGSPriority : public SoGSDataInt {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSPriority *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  // Rebuilds the values for the written list: the priority given with the
  // entry (SoStroke::writtenPriorities) when there is one; else the value of
  // its source; an entry without source gets -1 as a separator and 0 as a
  // vertex. A priority attribute that holds no values stays empty unless
  // the pass gave priorities.
  virtual void remapValues(SoStroke *stroke);
  // An inserted vertex gets priority 0.
  virtual void interpolateValue(SoStroke *stroke, const int32_t &position,
                                const int32_t *newIndices, const int32_t *indexMap,
                                SoMFInt32 &target);
};

#endif // LUMIVAR_STROKE_SOGSPRIORITY_H
