#ifndef LUMIVAR_EFFECTS_SOIMAGEPASTER_H
#define LUMIVAR_EFFECTS_SOIMAGEPASTER_H

#include <Inventor/fields/SoSFImage.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Draws `image` into the frame during GL render, its lower-left corner at
// the viewport's, unlit, untextured and without depth test. Images of 1 to
// 4 components draw as luminance, luminance-alpha, RGB and RGBA.
class SoImagePaster : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoImagePaster);

public:
  static void initClass(void);
  SoImagePaster(void);

  SoSFImage image;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoImagePaster();
};

#endif // LUMIVAR_EFFECTS_SOIMAGEPASTER_H
