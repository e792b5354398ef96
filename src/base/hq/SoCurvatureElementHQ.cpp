/*
 * Registers the curvature pointer element with Coin as a kind of SoReplacedElement.
 */
#include <Lumivar/hq/SoCurvatureElementHQ.h>

SO_ELEMENT_SOURCE(SoCurvatureElementHQ);

void SoCurvatureElementHQ::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoCurvatureElementHQ, SoReplacedElement);
}

SoCurvatureElementHQ::~SoCurvatureElementHQ()
{
}
