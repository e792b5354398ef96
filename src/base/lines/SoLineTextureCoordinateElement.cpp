/*
 * A replaced state element that carries a count and a borrowed pointer to per-vertex texture
 * parameters. init starts it empty, set writes both values, and getInstance reads them back. Both
 * set and getInstance first check that the action enabled the element.
 */
#include <Lumivar/lines/SoLineTextureCoordinateElement.h>

#include <Inventor/misc/SoState.h>

SO_ELEMENT_SOURCE(SoLineTextureCoordinateElement);

void SoLineTextureCoordinateElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoLineTextureCoordinateElement, inherited);
}

SoLineTextureCoordinateElement::~SoLineTextureCoordinateElement()
{
}

void SoLineTextureCoordinateElement::init(SoState *state)
{
  inherited::init(state);
  numTexParameters = 0;
  texParameters = nullptr;
}

void SoLineTextureCoordinateElement::set(SoState *state, SoNode *node, int32_t numTexParameters,
                                         const float *texParameters)
{
  if (!state->isElementEnabled(classStackIndex))
    return;
  // getElement gives a writable element for the current state depth, so a later pop restores the
  // previous parameters.
  SoLineTextureCoordinateElement *element =
      static_cast<SoLineTextureCoordinateElement *>(getElement(state, classStackIndex, node));
  if (!element)
    return;
  element->numTexParameters = numTexParameters;
  element->texParameters = texParameters;
}

const SoLineTextureCoordinateElement *
SoLineTextureCoordinateElement::getInstance(SoState *state)
{
  if (!state->isElementEnabled(classStackIndex))
    return nullptr;
  return static_cast<const SoLineTextureCoordinateElement *>(
      getConstElement(state, classStackIndex));
}
