#ifndef LUMIVAR_HQ_SOLINEMANAGER_H
#define LUMIVAR_HQ_SOLINEMANAGER_H

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Makes its own fields the current line set: `coordinates` with
// `coordinateIndices` (-1 ends a polyline; a missing final -1 is appended
// to the field once) and, when given, `normals`. Fewer than two values in
// either list, or an index outside the coordinates, leaves the state as it
// was (the latter with a console line).
class SoLineManager : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoLineManager);

public:
  static void initClass(void);
  SoLineManager(void);

  SoMFVec3f coordinates;
  SoMFInt32 coordinateIndices;
  SoMFVec3f normals;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineManager();
};

#endif // LUMIVAR_HQ_SOLINEMANAGER_H
