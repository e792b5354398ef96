/*
 * Shifts points by a screen offset: the constructor combines the state's model, viewing and
 * projection matrices and stores them with their inverse and the window size, so backProject only
 * projects, offsets and unprojects each point.
 */
#include <Lumivar/stroke/PixelOffsetProjection.h>
#include <Lumivar/stroke/PointTransform.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoProjectionMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>

using lmv::transformPoint;

PixelOffsetProjection::PixelOffsetProjection(SoState *state)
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
  // With a width of 800 and dx of 4, the projected x grows by 4/800 = 0.005.
  q[0] = (window_[0] * q[0] + dx) / window_[0];
  q[1] = (window_[1] * q[1] + dy) / window_[1];
  return transformPoint(inverse_, q);
}
