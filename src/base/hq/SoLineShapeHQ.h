#ifndef LUMIVAR_HQ_SOLINESHAPEHQ_H
#define LUMIVAR_HQ_SOLINESHAPEHQ_H

#include <Lumivar/hq/Pool.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoShape.h>

// Draws the current HQ line set during GL rendering: as GL line strips
// whose opacity shows the thickness and/or density (glLines TRUE), or as
// the filled black outlines of the HQ outputs, with round caps and joins
// and stippled sparse stretches, as triangle strips in world space at the
// lines' depth (glLines FALSE). Only the window is drawn: lines are cut a
// margin outside it, and with a half-edge model in the state only the
// pieces on surface the eye sees are drawn, as the HQ outputs write them.
// Adds nothing to bounding boxes and cannot be picked.
class SoLineShapeHQ : public SoShape {
  typedef SoShape inherited;
  SO_NODE_HEADER(SoLineShapeHQ);

public:
  static void initClass(void);
  SoLineShapeHQ(void);

  enum Mode {
    M_BLACK = 0,
    M_THICK = 1,
    M_DENS = 2,
    M_THICK_DENS = 3,
    M_RESOLUTION = 4
  };

  SoSFFloat resolution; // pixels of arc per piece of arcs and dots (at least 1e-3)
  SoSFBool glLines;
  SoSFEnum mode;        // what the line strips show; unknown values: M_THICK_DENS

  // LineVertexHQ records of the filled outlines.
  static Pool &pool;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // The mode the line strips use with the lists at hand.
  static Mode effectiveMode(Mode mode, bool haveThickness, bool haveDensity);
  // A colour component as a byte: clamp(c x 255 + 0.5).
  static unsigned char colorByte(float c);

protected:
  virtual ~SoLineShapeHQ();
  virtual void computeBBox(SoAction *action, SbBox3f &box, SbVec3f &center);
  virtual void generatePrimitives(SoAction *action);

private:
  void renderLines(SoGLRenderAction *action);
  void renderPolygons(SoGLRenderAction *action);
};

#endif // LUMIVAR_HQ_SOLINESHAPEHQ_H
