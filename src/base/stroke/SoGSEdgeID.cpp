/*
 * Edge-kind attribute with a shared instance, a copy and a labelled printout. Its filter keeps the
 * vertices of one edge kind through keepEqualValues.
 */
#include <Lumivar/stroke/SoGSEdgeID.h>

SoGSEdgeID *SoGSEdgeID::getSharedInstance(void)
{
  return sharedInstance<SoGSEdgeID>();
}

SoGStroke *SoGSEdgeID::clone(void) const
{
  return new SoGSEdgeID(*this);
}

void SoGSEdgeID::print(void)
{
  printValues(" -------------------------- SoGSEdgeID ---------------------");
}

void SoGSEdgeID::filterStroke(SoStroke *stroke, const int32_t &, int32_t value)
{
  keepEqualValues(stroke, value);
}
