/*
 * Makes the borrowed mesh current in SoWingedEdgeElement whenever a GL render or callback action
 * traverses this node, so nodes traversed after it in the same state can read it.
 */
#include "PublishMesh.h"

#include "support/GLFixture.h"

#include <Lumivar/mesh/SoWingedEdgeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

namespace edgetest {

SO_NODE_SOURCE(PublishMesh);

void PublishMesh::initClass(void)
{
  // Returns early once the type is registered, so every constructor can call initClass safely more
  // than once.
  if (getClassTypeId() != SoType::badType())
    return;
  SO_NODE_INIT_CLASS(PublishMesh, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
}

PublishMesh::PublishMesh(WingedEdgeMesh *published)
    : mesh(published)
{
  lvtest::initLibrary();
  // Registers the type before SO_NODE_CONSTRUCTOR, which needs it.
  initClass();
  SO_NODE_CONSTRUCTOR(PublishMesh);
}

PublishMesh::~PublishMesh()
{
}

void PublishMesh::doAction(SoAction *action)
{
  SoWingedEdgeElement::set(action->getState(), this, mesh);
}

void PublishMesh::GLRender(SoGLRenderAction *action) { doAction(action); }
void PublishMesh::callback(SoCallbackAction *action) { doAction(action); }

} // namespace edgetest
