#ifndef LUMIVAR_HQ_SOCURVATUREELEMENTHQ_H
#define LUMIVAR_HQ_SOCURVATUREELEMENTHQ_H

#include <Lumivar/hq/SoPointerElementHQ.h>

class SbCurvatureHQ;

// The current per-vertex principal curvatures (indexed by vertex id of the
// half-edge model they were computed from).
class SoCurvatureElementHQ : public SoPointerElementHQ<SoCurvatureElementHQ, SbCurvatureHQ> {
  typedef SoPointerElementHQ<SoCurvatureElementHQ, SbCurvatureHQ> inherited;
  SO_ELEMENT_HEADER(SoCurvatureElementHQ);

public:
  static void initClass(void);

protected:
  virtual ~SoCurvatureElementHQ();
};

#endif // LUMIVAR_HQ_SOCURVATUREELEMENTHQ_H
