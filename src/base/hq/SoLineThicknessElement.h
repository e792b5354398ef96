#ifndef LUMIVAR_HQ_SOLINETHICKNESSELEMENT_H
#define LUMIVAR_HQ_SOLINETHICKNESSELEMENT_H

#include <Lumivar/hq/SoListElementHQ.h>


// Per-line-vertex thickness factors of the current HQ line set.
class SoLineThicknessElement : public SoListElementHQ<SoLineThicknessElement, float> {
  typedef SoListElementHQ<SoLineThicknessElement, float> inherited;
  SO_ELEMENT_HEADER(SoLineThicknessElement);

public:
  static void initClass(void);

protected:
  virtual ~SoLineThicknessElement();
};

#endif // LUMIVAR_HQ_SOLINETHICKNESSELEMENT_H
