#ifndef LUMIVAR_STROKE_SOGSTEXPARAMETER_H
#define LUMIVAR_STROKE_SOGSTEXPARAMETER_H

#include <Lumivar/stroke/SoGSDataFloat.h>

// Texture coordinate along the stroke, 0 to 1 per texture tile; -1.0 at
// separators.
class SoGSTexParameter : public SoGSDataFloat {
public:
  // The process-wide instance used by strokes that do not own their
  // attributes; made on first use and never destroyed.
  static SoGSTexParameter *getSharedInstance(void);

  virtual SoGStroke *clone(void) const;
  virtual void print(void);
  SoGSTexParameter(void);

  virtual void clearValues(void);
  // A polyline never starts at parameter 1: a kept 1.0 right after a
  // separator is stored as 0.
  virtual void copyValue(SoMFFloat &target, const int32_t &position, const float &value);
  // Linear in pixel distance between the previous and the next kept vertex
  // (a previous 1.0 counts as 0, the end of a tile); the previous value
  // when there is no next kept vertex in the polyline.
  virtual void interpolateValue(SoStroke *stroke, const int32_t &position,
                                const int32_t *newIndices, const int32_t *indexMap,
                                SoMFFloat &target);

  // Larger side of the current texture image, stored by the
  // parameterization.
  float textureSize;
};

#endif // LUMIVAR_STROKE_SOGSTEXPARAMETER_H
