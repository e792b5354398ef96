#ifndef LUMIVAR_HQ_SOLINEERASER_H
#define LUMIVAR_HQ_SOLINEERASER_H

#include <Lumivar/lines/SoEraser.h>

#include <Inventor/fields/SoMFVec2f.h>

// Empties the current line set like SoEraser and also the line
// parameterization; prints the parameter counts before and after.
class SoLineEraser : public SoEraser {
  typedef SoEraser inherited;
  SO_NODE_HEADER(SoLineEraser);

public:
  static void initClass(void);
  SoLineEraser(void);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineEraser();

private:
  // Always empty; published as the new parameterization.
  SoMFVec2f noParameters;
};

#endif // LUMIVAR_HQ_SOLINEERASER_H
