/*
 * Keeps the current register-combiners display list on the state stack and mirrors it into GL. set
 * calls the list and enables the combiners, and pop undoes the inner setup when a separator ends.
 */
#include <Lumivar/effects/SoRegisterCombinersElement.h>

#include <Inventor/misc/SoState.h>

#include <GL/gl.h>

#ifndef GL_REGISTER_COMBINERS_NV
#define GL_REGISTER_COMBINERS_NV 0x8522
#endif

SO_ELEMENT_SOURCE(SoRegisterCombinersElement);

void SoRegisterCombinersElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoRegisterCombinersElement, inherited);
}

SoRegisterCombinersElement::~SoRegisterCombinersElement()
{
}

void SoRegisterCombinersElement::init(SoState *state)
{
  inherited::init(state);
  list = 0;
}

void SoRegisterCombinersElement::pop(SoState *state, const SoElement *prevTopElement)
{
  inherited::pop(state, prevTopElement);
  const auto *popped = static_cast<const SoRegisterCombinersElement *>(prevTopElement);
  // GL needs restoring only if the popped level had its own list: the outer list is called again,
  // or the combiners are switched off when there is none.
  if (popped->list != 0) {
    if (list != 0)
      glCallList(GLuint(list));
    else
      glDisable(GL_REGISTER_COMBINERS_NV);
  } else {
    send();
  }
  // Records this element in any open cache, so that cache depends on the restored setup.
  capture(state);
}

void SoRegisterCombinersElement::set(SoState *state, SoNode *node, int list)
{
  if (!state->isElementEnabled(classStackIndex))
    return;
  auto *element = static_cast<SoRegisterCombinersElement *>(getElement(state, classStackIndex, node));
  if (!element)
    return;
  element->list = list;
  element->send();
}

int SoRegisterCombinersElement::get(SoState *state)
{
  if (!state->isElementEnabled(classStackIndex))
    return 0;
  return static_cast<const SoRegisterCombinersElement *>(getConstElement(state, classStackIndex))->list;
}

void SoRegisterCombinersElement::send(void) const
{
  if (list == 0)
    return;
  glCallList(GLuint(list));
  glEnable(GL_REGISTER_COMBINERS_NV);
}
