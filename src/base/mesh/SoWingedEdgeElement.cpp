/*
 * Keeps the current mesh pointer and its modification stamp in the traversal state. set stores
 * both in this node's element, get returns the mesh, and matches and copyMatchInfo let render
 * caches compare mesh and stamp.
 */
#include <Lumivar/mesh/SoWingedEdgeElement.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/misc/SoState.h>

SO_ELEMENT_SOURCE(SoWingedEdgeElement);

void SoWingedEdgeElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoWingedEdgeElement, inherited);
}

SoWingedEdgeElement::~SoWingedEdgeElement()
{
}

void SoWingedEdgeElement::init(SoState *state)
{
  inherited::init(state);
  mesh = nullptr;
  // -1 is the stamp for no mesh, the same value set stores for a null mesh.
  stamp = -1;
}

void SoWingedEdgeElement::print(FILE * /*file*/) const
{
}

SbBool SoWingedEdgeElement::matches(const SoElement *element) const
{
  if (element == this)
    return TRUE;
  if (element->getTypeId() != getTypeId())
    return FALSE;
  const SoWingedEdgeElement *other = static_cast<const SoWingedEdgeElement *>(element);
  // A cache matches only while the same mesh is current with the same stamp, so a changed mesh
  // breaks the match.
  return other->mesh == mesh && other->stamp == stamp;
}

SoElement *SoWingedEdgeElement::copyMatchInfo(void) const
{
  SoWingedEdgeElement *copy = static_cast<SoWingedEdgeElement *>(getTypeId().createInstance());
  copy->mesh = mesh;
  copy->stamp = stamp;
  copy->nodeId = nodeId;
  return copy;
}

void SoWingedEdgeElement::set(SoState *state, SoNode *node, WingedEdgeMesh *mesh)
{
  // In actions that have not enabled this element nothing is stored, and get returns null there.
  if (!state->isElementEnabled(classStackIndex))
    return;
  SoWingedEdgeElement *element =
      static_cast<SoWingedEdgeElement *>(SoReplacedElement::getElement(state, classStackIndex, node));
  if (element) {
    element->mesh = mesh;
    element->stamp = mesh ? mesh->getModificationStamp() : -1;
  }
}

WingedEdgeMesh *SoWingedEdgeElement::get(SoState *state)
{
  if (!state->isElementEnabled(classStackIndex))
    return nullptr;
  const SoWingedEdgeElement *element =
      static_cast<const SoWingedEdgeElement *>(getConstElement(state, classStackIndex));
  return element->mesh;
}
