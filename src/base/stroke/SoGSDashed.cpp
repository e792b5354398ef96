/*
 * Dash attribute of a stroke: set1Value latches the period from the first non-negative value and
 * stores each position modulo it. After interpolateValue inserts a vertex, copyValue renumbers
 * kept positions the same way. filterStroke keeps the segments that start at a chosen dash number.
 */
#include <Lumivar/stroke/SoGSDashed.h>

SoGSDashed *SoGSDashed::getSharedInstance(void)
{
  return sharedInstance<SoGSDashed>();
}

SoGStroke *SoGSDashed::clone(void) const
{
  return new SoGSDashed(*this);
}

void SoGSDashed::print(void)
{
  printValues(" -------------------------- SoGSDashed ---------------------");
}

SoGSDashed::SoGSDashed(void)
    : dashPeriod(1), insertedSeen(false), periodSet(false)
{
}

void SoGSDashed::set1Value(const int32_t &position, const int32_t &value)
{
  if (!periodSet && value >= 0) {
    dashPeriod = value == 0 ? 1 : value;
    periodSet = true;
  }
  // With period 3, positions 0 to 5 get 0, 1, 2, 0, 1, 2.
  values.set1Value(position, value == -1 ? -1 : position % dashPeriod);
}

void SoGSDashed::clearValues(void)
{
  values.deleteValues(0);
  dashPeriod = 1;
  insertedSeen = false;
  periodSet = false;
}

void SoGSDashed::copyValue(SoMFInt32 &target, const int32_t &position, const int32_t &value)
{
  // Until a vertex has been interpolated, copied values keep their stored number.
  target.set1Value(position, insertedSeen ? position % dashPeriod : value);
}

void SoGSDashed::interpolateValue(SoStroke *, const int32_t &position, const int32_t *,
                                  const int32_t *, SoMFInt32 &target)
{
  target.set1Value(position, position % dashPeriod);
  insertedSeen = true;
}

void SoGSDashed::filterStroke(SoStroke *stroke, const int32_t &, int32_t value)
{
  rewriteStroke(stroke, [&] {
    forEachPolyline(stroke, [&](int32_t c, int32_t j) {
      bool written = false;
      // Each matching vertex and its successor become a polyline of their own, ended by -1.
      for (int32_t q = c; q + 1 < j; ++q) {
        if (sourceValue(q) == value) {
          stroke->addIndex(stroke->getIndex(q), q, 1);
          stroke->addIndex(stroke->getIndex(q + 1), q + 1, 1);
          stroke->addIndex(-1, -1, -2);
          written = true;
        }
      }
      if (written)
        stroke->addIndex(-1, j, -2);
    });
  });
}
