#ifndef LUMIVAR_STROKE_SOGSDATAVEC2F_H
#define LUMIVAR_STROKE_SOGSDATAVEC2F_H

#include <Lumivar/stroke/SoGSData.h>

// Typed base of the 2-D attributes (orientation); (-1, -1) at separators.
class SoGSDataVec2f : public SoGSData<SbVec2f, SoMFVec2f> {
public:
  using SoGSData<SbVec2f, SoMFVec2f>::getValue;
};

#endif // LUMIVAR_STROKE_SOGSDATAVEC2F_H
