/*
 * Registers the half-edge model pointer element with Coin as a kind of SoReplacedElement.
 */
#include <Lumivar/hq/SoHeModelElementHQ.h>

SO_ELEMENT_SOURCE(SoHeModelElementHQ);

void SoHeModelElementHQ::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoHeModelElementHQ, SoReplacedElement);
}

SoHeModelElementHQ::~SoHeModelElementHQ()
{
}
