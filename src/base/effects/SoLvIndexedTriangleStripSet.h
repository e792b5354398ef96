#ifndef LUMIVAR_EFFECTS_SOLVINDEXEDTRIANGLESTRIPSET_H
#define LUMIVAR_EFFECTS_SOLVINDEXEDTRIANGLESTRIPSET_H

#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoSubNode.h>

// An indexed triangle strip set that GL rendering does not draw. Every
// other action (bounding box, picking, the callback action's triangles)
// sees the plain strip set, with the same fields and defaults.
class SoLvIndexedTriangleStripSet : public SoIndexedTriangleStripSet {
  typedef SoIndexedTriangleStripSet inherited;
  SO_NODE_HEADER(SoLvIndexedTriangleStripSet);

public:
  static void initClass(void);
  SoLvIndexedTriangleStripSet(void);

  virtual void GLRender(SoGLRenderAction *action);

protected:
  virtual ~SoLvIndexedTriangleStripSet();
};

#endif // LUMIVAR_EFFECTS_SOLVINDEXEDTRIANGLESTRIPSET_H
