#ifndef LUMIVAR_HQ_SOLINETRIANGLEELEMENTHQ_H
#define LUMIVAR_HQ_SOLINETRIANGLEELEMENTHQ_H

#include <Lumivar/hq/SoListElementHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>

// Per-line-vertex triangle of the half-edge model on which each vertex of
// the current HQ line set lies.
class SoLineTriangleElementHQ : public SoListElementHQ<SoLineTriangleElementHQ, const SbHeModelHQ::Triangle *> {
  typedef SoListElementHQ<SoLineTriangleElementHQ, const SbHeModelHQ::Triangle *> inherited;
  SO_ELEMENT_HEADER(SoLineTriangleElementHQ);

public:
  static void initClass(void);

protected:
  virtual ~SoLineTriangleElementHQ();
};

#endif // LUMIVAR_HQ_SOLINETRIANGLEELEMENTHQ_H
