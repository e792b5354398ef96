/*
 * Normal attribute with a shared instance, a copy and a printout. An inserted vertex gets the
 * normalised midpoint of its neighbours' normals.
 */
#include <Lumivar/stroke/SoGSNormal.h>

SoGSNormal *SoGSNormal::getSharedInstance(void)
{
  return sharedInstance<SoGSNormal>();
}

SoGStroke *SoGSNormal::clone(void) const
{
  return new SoGSNormal(*this);
}

void SoGSNormal::print(void)
{
  printValues(" -------------------------- SoGSSoGSNormal ---------------------");
}

void SoGSNormal::interpolateValue(SoStroke *stroke, const int32_t &position,
                                  const int32_t *newIndices, const int32_t *indexMap,
                                  SoMFVec3f &target)
{
  const SbVec3f prev = target[position - 1];
  int32_t k;
  const SbVec3f next = nextValue(stroke, position, newIndices, indexMap, prev, k);
  // Example: prev (1, 0, 0) and next (0, 1, 0) give (0.5, 0.5, 0), which normalises to about
  // (0.707, 0.707, 0).
  SbVec3f mean = prev + (next - prev) * 0.5f;
  mean.normalize();
  target.set1Value(position, mean);
}
