#ifndef LUMIVAR_STROKE_PIXELOFFSETPROJECTION_H
#define LUMIVAR_STROKE_PIXELOFFSETPROJECTION_H

#include <Inventor/SbLinear.h>

class SoState;

// SoLineModifier::backProjectPixelOffset for the many vertices of one
// drawing: the matrices are read and inverted once instead of per call. The
// arithmetic per point is the same, so the points are equal to the bit and
// the picture does not change.
class PixelOffsetProjection {
public:
  explicit PixelOffsetProjection(SoState *state);

  // The point moved by (dx, dy) pixel-space units on the screen.
  SbVec3f backProject(float dx, float dy, const SbVec3f &point) const;

private:
  SbMat modelViewProjection_;
  SbMat inverse_;
  SbVec2f window_;
};

#endif // LUMIVAR_STROKE_PIXELOFFSETPROJECTION_H
