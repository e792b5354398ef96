#ifndef LUMIVAR_EFFECTS_SOCARTOONSHADER_H
#define LUMIVAR_EFFECTS_SOCARTOONSHADER_H

#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Turns the current per-vertex illumination values into texture coordinates
// (value, 0), so that a ramp texture quantises the shading into bands, and
// sets the texture quality by style (crisp bands use nearest filtering).
class SoCartoonShader : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoCartoonShader);

public:
  static void initClass(void);
  SoCartoonShader(void);

  enum CartoonStyle { CRISP = 0, SMOOTH = 1, ALMOST_REAL = 2 };

  SoSFEnum cartoonStyle;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  SoMFVec2f textureCoords;

protected:
  virtual ~SoCartoonShader();
};

#endif // LUMIVAR_EFFECTS_SOCARTOONSHADER_H
