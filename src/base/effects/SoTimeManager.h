#ifndef LUMIVAR_EFFECTS_SOTIMEMANAGER_H
#define LUMIVAR_EFFECTS_SOTIMEMANAGER_H

#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Holds one time field for other nodes and engines of a scene file to
// connect to; takes no part in any action.
class SoTimeManager : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoTimeManager);

public:
  static void initClass(void);
  SoTimeManager(void);

  SoSFTime time;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void getBoundingBox(SoGetBoundingBoxAction *action);
  virtual void pick(SoPickAction *action);

protected:
  virtual ~SoTimeManager();
};

#endif // LUMIVAR_EFFECTS_SOTIMEMANAGER_H
