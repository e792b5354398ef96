/*
 * Keeps a borrowed per-vertex float array and its count on the traversal state stack. set replaces
 * that pair in the top element, getInstance reads the top element back, and init starts each state
 * with no values. Both static calls do nothing, or return null, when the element is not enabled in
 * the state.
 */
#include <Lumivar/effects/SoIlluminatedGeometryElement.h>

#include <Inventor/misc/SoState.h>

SO_ELEMENT_SOURCE(SoIlluminatedGeometryElement);

void SoIlluminatedGeometryElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoIlluminatedGeometryElement, inherited);
}

SoIlluminatedGeometryElement::~SoIlluminatedGeometryElement()
{
}

void SoIlluminatedGeometryElement::init(SoState *state)
{
  inherited::init(state);
  count = 0;
  values = nullptr;
}

void SoIlluminatedGeometryElement::set(SoState *state, SoNode *node, int count, const float *values)
{
  if (!state->isElementEnabled(classStackIndex))
    return;
  auto *element = static_cast<SoIlluminatedGeometryElement *>(getElement(state, classStackIndex, node));
  if (!element)
    return;
  // A null array forces the count to 0, so a reader that loops to getCount never touches values;
  // set(state, node, 12, nullptr) stores 0.
  element->count = values ? count : 0;
  element->values = values;
}

const SoIlluminatedGeometryElement *SoIlluminatedGeometryElement::getInstance(SoState *state)
{
  if (!state->isElementEnabled(classStackIndex))
    return nullptr;
  return static_cast<const SoIlluminatedGeometryElement *>(getConstElement(state, classStackIndex));
}
