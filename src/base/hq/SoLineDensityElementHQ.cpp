/*
 * Registers the density list element with the Inventor type system, with SoReplacedElement as its
 * parent type.
 */
#include <Lumivar/hq/SoLineDensityElementHQ.h>

SO_ELEMENT_SOURCE(SoLineDensityElementHQ);

void SoLineDensityElementHQ::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoLineDensityElementHQ, SoReplacedElement);
}

SoLineDensityElementHQ::~SoLineDensityElementHQ()
{
}
