#ifndef LUMIVAR_EFFECTS_SOCLEARGLBUFFERS_H
#define LUMIVAR_EFFECTS_SOCLEARGLBUFFERS_H

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

class SoField;
class SoNodeSensor;
class SoSensor;

// Clears GL buffers when rendered. The buffers are named twice, by four
// booleans and by the GL bit mask `whichGLbuffers`; a change of either
// view updates the other at once. Bits other than the colour, depth,
// accumulation and stencil buffer bits are ignored.
class SoClearGLBuffers : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoClearGLBuffers);

public:
  static void initClass(void);
  SoClearGLBuffers(void);

  SoSFBool clearColorBuffer;
  SoSFBool clearDepthBuffer;
  SoSFBool clearAccumBuffer;
  SoSFBool clearStencilBuffer;
  SoSFInt32 whichGLbuffers;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoClearGLBuffers();

private:
  static void nodeChangedCB(void *data, SoSensor *sensor);
  // Brings the other view in line with `trigger` (the mask, or else the
  // booleans).
  void syncFields(SoField *trigger);

  SoNodeSensor *sensor;
};

#endif // LUMIVAR_EFFECTS_SOCLEARGLBUFFERS_H
