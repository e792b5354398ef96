#ifndef LUMIVAR_STROKE_SOGSEDGEID_H
#define LUMIVAR_STROKE_SOGSEDGEID_H

#include <Lumivar/stroke/SoGSDataInt.h>

// Edge kind of each vertex: 0 line, 1 silhouette, 2 border, 3 sharp; -1 at
// separators.
class SoGSEdgeID : public SoGSDataInt {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSEdgeID *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  // Keeps, per polyline, the vertices whose edge kind equals `value` as one
  // polyline; the operation is not used.
  virtual void filterStroke(SoStroke *stroke, const int32_t &operation, int32_t value);
};

#endif // LUMIVAR_STROKE_SOGSEDGEID_H
