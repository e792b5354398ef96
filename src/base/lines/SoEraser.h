#ifndef LUMIVAR_LINES_SOERASER_H
#define LUMIVAR_LINES_SOERASER_H

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Empties the current line set: nodes after it see 0 coordinates and 0 line
// indices. Prints the counts before and after.
class SoEraser : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoEraser);

public:
  static void initClass(void);
  SoEraser(void);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoEraser();

private:
  // Always empty; published as the new line set.
  SoMFVec3f noCoords;
  SoMFInt32 noIndices;
};

#endif // LUMIVAR_LINES_SOERASER_H
