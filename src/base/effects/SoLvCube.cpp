/*
 * Routes the GL render of an SoCube subclass to lmv::nullAction in place of drawing the cube;
 * every other action keeps the inherited behaviour.
 */
#include <Lumivar/effects/SoLvCube.h>

#include <Lumivar/effects/NullAction.h>

#include <Inventor/actions/SoGLRenderAction.h>

SO_NODE_SOURCE(SoLvCube);

void SoLvCube::initClass(void)
{
  SO_NODE_INIT_CLASS(SoLvCube, SoCube, "Cube");
}

SoLvCube::SoLvCube(void)
{
  SO_NODE_CONSTRUCTOR(SoLvCube);
}

SoLvCube::~SoLvCube()
{
}

void SoLvCube::GLRender(SoGLRenderAction *action)
{
  lmv::nullAction(action);
}
