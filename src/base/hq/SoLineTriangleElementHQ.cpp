/*
 * Registers the triangle list element directly under SoReplacedElement, as SoListElementHQ
 * requires.
 */
#include <Lumivar/hq/SoLineTriangleElementHQ.h>

SO_ELEMENT_SOURCE(SoLineTriangleElementHQ);

void SoLineTriangleElementHQ::initClass(void)
{
  SO_ELEMENT_INIT_CLASS(SoLineTriangleElementHQ, SoReplacedElement);
}

SoLineTriangleElementHQ::~SoLineTriangleElementHQ()
{
}
