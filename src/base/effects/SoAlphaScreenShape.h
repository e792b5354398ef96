#ifndef LUMIVAR_EFFECTS_SOALPHASCREENSHAPE_H
#define LUMIVAR_EFFECTS_SOALPHASCREENSHAPE_H

#include <Inventor/fields/SoSFColor.h>
#include <Inventor/nodes/SoIndexedShape.h>
#include <Inventor/nodes/SoSubNode.h>

// Draws triangle strips twice: flat in `lightColor`, then textured with the
// current illumination value as alpha under an alpha test, so that the
// texture (hatching, screen tone) shows only in the darker parts. Without
// texture coordinates in the state the texture is projected from the
// screen. The index lists are members that code sets; only `lightColor` is
// read from and written to files.
class SoAlphaScreenShape : public SoIndexedShape {
  typedef SoIndexedShape inherited;
  SO_NODE_HEADER(SoAlphaScreenShape);

public:
  static void initClass(void);
  SoAlphaScreenShape(void);

  SoSFColor lightColor;

  virtual void GLRender(SoGLRenderAction *action);
  virtual void doAction(SoAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoAlphaScreenShape();
  virtual void generatePrimitives(SoAction *action);
};

#endif // LUMIVAR_EFFECTS_SOALPHASCREENSHAPE_H
