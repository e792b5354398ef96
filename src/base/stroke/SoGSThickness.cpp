/*
 * Thickness attribute. An inserted vertex gets a thickness linear in pixel distance between its
 * neighbours.
 */
#include <Lumivar/stroke/SoGSThickness.h>

SoGSThickness *SoGSThickness::getSharedInstance(void)
{
  return sharedInstance<SoGSThickness>();
}

SoGStroke *SoGSThickness::clone(void) const
{
  return new SoGSThickness(*this);
}

void SoGSThickness::print(void)
{
  printValues(" -------------------------- SoGSThickness ---------------------");
}

void SoGSThickness::interpolateValue(SoStroke *stroke, const int32_t &position,
                                     const int32_t *newIndices, const int32_t *indexMap,
                                     SoMFFloat &target)
{
  const float prev = target[position - 1];
  int32_t k;
  const float next = nextValue(stroke, position, newIndices, indexMap, prev, k);
  // The weight is not clamped, so t can exceed 1. Example: prev 2, next 4, d = 18 and D = 12 give
  // 2 + 2 * 1.5 = 5.
  const float t = k < 0 ? 0.0f : insertedFraction(stroke, position, newIndices, k, false);
  target.set1Value(position, prev + (next - prev) * t);
}
