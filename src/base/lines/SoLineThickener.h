#ifndef LUMIVAR_LINES_SOLINETHICKENER_H
#define LUMIVAR_LINES_SOLINETHICKENER_H

#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>

// Writes each vertex's band half-width (pixel space) into the stroke's
// SoGSThickness: `amplitude`, or `amplitude` times the current texture's
// width or height, or `amplitude` divided by the vertex depth (measure
// chosen by modifyMethod, which is not in the field data). -1 at
// separators. The index lists are not changed.
class SoLineThickener : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLineThickener);

public:
  static void initClass(void);
  SoLineThickener(void);

  enum ThickenMethod {
    CONSTANT = 0,
    CONSTANT_TEXTURE_WIDTH = 1,
    CONSTANT_TEXTURE_HEIGHT = 2,
    DEPTH = 3
  };

  SoSFFloat amplitude;
  SoSFEnum thickenMethod;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineThickener();
};

#endif // LUMIVAR_LINES_SOLINETHICKENER_H
