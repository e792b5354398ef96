#ifndef LUMIVAR_EFFECTS_SOLVCUBE_H
#define LUMIVAR_EFFECTS_SOLVCUBE_H

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSubNode.h>

// A cube that GL rendering does not draw. Every other action (bounding box,
// picking, the callback action's primitives) sees it as a plain cube, so it
// can carry geometry for the line pipeline without showing it.
class SoLvCube : public SoCube {
  typedef SoCube inherited;
  SO_NODE_HEADER(SoLvCube);

public:
  static void initClass(void);
  SoLvCube(void);

  virtual void GLRender(SoGLRenderAction *action);

protected:
  virtual ~SoLvCube();
};

#endif // LUMIVAR_EFFECTS_SOLVCUBE_H
