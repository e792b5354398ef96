/*
 * Declares the state element that carries a pointer to the current half-edge model, which
 * SoGenerateHeModelHQ sets and the curvature, flow-field and field-display nodes read.
 */
#ifndef LUMIVAR_HQ_SOHEMODELELEMENTHQ_H
#define LUMIVAR_HQ_SOHEMODELELEMENTHQ_H

#include <Lumivar/hq/SoPointerElementHQ.h>

class SbHeModelHQ;

// The current half-edge model.
class SoHeModelElementHQ : public SoPointerElementHQ<SoHeModelElementHQ, SbHeModelHQ> {
  typedef SoPointerElementHQ<SoHeModelElementHQ, SbHeModelHQ> inherited;
  SO_ELEMENT_HEADER(SoHeModelElementHQ);

public:
  static void initClass(void);

protected:
  virtual ~SoHeModelElementHQ();
};

#endif // LUMIVAR_HQ_SOHEMODELELEMENTHQ_H
