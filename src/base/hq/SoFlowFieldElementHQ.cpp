/*
 * Registers the direction-field pointer element with Coin as a kind of SoReplacedElement.
 */
#include <Lumivar/hq/SoFlowFieldElementHQ.h>

SO_ELEMENT_SOURCE(SoFlowFieldElementHQ);

void SoFlowFieldElementHQ::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoFlowFieldElementHQ, SoReplacedElement);
}

SoFlowFieldElementHQ::~SoFlowFieldElementHQ()
{
}
