#ifndef LUMIVAR_STROKE_SOGSDATAVEC3F_H
#define LUMIVAR_STROKE_SOGSDATAVEC3F_H

#include <Lumivar/stroke/SoGSData.h>

// Typed base of the 3-D attributes (colour, normal); (-1, -1, -1) at
// separators.
class SoGSDataVec3f : public SoGSData<SbVec3f, SoMFVec3f> {
public:
  using SoGSData<SbVec3f, SoMFVec3f>::getValue;

  // Reports kept values whose three components are all below -1.
  virtual void checkValue(const SbVec3f &value);
};

#endif // LUMIVAR_STROKE_SOGSDATAVEC3F_H
