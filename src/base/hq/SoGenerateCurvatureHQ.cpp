/*
 * Computes principal curvatures from the half-edge model in the traversal state and publishes them
 * for the subtree below. doAction, GLRender and callback each run updateState before traversing
 * the children, so the children see the element already set. The records live in the node, and the
 * published pointer refers to them.
 */
#include <Lumivar/hq/SoGenerateCurvatureHQ.h>

#include <Lumivar/hq/SoCurvatureElementHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

SO_NODE_SOURCE(SoGenerateCurvatureHQ);

void SoGenerateCurvatureHQ::initClass(void)
{
  if (SoHeModelElementHQ::getClassTypeId() == SoType::badType())
    SoHeModelElementHQ::initClass();
  if (SoCurvatureElementHQ::getClassTypeId() == SoType::badType())
    SoCurvatureElementHQ::initClass();
  SO_NODE_INIT_CLASS(SoGenerateCurvatureHQ, SoGroup, "Group");
  SO_ENABLE(SoGLRenderAction, SoHeModelElementHQ);
  SO_ENABLE(SoGLRenderAction, SoCurvatureElementHQ);
  SO_ENABLE(SoCallbackAction, SoHeModelElementHQ);
  SO_ENABLE(SoCallbackAction, SoCurvatureElementHQ);
}

SoGenerateCurvatureHQ::SoGenerateCurvatureHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoGenerateCurvatureHQ);
}

SoGenerateCurvatureHQ::~SoGenerateCurvatureHQ()
{
  curvature.clear();
}

void SoGenerateCurvatureHQ::updateState(SoAction *action)
{
  SoState *state = action->getState();
  const SbHeModelHQ *model = SoHeModelElementHQ::get(state);
  if (!model) {
    SoCurvatureElementHQ::set(state, this, nullptr);
    return;
  }
  // The records keep the stamp of the model they were computed from. A matching stamp means the
  // model is unchanged, so the old records are published again without recomputing.
  if (model->stamp != curvature.modelStamp)
    curvature.from(*model);
  SoCurvatureElementHQ::set(state, this, &curvature);
}

void SoGenerateCurvatureHQ::doAction(SoAction *action)
{
  updateState(action);
  inherited::doAction(action);
}

void SoGenerateCurvatureHQ::GLRender(SoGLRenderAction *action)
{
  updateState(action);
  inherited::GLRender(action);
}

void SoGenerateCurvatureHQ::callback(SoCallbackAction *action)
{
  updateState(action);
  inherited::callback(action);
}
