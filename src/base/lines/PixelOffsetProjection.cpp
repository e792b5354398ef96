#include <Lumivar/lines/PixelOffsetProjection.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoProjectionMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>

namespace {

// As SoLineModifier's: p x M with the homogeneous division, a point on the
// eye plane (w exactly 0) left undivided. On the plain array, as the
// matrix's element access is a library call.
SbVec3f transformPoint(const SbMat &m, const SbVec3f &p)
{
  float v[4];
  for (int j = 0; j < 4; ++j)
    v[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
  if (v[3] == 0.0f)
    return SbVec3f(v[0], v[1], v[2]);
  return SbVec3f(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
}

} // namespace

PixelOffsetProjection::PixelOffsetProjection(SoState *state)
    : quarterTurn_(SbVec3f(0.0f, 0.0f, 1.0f), 1.5707964f)
{
  SbMatrix matrix = SoModelMatrixElement::get(state);
  matrix.multRight(SoViewingMatrixElement::get(state));
  matrix.multRight(SoProjectionMatrixElement::get(state));
  matrix.getValue(modelViewProjection_);
  matrix.inverse().getValue(inverse_);
  const SbVec2s size = SoViewportRegionElement::get(state).getWindowSize();
  window_ = SbVec2f(size[0], size[1]);
}

SbVec3f PixelOffsetProjection::backProject(float dx, float dy, const SbVec3f &point) const
{
  SbVec3f q = transformPoint(modelViewProjection_, point);
  q[0] = (window_[0] * q[0] + dx) / window_[0];
  q[1] = (window_[1] * q[1] + dy) / window_[1];
  return transformPoint(inverse_, q);
}

SbVec2f PixelOffsetProjection::rotate90(const SbVec2f &vector) const
{
  SbVec3f turned;
  quarterTurn_.multVec(SbVec3f(vector[0], vector[1], 0.0f), turned);
  return SbVec2f(turned[0], turned[1]);
}
