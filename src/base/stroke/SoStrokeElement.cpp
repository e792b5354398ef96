/*
 * Keeps the current stroke on the Inventor traversal state as a replaced element, so nodes below
 * the one that sets it can read it. set writes the pointer into a writable element for the setting
 * node, after first pointing each of the stroke's attributes at the current state and letting the
 * stroke update them. getInstance and get read it back and give null when the action has not
 * enabled the element. init and the destructor only clear the pointer.
 */
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Lumivar/stroke/SoGStroke.h>
#include <Lumivar/stroke/SoStroke.h>

#include <Inventor/misc/SoState.h>

SO_ELEMENT_SOURCE(SoStrokeElement);

void SoStrokeElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoStrokeElement, inherited);
}

SoStrokeElement::~SoStrokeElement()
{
  stroke = nullptr;
}

void SoStrokeElement::init(SoState *state)
{
  inherited::init(state);
  stroke = nullptr;
}

void SoStrokeElement::set(SoState *state, SoNode *node, SoStroke *stroke)
{
  // A disabled element makes the call a no-op, so the stroke's attributes are left untouched as
  // well.
  if (!state->isElementEnabled(classStackIndex))
    return;
  SoStrokeElement *element =
      static_cast<SoStrokeElement *>(getElement(state, classStackIndex, node));
  if (!element)
    return;
  if (stroke) {
    // Interpolating inserted vertices projects through the attribute's
    // state; a stroke may outlive the traversal that created its attributes.
    for (SoGStroke *attribute : stroke->attributes)
      attribute->state = state;
    // Runs after the loop because the update may interpolate through each attribute's state, which
    // must already be this traversal's.
    stroke->updateAttributes();
  }
  element->stroke = stroke;
}

const SoStrokeElement *SoStrokeElement::getInstance(SoState *state)
{
  if (!state->isElementEnabled(classStackIndex))
    return nullptr;
  return static_cast<const SoStrokeElement *>(getConstElement(state, classStackIndex));
}

SoStroke *SoStrokeElement::get(SoState *state)
{
  const SoStrokeElement *element = getInstance(state);
  return element ? element->stroke : nullptr;
}
