/*
 * Routes the GL render of an SoIndexedTriangleStripSet subclass to lmv::nullAction in place of
 * drawing the strips. The class adds no fields, so bounding box, picking and the callback action
 * keep the inherited strip-set behaviour.
 */
#include <Lumivar/effects/SoLvIndexedTriangleStripSet.h>

#include <Lumivar/effects/NullAction.h>

#include <Inventor/actions/SoGLRenderAction.h>

SO_NODE_SOURCE(SoLvIndexedTriangleStripSet);

void SoLvIndexedTriangleStripSet::initClass(void)
{
  SO_NODE_INIT_CLASS(SoLvIndexedTriangleStripSet, SoIndexedTriangleStripSet,
                     "IndexedTriangleStripSet");
}

SoLvIndexedTriangleStripSet::SoLvIndexedTriangleStripSet(void)
{
  SO_NODE_CONSTRUCTOR(SoLvIndexedTriangleStripSet);
}

SoLvIndexedTriangleStripSet::~SoLvIndexedTriangleStripSet()
{
}

void SoLvIndexedTriangleStripSet::GLRender(SoGLRenderAction *action)
{
  lmv::nullAction(action);
}
