#ifndef LUMIVAR_EFFECTS_SOIMAGEREADER_H
#define LUMIVAR_EFFECTS_SOIMAGEREADER_H

#include <Inventor/fields/SoSFImage.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Grabs the frame rendered so far into `image` (RGB) during GL render: the
// current viewport, its width rounded down to a multiple of 4. `image` is
// rewritten only when the pixels differ from what it holds.
class SoImageReader : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoImageReader);

public:
  static void initClass(void);
  SoImageReader(void);

  SoSFImage image;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoImageReader();
};

#endif // LUMIVAR_EFFECTS_SOIMAGEREADER_H
