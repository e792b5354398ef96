#ifndef LUMIVAR_STROKE_SOGSCOLOR_H
#define LUMIVAR_STROKE_SOGSCOLOR_H

#include <Lumivar/stroke/SoGSDataVec3f.h>

// RGB colour of each vertex; (-1, -1, -1) at separators.
class SoGSColor : public SoGSDataVec3f {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSColor *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
};

#endif // LUMIVAR_STROKE_SOGSCOLOR_H
