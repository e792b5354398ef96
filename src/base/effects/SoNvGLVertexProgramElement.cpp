/*
 * Implements the vertex-program element: each state starts at list 0, and render caches compare
 * and copy only the list, so a cache stays valid while the same list is in force.
 */
#include <Lumivar/effects/SoNvGLVertexProgramElement.h>

namespace lmv {

SO_ELEMENT_SOURCE(SoNvGLVertexProgramElement);

void SoNvGLVertexProgramElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoNvGLVertexProgramElement, inherited);
}

SoNvGLVertexProgramElement::~SoNvGLVertexProgramElement()
{
}

void SoNvGLVertexProgramElement::init(SoState *state)
{
  inherited::init(state);
  list = 0;
}

void SoNvGLVertexProgramElement::print(FILE *) const
{
}

SbBool SoNvGLVertexProgramElement::matches(const SoElement *element) const
{
  if (!element || element->getTypeId() != getTypeId())
    return FALSE;
  // The type check above makes this downcast hold.
  return static_cast<const SoNvGLVertexProgramElement *>(element)->list == list;
}

SoElement *SoNvGLVertexProgramElement::copyMatchInfo(void) const
{
  auto *copy = static_cast<SoNvGLVertexProgramElement *>(getTypeId().createInstance());
  copy->list = list;
  copy->nodeId = nodeId;
  return copy;
}

} // namespace lmv
