/*
 * Visibility attribute. Its filter keeps the vertices that pass a comparison against 0 or 1 and
 * cuts each polyline into runs of kept vertices.
 */
#include <Lumivar/stroke/SoGSVisibility.h>

SoGSVisibility *SoGSVisibility::getSharedInstance(void)
{
  return sharedInstance<SoGSVisibility>();
}

SoGStroke *SoGSVisibility::clone(void) const
{
  return new SoGSVisibility(*this);
}

void SoGSVisibility::print(void)
{
  printValues(" -------------------------- SoGSVisibility ---------------------");
}

namespace {

// The visibility a filter keeps, or -1 when the test changes nothing.
int32_t keptVisibility(int32_t operation, int32_t value)
{
  // Any non-zero value counts as 1. A -1 result means all or no 0/1 values pass, and filterStroke
  // then leaves the stroke as it is.
  const bool one = value != 0;
  switch (operation) {
  case SoGStroke::GREATER_THAN: return one ? -1 : 1;
  case SoGStroke::GREATER_EQUAL: return one ? 1 : -1;
  case SoGStroke::EQUAL: return one ? 1 : 0;
  case SoGStroke::SMALLER_EQUAL: return one ? -1 : 0;
  case SoGStroke::SMALLER_THAN: return one ? 0 : -1;
  default: return value;
  }
}

} // namespace

void SoGSVisibility::filterStroke(SoStroke *stroke, const int32_t &operation, int32_t value)
{
  const int32_t kept = keptVisibility(operation, value);
  if (kept == -1)
    return;
  rewriteStroke(stroke, [&] {
    forEachPolyline(stroke, [&](int32_t c, int32_t j) {
      int32_t run = 0;
      int32_t savedIndex = -1;
      int32_t savedPosition = -1;
      for (int32_t q = c; q < j; ++q) {
        const int32_t x = sourceValue(q);
        // A rejected vertex right after a kept one closes the run: it is written with priority 1
        // and followed by a separator. Other rejected vertices are dropped.
        if (x == 1 - kept) {
          if (q > 0 && sourceValue(q - 1) == kept) {
            if (run == 1)
              stroke->addIndex(savedIndex, savedPosition, -2);
            stroke->addIndex(stroke->getIndex(q), q, 1);
            stroke->addIndex(-1, -1, -2);
            ++run;
          }
        } else if (run == 0) {
          savedIndex = stroke->getIndex(q);
          savedPosition = q;
          run = 1;
        } else {
          if (run == 1)
            stroke->addIndex(savedIndex, savedPosition, -2);
          stroke->addIndex(stroke->getIndex(q), q, -2);
          ++run;
        }
      }
      if (run > 0)
        stroke->addIndex(-1, j, -2);
    });
  });
}
