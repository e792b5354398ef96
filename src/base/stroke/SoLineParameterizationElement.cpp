/*
 * Registers and maintains a replaced element carrying one borrowed parameter pair per point of the
 * current line set, plus a preset value. Setters store only the pointer and count; readers get the
 * element, or null when it is not enabled.
 */
#include <Lumivar/stroke/SoLineParameterizationElement.h>

#include <Inventor/misc/SoState.h>

SO_ELEMENT_SOURCE(SoLineParameterizationElement);

void SoLineParameterizationElement::initClass(void)
{
  // The check makes repeated registration harmless when several node classes call this from their
  // own initClass.
  if (getClassTypeId() != SoType::badType())
    return;
  SO_ELEMENT_INIT_CLASS(SoLineParameterizationElement, inherited);
}

SoLineParameterizationElement::~SoLineParameterizationElement()
{
}

void SoLineParameterizationElement::init(SoState *state)
{
  inherited::init(state);
  parameters = nullptr;
  // set never writes presetValue, so this starting value is only changed by code that writes the
  // field directly.
  presetValue = 250;
  numParameters = 0;
}

void SoLineParameterizationElement::set(SoState *state, SoNode *node,
                                        const int32_t &numParameters,
                                        const SbVec2f *parameters)
{
  if (!state->isElementEnabled(classStackIndex))
    return;
  SoLineParameterizationElement *element =
      static_cast<SoLineParameterizationElement *>(getElement(state, classStackIndex, node));
  if (!element)
    return;
  element->numParameters = numParameters;
  element->parameters = parameters;
}

const SoLineParameterizationElement *SoLineParameterizationElement::getInstance(SoState *state)
{
  if (!state->isElementEnabled(classStackIndex))
    return nullptr;
  return static_cast<const SoLineParameterizationElement *>(
      getConstElement(state, classStackIndex));
}
