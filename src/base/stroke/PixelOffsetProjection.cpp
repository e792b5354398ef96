#include <Lumivar/stroke/PixelOffsetProjection.h>
#include <Lumivar/stroke/PointTransform.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoProjectionMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>

using lmv::transformPoint;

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
