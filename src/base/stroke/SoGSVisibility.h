#ifndef LUMIVAR_STROKE_SOGSVISIBILITY_H
#define LUMIVAR_STROKE_SOGSVISIBILITY_H

#include <Lumivar/stroke/SoGSDataBool.h>

// Visibility of each vertex: 1 visible, 0 hidden; -1 at separators.
class SoGSVisibility : public SoGSDataBool {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSVisibility *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  // Keeps the runs of vertices whose visibility passes `operation` against
  // `value` (0 or 1). Each run is extended by the first following vertex of
  // the other visibility (priority 1) and closed by a separator without
  // source; a test no visibility can pass or fail leaves the stroke as is.
  virtual void filterStroke(SoStroke *stroke, const int32_t &operation, int32_t value);
};

#endif // LUMIVAR_STROKE_SOGSVISIBILITY_H
