/*
 * Registers the taper list element directly under SoReplacedElement; SoListElementHQ supplies its
 * list handling.
 */
#include <Lumivar/hq/SoLineTaperElementHQ.h>

SO_ELEMENT_SOURCE(SoLineTaperElementHQ);

void SoLineTaperElementHQ::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoLineTaperElementHQ, SoReplacedElement);
}

SoLineTaperElementHQ::~SoLineTaperElementHQ()
{
}
