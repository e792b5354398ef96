/*
 * Keeps (node, mesh) pairs in a vector on the traversal's element stack. add writes into the
 * writable top element, and find scans the current element linearly by node pointer. push starts
 * the new top with a copy of the element below it. pop copies the popped element's entries back
 * into the element that becomes current, so entries added inside a separator stay visible after
 * it.
 */
#include <Lumivar/mesh/SoWingedEdgeListElement.h>

#include <Inventor/misc/SoState.h>

SO_ELEMENT_SOURCE(SoWingedEdgeListElement);

void SoWingedEdgeListElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoWingedEdgeListElement, inherited);
}

SoWingedEdgeListElement::~SoWingedEdgeListElement()
{
}

void SoWingedEdgeListElement::init(SoState *state)
{
  inherited::init(state);
  entries.clear();
}

void SoWingedEdgeListElement::push(SoState *state)
{
  inherited::push(state);
  // getNextInStack is the element below this one. Copying its entries makes the new top start with
  // everything stored so far.
  entries = static_cast<const SoWingedEdgeListElement *>(getNextInStack())->entries;
}

void SoWingedEdgeListElement::pop(SoState *state, const SoElement *poppedElement)
{
  // The popped element holds everything stored inside the separator, including the entries it
  // inherited at push. Copying it therefore loses nothing outward.
  if (poppedElement)
    entries = static_cast<const SoWingedEdgeListElement *>(poppedElement)->entries;
  inherited::pop(state, poppedElement);
}

void SoWingedEdgeListElement::set(SoNode *node, WingedEdgeMesh *mesh)
{
  // Storing a node a second time replaces its mesh instead of appending. Because of this, each
  // node has at most one entry.
  for (WingedEdgeListEntry &entry : entries)
    if (entry.node == node) {
      entry.mesh = mesh;
      return;
    }
  entries.push_back({node, mesh});
}

void SoWingedEdgeListElement::add(SoState *state, SoNode *idNode, SoNode *node,
                                  WingedEdgeMesh *mesh)
{
  if (!state->isElementEnabled(classStackIndex))
    return;
  SoWingedEdgeListElement *element =
      static_cast<SoWingedEdgeListElement *>(state->getElement(classStackIndex));
  if (!element)
    return;
  element->set(node, mesh);
  if (idNode)
    element->addNodeId(idNode);
}

WingedEdgeMesh *SoWingedEdgeListElement::find(SoState *state, const SoNode *node)
{
  if (!node || !state->isElementEnabled(classStackIndex))
    return nullptr;
  const SoWingedEdgeListElement *element =
      static_cast<const SoWingedEdgeListElement *>(getConstElement(state, classStackIndex));
  // The first match is the only match, because set never appends a node that already has an entry.
  for (const WingedEdgeListEntry &entry : element->entries)
    if (entry.node == node)
      return entry.mesh;
  return nullptr;
}
