#include <Lumivar/stroke/SoGSPriority.h>

SoGSPriority *SoGSPriority::getSharedInstance(void)
{
  return sharedInstance<SoGSPriority>();
}

SoGStroke *SoGSPriority::clone(void) const
{
  return new SoGSPriority(*this);
}

void SoGSPriority::print(void)
{
  printValues(" -------------------------- SoGSPriority ---------------------");
}

void SoGSPriority::interpolateValue(SoStroke *, const int32_t &position, const int32_t *,
                                    const int32_t *, SoMFInt32 &target)
{
  target.set1Value(position, 0);
}
