#ifndef LUMIVAR_TESTS_CACHINGSEPARATOR_H
#define LUMIVAR_TESTS_CACHINGSEPARATOR_H

#include "support/Traversal.h"

class SoSeparator;

namespace lvtest {

// Appends to the scene a separator with render caching ON whose first child
// sets `stroke`, and returns it for the nodes under test. Coin builds the
// separator's render cache in the second frame and replays it from the
// third: from then on, its children are traversed only when one of them
// invalidated the cache.
SoSeparator *addCachingSeparator(Scene &scene, SoStroke *stroke);

} // namespace lvtest

#endif
