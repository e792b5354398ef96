#ifndef LUMIVAR_LINES_SOORIENTEDCOORDINATEELEMENT_H
#define LUMIVAR_LINES_SOORIENTEDCOORDINATEELEMENT_H

#include <Inventor/SbLinear.h>
#include <Inventor/elements/SoReplacedElement.h>
#include <Inventor/elements/SoSubElement.h>

#include <cstdint>

// 2-D values that accompany the current coordinates. Nothing sets it: every
// state starts with the one default direction (0, 1).
class SoOrientedCoordinateElement : public SoReplacedElement {
  typedef SoReplacedElement inherited;
  SO_ELEMENT_HEADER(SoOrientedCoordinateElement);

public:
  static void initClass(void);
  virtual void init(SoState *state);

  // The current element, or null when it is not enabled in the action.
  static const SoOrientedCoordinateElement *getInstance(SoState *state);

  int32_t numOrientations = 1;
  const SbVec2f *orientations = nullptr;

protected:
  virtual ~SoOrientedCoordinateElement();
};

#endif // LUMIVAR_LINES_SOORIENTEDCOORDINATEELEMENT_H
