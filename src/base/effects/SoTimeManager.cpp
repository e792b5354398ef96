/*
 * Registers a node whose only state is the `time` field; each action override, doAction included,
 * passes the action to lmv::nullAction instead of traversing with the base class.
 */
#include <Lumivar/effects/SoTimeManager.h>

#include <Lumivar/effects/NullAction.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoPickAction.h>

SO_NODE_SOURCE(SoTimeManager);

void SoTimeManager::initClass(void)
{
  SO_NODE_INIT_CLASS(SoTimeManager, SoNode, "Node");
}

SoTimeManager::SoTimeManager(void)
{
  SO_NODE_CONSTRUCTOR(SoTimeManager);
  // The field starts at zero seconds until something sets it or connects to it.
  SO_NODE_ADD_FIELD(time, (0.0));
}

SoTimeManager::~SoTimeManager()
{
}

void SoTimeManager::doAction(SoAction *action)
{
  lmv::nullAction(action);
}

void SoTimeManager::GLRender(SoGLRenderAction *action)
{
  lmv::nullAction(action);
}

void SoTimeManager::callback(SoCallbackAction *action)
{
  lmv::nullAction(action);
}

void SoTimeManager::getBoundingBox(SoGetBoundingBoxAction *action)
{
  lmv::nullAction(action);
}

void SoTimeManager::pick(SoPickAction *action)
{
  lmv::nullAction(action);
}
