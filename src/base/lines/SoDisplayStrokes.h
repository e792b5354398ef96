#ifndef LUMIVAR_LINES_SODISPLAYSTROKES_H
#define LUMIVAR_LINES_SODISPLAYSTROKES_H

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Draws the current stroke as coloured GL line segments: each segment in
// the stroke's colour attribute at its first vertex, or in mColor. The
// stroke is not changed.
class SoDisplayStrokes : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoDisplayStrokes);

public:
  static void initClass(void);
  SoDisplayStrokes(void);

  SoSFColor mColor;
  SoSFFloat mLineWidth;
  SoSFBool mAntialiasing;
  SoSFBool mFillLineCracks;
  SoSFBool mEnableDepthTest;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoDisplayStrokes();
};

#endif // LUMIVAR_LINES_SODISPLAYSTROKES_H
