/*
 * Builds a half-edge model from the winged-edge mesh in the traversal state and publishes it for
 * the subtree below. doAction, GLRender and callback each run updateState before traversing the
 * children, so the children see the element already set. The model lives in the node, so the
 * published pointer stays valid while the node exists.
 */
#include <Lumivar/hq/SoGenerateHeModelHQ.h>

#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

SO_NODE_SOURCE(SoGenerateHeModelHQ);

void SoGenerateHeModelHQ::initClass(void)
{
  if (SoHeModelElementHQ::getClassTypeId() == SoType::badType())
    SoHeModelElementHQ::initClass();
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  SO_NODE_INIT_CLASS(SoGenerateHeModelHQ, SoGroup, "Group");
  SO_ENABLE(SoGLRenderAction, SoHeModelElementHQ);
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoHeModelElementHQ);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
}

SoGenerateHeModelHQ::SoGenerateHeModelHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoGenerateHeModelHQ);
}

SoGenerateHeModelHQ::~SoGenerateHeModelHQ()
{
  model.clear();
}

void SoGenerateHeModelHQ::updateState(SoAction *action)
{
  SoState *state = action->getState();
  WingedEdgeMesh *mesh = SoWingedEdgeElement::get(state);
  if (!mesh) {
    SoHeModelElementHQ::set(state, this, nullptr);
    return;
  }
  // Rebuilds only when the mesh's modification stamp differs from the one last built.
  // lastMeshStamp starts at -1, so the first mesh seen is built unless its own stamp is -1.
  if (mesh->getModificationStamp() != lastMeshStamp) {
    lastMeshStamp = mesh->getModificationStamp();
    model.build(*mesh);
  }
  SoHeModelElementHQ::set(state, this, &model);
}

void SoGenerateHeModelHQ::doAction(SoAction *action)
{
  updateState(action);
  inherited::doAction(action);
}

void SoGenerateHeModelHQ::GLRender(SoGLRenderAction *action)
{
  updateState(action);
  inherited::GLRender(action);
}

void SoGenerateHeModelHQ::callback(SoCallbackAction *action)
{
  updateState(action);
  inherited::callback(action);
}
