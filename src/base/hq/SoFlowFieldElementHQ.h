/*
 * Declares the state element that carries a pointer to the current direction field, which
 * SoGenerateFlowFieldHQ sets and SoFlowFieldHQ reads; a forward declaration is enough because only
 * a pointer is held.
 */
#ifndef LUMIVAR_HQ_SOFLOWFIELDELEMENTHQ_H
#define LUMIVAR_HQ_SOFLOWFIELDELEMENTHQ_H

#include <Lumivar/hq/SoPointerElementHQ.h>

class SbFlowFieldHQ;

// The current direction field.
class SoFlowFieldElementHQ : public SoPointerElementHQ<SoFlowFieldElementHQ, SbFlowFieldHQ> {
  typedef SoPointerElementHQ<SoFlowFieldElementHQ, SbFlowFieldHQ> inherited;
  SO_ELEMENT_HEADER(SoFlowFieldElementHQ);

public:
  static void initClass(void);

protected:
  virtual ~SoFlowFieldElementHQ();
};

#endif // LUMIVAR_HQ_SOFLOWFIELDELEMENTHQ_H
