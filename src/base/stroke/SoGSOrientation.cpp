/*
 * Orientation attribute. An inserted vertex gets its direction from the pixel positions of its
 * neighbours, projected with the stroke's state.
 */
#include <Lumivar/stroke/SoGSOrientation.h>

SoGSOrientation *SoGSOrientation::getSharedInstance(void)
{
  return sharedInstance<SoGSOrientation>();
}

SoGStroke *SoGSOrientation::clone(void) const
{
  return new SoGSOrientation(*this);
}

void SoGSOrientation::print(void)
{
  printValues(" -------------------------- SoGSSoGSOrientation ---------------------");
}

void SoGSOrientation::interpolateValue(SoStroke *stroke, const int32_t &position,
                                       const int32_t *newIndices, const int32_t *indexMap,
                                       SoMFVec2f &target)
{
  // Without a state nothing can be projected, so the previous value is copied.
  if (!state) {
    target.set1Value(position, target[position - 1]);
    return;
  }
  const SbVec2f c = projectToPixel(state, stroke->getCoord(newIndices[position]));
  SbVec2f direction = c - projectToPixel(state, stroke->getCoord(newIndices[position - 1]));
  direction.normalize();
  const int32_t k = nextKept(stroke, position, newIndices, indexMap);
  if (k >= 0) {
    SbVec2f out = projectToPixel(state, stroke->getCoord(newIndices[k])) - c;
    out.normalize();
    // Example: P (0, 0), C (10, 0) and N (10, 10) give (1, 0) + (0, 1) = (1, 1).
    direction += out;
  }
  target.set1Value(position, direction);
}
