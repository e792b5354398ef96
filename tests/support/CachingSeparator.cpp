/*
 * Builds a separator with render caching turned on, adds it to the scene, and makes a SetStroke
 * for the given stroke its first child.
 */
#include "support/CachingSeparator.h"

#include <Inventor/nodes/SoSeparator.h>

namespace lvtest {

SoSeparator *addCachingSeparator(Scene &scene, SoStroke *stroke)
{
  SoSeparator *cached = scene.add(new SoSeparator);
  cached->renderCaching = SoSeparator::ON;
  SetStroke *set = new SetStroke;
  set->setStroke(stroke);
  cached->addChild(set);
  return cached;
}

} // namespace lvtest
