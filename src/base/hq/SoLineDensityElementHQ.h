/*
 * Declares the element that carries one float density per line vertex through the traversal state,
 * built on the SoListElementHQ template with float values so it shares the list storage and
 * set/get calls of the other HQ list elements.
 */
#ifndef LUMIVAR_HQ_SOLINEDENSITYELEMENTHQ_H
#define LUMIVAR_HQ_SOLINEDENSITYELEMENTHQ_H

#include <Lumivar/hq/SoListElementHQ.h>


// Per-line-vertex densities of the current HQ line set.
class SoLineDensityElementHQ : public SoListElementHQ<SoLineDensityElementHQ, float> {
  typedef SoListElementHQ<SoLineDensityElementHQ, float> inherited;
  SO_ELEMENT_HEADER(SoLineDensityElementHQ);

public:
  static void initClass(void);

protected:
  virtual ~SoLineDensityElementHQ();
};

#endif // LUMIVAR_HQ_SOLINEDENSITYELEMENTHQ_H
