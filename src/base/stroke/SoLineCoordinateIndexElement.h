#ifndef LUMIVAR_STROKE_SOLINECOORDINATEINDEXELEMENT_H
#define LUMIVAR_STROKE_SOLINECOORDINATEINDEXELEMENT_H

#include <Inventor/elements/SoReplacedElement.h>
#include <Inventor/elements/SoSubElement.h>

#include <cstdint>

// The current line set: indices into the current SoCoordinateElement, -1
// ends a polyline. The array is borrowed: the node that sets it keeps it
// alive and unchanged for the traversal below it.
class SoLineCoordinateIndexElement : public SoReplacedElement {
  typedef SoReplacedElement inherited;
  SO_ELEMENT_HEADER(SoLineCoordinateIndexElement);

public:
  static void initClass(void);
  virtual void init(SoState *state);

  // Does nothing when the element is not enabled in the action.
  static void set(SoState *state, SoNode *node, int32_t numIndices, const int32_t *indices);
  // The current element, or null when it is not enabled in the action.
  static const SoLineCoordinateIndexElement *getInstance(SoState *state);

  int32_t numIndices = 0;
  const int32_t *indices = nullptr;

protected:
  virtual ~SoLineCoordinateIndexElement();
};

#endif // LUMIVAR_STROKE_SOLINECOORDINATEINDEXELEMENT_H
