/*
 * Texture-parameter attribute that keeps the texture size beside its values. Its remap hooks stop
 * a polyline from starting at 1 and interpolate an inserted vertex by pixel distance.
 */
#include <Lumivar/stroke/SoGSTexParameter.h>

SoGSTexParameter *SoGSTexParameter::getSharedInstance(void)
{
  return sharedInstance<SoGSTexParameter>();
}

SoGStroke *SoGSTexParameter::clone(void) const
{
  return new SoGSTexParameter(*this);
}

void SoGSTexParameter::print(void)
{
  printValues(" -------------------------- SoGSTexParameter ---------------------");
}

SoGSTexParameter::SoGSTexParameter(void)
    : textureSize(0.0f)
{
}

void SoGSTexParameter::clearValues(void)
{
  values.deleteValues(0);
  textureSize = 0.0f;
}

void SoGSTexParameter::copyValue(SoMFFloat &target, const int32_t &position, const float &value)
{
  // The test position >= 1 keeps target[position - 1] in range. Example: a kept 1.0 right after a
  // -1.0 separator is stored as 0.0.
  const bool startsAtOne = position >= 1 && target[position - 1] == -1.0f && value == 1.0f;
  target.set1Value(position, startsAtOne ? 0.0f : value);
}

void SoGSTexParameter::interpolateValue(SoStroke *stroke, const int32_t &position,
                                        const int32_t *newIndices, const int32_t *indexMap,
                                        SoMFFloat &target)
{
  float prev = target[position - 1];
  int32_t k;
  const float next = nextValue(stroke, position, newIndices, indexMap, prev, k);
  if (k < 0) {
    target.set1Value(position, prev);
    return;
  }
  const float t = insertedFraction(stroke, position, newIndices, k, true);
  // Applied only after the no-next case, so that case copies a previous 1.0 as it is. Example:
  // prev 1.0, next 0.4 and t 0.5 give 0.2.
  if (prev == 1.0f)
    prev = 0.0f;
  target.set1Value(position, prev + (next - prev) * t);
}
