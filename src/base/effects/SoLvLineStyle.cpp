/*
 * Registers a field-less SoNode subclass with the Inventor type system; it adds no action
 * behaviour of its own.
 */
#include <Lumivar/effects/SoLvLineStyle.h>

SO_NODE_SOURCE(SoLvLineStyle);

void SoLvLineStyle::initClass(void)
{
  SO_NODE_INIT_CLASS(SoLvLineStyle, SoNode, "Node");
}

SoLvLineStyle::SoLvLineStyle(void)
{
  SO_NODE_CONSTRUCTOR(SoLvLineStyle);
}

SoLvLineStyle::~SoLvLineStyle()
{
}
