#ifndef LUMIVAR_HQ_SOFLOWFIELDHQ_H
#define LUMIVAR_HQ_SOFLOWFIELDHQ_H

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/nodes/SoShape.h>

// Draws the current direction field for inspection: one translucent GL
// line per vertex along its direction, 8 pixel-space units (4 window
// pixels) to either side at the world origin's depth; fixed directions
// opaque (alpha 0.75), free ones faint (0.125). Only GL render draws; the
// node adds nothing to bounding boxes and picks.
class SoFlowFieldHQ : public SoShape {
  typedef SoShape inherited;
  SO_NODE_HEADER(SoFlowFieldHQ);

public:
  static void initClass(void);
  SoFlowFieldHQ(void);

  SoSFBool sendLines; // draw the field when TRUE
  SoSFColor color;    // colour of the segments

  virtual void GLRender(SoGLRenderAction *action);

protected:
  virtual ~SoFlowFieldHQ();
  virtual void computeBBox(SoAction *action, SbBox3f &box, SbVec3f &center);
  virtual void generatePrimitives(SoAction *action);
};

#endif // LUMIVAR_HQ_SOFLOWFIELDHQ_H
