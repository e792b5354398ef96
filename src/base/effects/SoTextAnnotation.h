#ifndef LUMIVAR_EFFECTS_SOTEXTANNOTATION_H
#define LUMIVAR_EFFECTS_SOTEXTANNOTATION_H

#include <Inventor/SbBox3f.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSubNode.h>

namespace lmv {

// Multi-line text in a translucent white box, screen-aligned at the
// projection of `translation` and drawn on top of the finished image (in
// the render action's delayed pass). One line per value of `string`, two
// line heights apart at `spacing` 1, in GLUT's Helvetica 12 bitmap font.
// An anchor at or behind the eye is not drawn. Registered as
// "SoTextAnnotation".
class SoTextAnnotation : public SoShape {
  typedef SoShape inherited;
  SO_NODE_HEADER(SoTextAnnotation);

public:
  static void initClass(void);
  SoTextAnnotation(void);

  enum Justification { LEFT = 1, RIGHT = 2, CENTER = 3 };

  SoSFBool on;
  SoSFVec3f translation;
  SoMFString string;
  SoSFFloat spacing;
  SoSFEnum justification;

  virtual void GLRender(SoGLRenderAction *action);

  // A point through `matrix` (row vectors, with the homogeneous divide) to
  // viewport pixels: x, y from the viewport's lower left corner, z the
  // normalized depth.
  static SbVec3f projectPoint(const SbVec3f &point, const SbMatrix &matrix,
                              const SbViewportRegion &viewport);

  // Text metrics in pixels: line height, width of line i, position of
  // line i's baseline start relative to the anchor, and the box around all
  // lines for an anchor at `origin` (empty without lines).
  static int getLineHeight(void);
  int getLineWidth(int i) const;
  SbVec3f getLineOffset(int i) const;
  SbBox3f getTextBox(const SbVec3f &origin, const SbViewportRegion &viewport) const;

protected:
  virtual ~SoTextAnnotation();

  virtual void computeBBox(SoAction *action, SbBox3f &box, SbVec3f &center);
  virtual void generatePrimitives(SoAction *action);

private:
  void drawAnnotation(const SbVec3f &origin, const SbViewportRegion &viewport);
};

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SOTEXTANNOTATION_H
