/*
 * Holds a count and a pointer of 2-D orientations as state; init resets each new state to the
 * single file-scope default, so the pointer refers to storage that outlives the state.
 */
#include <Lumivar/lines/SoOrientedCoordinateElement.h>

#include <Inventor/misc/SoState.h>

SO_ELEMENT_SOURCE(SoOrientedCoordinateElement);

namespace {

const SbVec2f defaultOrientation(0.0f, 1.0f);

} // namespace

void SoOrientedCoordinateElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoOrientedCoordinateElement, inherited);
}

SoOrientedCoordinateElement::~SoOrientedCoordinateElement()
{
}

void SoOrientedCoordinateElement::init(SoState *state)
{
  inherited::init(state);
  numOrientations = 1;
  orientations = &defaultOrientation;
}

const SoOrientedCoordinateElement *SoOrientedCoordinateElement::getInstance(SoState *state)
{
  // Callers must handle null, because an action that never enabled the element has no instance of
  // it.
  if (!state->isElementEnabled(classStackIndex))
    return nullptr;
  return static_cast<const SoOrientedCoordinateElement *>(
      getConstElement(state, classStackIndex));
}
