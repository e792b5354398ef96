/*
 * Looks up, in SoWingedEdgeListElement, the mesh that a named store node recorded and makes it the
 * current mesh for the nodes after this one. The list is filled by SoStoreWingedEdge during the
 * same traversal, so the store node has to be traversed first, in a state scope still open here.
 */
#include <Lumivar/mesh/SoSelectWingedEdge.h>

#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/SoWingedEdgeListElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

SO_NODE_SOURCE(SoSelectWingedEdge);

void SoSelectWingedEdge::initClass(void)
{
  // The element types are initialised before the node class, so SO_ENABLE finds valid types.
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  if (SoWingedEdgeListElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeListElement::initClass();
  SO_NODE_INIT_CLASS(SoSelectWingedEdge, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeListElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeListElement);
}

SoSelectWingedEdge::SoSelectWingedEdge(void)
{
  SO_NODE_CONSTRUCTOR(SoSelectWingedEdge);
  initFields();
}

SoSelectWingedEdge::~SoSelectWingedEdge()
{
}

void SoSelectWingedEdge::initFields(void)
{
  // The field defaults to no node, in which case find is given null.
  SO_NODE_ADD_FIELD(PointerOfStoreWEField, (nullptr));
}

void SoSelectWingedEdge::doAction(SoAction *action)
{
  SoState *state = action->getState();
  // The current mesh is always replaced, even with null, so a mesh current before this node does
  // not reach the nodes after it.
  SoWingedEdgeElement::set(state, this, SoWingedEdgeListElement::find(state, PointerOfStoreWEField.getValue()));
}

void SoSelectWingedEdge::GLRender(SoGLRenderAction *action)
{
  // What is selected depends on meshes stored elsewhere in the traversal,
  // which a render cache cannot match: draw below this node afresh.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
  inherited::GLRender(action);
}

void SoSelectWingedEdge::callback(SoCallbackAction *action)
{
  doAction(action);
  inherited::callback(action);
}
