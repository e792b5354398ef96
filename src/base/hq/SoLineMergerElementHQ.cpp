/*
 * Registers the merged-lines pointer element with the Inventor type system, with SoReplacedElement
 * as its parent type.
 */
#include <Lumivar/hq/SoLineMergerElementHQ.h>

SO_ELEMENT_SOURCE(SoLineMergerElementHQ);

void SoLineMergerElementHQ::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoLineMergerElementHQ, SoReplacedElement);
}

SoLineMergerElementHQ::~SoLineMergerElementHQ()
{
}
