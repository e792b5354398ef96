/*
 * Registers the line settings pointer element with the Inventor type system, with
 * SoReplacedElement as its parent type.
 */
#include <Lumivar/hq/SoLineSettingsElementHQ.h>

SO_ELEMENT_SOURCE(SoLineSettingsElementHQ);

void SoLineSettingsElementHQ::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoLineSettingsElementHQ, SoReplacedElement);
}

SoLineSettingsElementHQ::~SoLineSettingsElementHQ()
{
}
