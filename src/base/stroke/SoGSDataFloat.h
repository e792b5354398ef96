#ifndef LUMIVAR_STROKE_SOGSDATAFLOAT_H
#define LUMIVAR_STROKE_SOGSDATAFLOAT_H

#include <Lumivar/stroke/SoGSData.h>

// Typed base of the scalar attributes (texture parameter, thickness); -1.0
// at separators.
class SoGSDataFloat : public SoGSData<float, SoMFFloat> {
public:
  using SoGSData<float, SoMFFloat>::getValue;

  // Reports kept values below -1.
  virtual void checkValue(const float &value);

protected:
  virtual void noteStartInsert(int32_t position, int32_t previous);
  // Where the inserted vertex C at `position` lies between its previous
  // vertex P and the next kept vertex N at `next`: d / D with the pixel
  // distances d = |PC| and D = |PN|; d >= D counts as D / 2 when
  // `clampToHalf`. 0 when D = 0 or without a state to project with.
  float insertedFraction(const SoStroke *stroke, int32_t position,
                         const int32_t *newIndices, int32_t next, bool clampToHalf) const;
};

#endif // LUMIVAR_STROKE_SOGSDATAFLOAT_H
