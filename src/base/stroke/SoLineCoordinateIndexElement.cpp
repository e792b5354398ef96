/*
 * Registers and maintains a replaced element that carries the current line set as a count plus a
 * borrowed index array. A line-producing node calls set, and later nodes read the element through
 * getInstance while that node's traversal lasts.
 */
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/misc/SoState.h>

SO_ELEMENT_SOURCE(SoLineCoordinateIndexElement);

void SoLineCoordinateIndexElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoLineCoordinateIndexElement, inherited);
}

SoLineCoordinateIndexElement::~SoLineCoordinateIndexElement()
{
}

// At the bottom of the state the element holds an empty set: zero indices and a null array, so a
// reader with no setter above it sees no lines.
void SoLineCoordinateIndexElement::init(SoState *state)
{
  inherited::init(state);
  numIndices = 0;
  indices = nullptr;
}

void SoLineCoordinateIndexElement::set(SoState *state, SoNode *node, int32_t numIndices,
                                       const int32_t *indices)
{
  if (!state->isElementEnabled(classStackIndex))
    return;
  SoLineCoordinateIndexElement *element =
      static_cast<SoLineCoordinateIndexElement *>(getElement(state, classStackIndex, node));
  if (!element)
    return;
  element->numIndices = numIndices;
  element->indices = indices;
}

const SoLineCoordinateIndexElement *SoLineCoordinateIndexElement::getInstance(SoState *state)
{
  if (!state->isElementEnabled(classStackIndex))
    return nullptr;
  return static_cast<const SoLineCoordinateIndexElement *>(
      getConstElement(state, classStackIndex));
}
