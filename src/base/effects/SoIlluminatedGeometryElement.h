#ifndef LUMIVAR_EFFECTS_SOILLUMINATEDGEOMETRYELEMENT_H
#define LUMIVAR_EFFECTS_SOILLUMINATEDGEOMETRYELEMENT_H

#include <Inventor/elements/SoReplacedElement.h>

// Per-vertex illumination values in [0, 1] of the geometry that follows.
// The array is borrowed: the node that set it keeps it alive.
class SoIlluminatedGeometryElement : public SoReplacedElement {
  typedef SoReplacedElement inherited;
  SO_ELEMENT_HEADER(SoIlluminatedGeometryElement);

public:
  static void initClass(void);

  virtual void init(SoState *state);

  static void set(SoState *state, SoNode *node, int count, const float *values);
  // The current element (captured for render caches), or null where the
  // element is not enabled.
  static const SoIlluminatedGeometryElement *getInstance(SoState *state);

  int getCount(void) const { return count; }
  const float *getValues(void) const { return values; }

protected:
  virtual ~SoIlluminatedGeometryElement();

  int count;
  const float *values;
};

#endif // LUMIVAR_EFFECTS_SOILLUMINATEDGEOMETRYELEMENT_H
