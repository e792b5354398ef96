/*
 * Colour stroke attribute: one shared instance, a copying clone and a labelled value dump.
 */
#include <Lumivar/stroke/SoGSColor.h>

SoGSColor *SoGSColor::getSharedInstance(void)
{
  return sharedInstance<SoGSColor>();
}

SoGStroke *SoGSColor::clone(void) const
{
  return new SoGSColor(*this);
}

void SoGSColor::print(void)
{
  printValues(" -------------------------- SoGSSoGSColor ---------------------");
}
