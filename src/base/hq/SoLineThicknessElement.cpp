/*
 * Registers the thickness list element directly under SoReplacedElement, as SoListElementHQ
 * requires.
 */
#include <Lumivar/hq/SoLineThicknessElement.h>

SO_ELEMENT_SOURCE(SoLineThicknessElement);

void SoLineThicknessElement::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoLineThicknessElement, SoReplacedElement);
}

SoLineThicknessElement::~SoLineThicknessElement()
{
}
