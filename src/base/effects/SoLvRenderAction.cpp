/*
 * Registers and constructs a render action type that adds nothing to the GL render action it
 * derives from.
 */
#include <Lumivar/effects/SoLvRenderAction.h>

SO_ACTION_SOURCE(SoLvRenderAction);

void SoLvRenderAction::initClass(void)
{
  SO_ACTION_INIT_CLASS(SoLvRenderAction, SoGLRenderAction);
}

SoLvRenderAction::SoLvRenderAction(const SbViewportRegion &viewportRegion)
    : inherited(viewportRegion)
{
  SO_ACTION_CONSTRUCTOR(SoLvRenderAction);
}

SoLvRenderAction::~SoLvRenderAction()
{
}
