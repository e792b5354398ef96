#ifndef LUMIVAR_LINES_SOLINETEXTURECOORDINATEELEMENT_H
#define LUMIVAR_LINES_SOLINETEXTURECOORDINATEELEMENT_H

#include <Inventor/elements/SoReplacedElement.h>
#include <Inventor/elements/SoSubElement.h>

#include <cstdint>

// Texture parameters along the current line set: one value per polyline
// vertex (the -1 separators have none), 0 at a polyline's first vertex and
// 1 at its last. The array is borrowed from the node that sets it.
class SoLineTextureCoordinateElement : public SoReplacedElement {
  typedef SoReplacedElement inherited;
  SO_ELEMENT_HEADER(SoLineTextureCoordinateElement);

public:
  static void initClass(void);
  virtual void init(SoState *state);

  // Stores count and pointer; nothing is copied. Does nothing when the
  // element is not enabled in the action.
  static void set(SoState *state, SoNode *node, int32_t numTexParameters,
                  const float *texParameters);
  // The current element, or null when it is not enabled in the action.
  static const SoLineTextureCoordinateElement *getInstance(SoState *state);

  int32_t numTexParameters = 0;
  const float *texParameters = nullptr;

protected:
  virtual ~SoLineTextureCoordinateElement();
};

#endif // LUMIVAR_LINES_SOLINETEXTURECOORDINATEELEMENT_H
