/*
 * Records the current mesh from SoWingedEdgeElement in SoWingedEdgeListElement, keyed by this
 * node, so that an SoSelectWingedEdge can make it current again later in the traversal. Entries
 * are added in all four enabled traversal types. The node changes no fields and owns no mesh; it
 * only stores the pointer it finds.
 */
#include <Lumivar/mesh/SoStoreWingedEdge.h>

#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/SoWingedEdgeListElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoPickAction.h>
#include <Inventor/elements/SoCacheElement.h>

SO_NODE_SOURCE(SoStoreWingedEdge);

void SoStoreWingedEdge::initClass(void)
{
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  // Both element types are initialised before the node class so that the SO_ENABLE calls below
  // find valid types.
  if (SoWingedEdgeListElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeListElement::initClass();
  SO_NODE_INIT_CLASS(SoStoreWingedEdge, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
  SO_ENABLE(SoPickAction, SoWingedEdgeElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoWingedEdgeElement);
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeListElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeListElement);
  SO_ENABLE(SoPickAction, SoWingedEdgeListElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoWingedEdgeListElement);
}

SoStoreWingedEdge::SoStoreWingedEdge(void)
{
  SO_NODE_CONSTRUCTOR(SoStoreWingedEdge);
}

SoStoreWingedEdge::~SoStoreWingedEdge()
{
}

void SoStoreWingedEdge::doAction(SoAction *action)
{
  SoState *state = action->getState();
  // The key is the node pointer itself, which is what SoSelectWingedEdge's field holds. The stored
  // mesh may be null when no mesh is current.
  SoWingedEdgeListElement::add(state, this, this, SoWingedEdgeElement::get(state));
}

void SoStoreWingedEdge::GLRender(SoGLRenderAction *action)
{
  // The entry must reach nodes after the enclosing separator, which a
  // render cache of that separator would not replay.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
  inherited::GLRender(action);
}

void SoStoreWingedEdge::callback(SoCallbackAction *action)
{
  doAction(action);
  inherited::callback(action);
}

void SoStoreWingedEdge::getBoundingBox(SoGetBoundingBoxAction *action)
{
  doAction(action);
  inherited::getBoundingBox(action);
}

void SoStoreWingedEdge::pick(SoPickAction *action)
{
  doAction(action);
  inherited::pick(action);
}
