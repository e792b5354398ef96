#ifndef LUMIVAR_LUMIVAR_H
#define LUMIVAR_LUMIVAR_H

namespace Lumivar {

// Registers every library class with the Inventor type system, in a fixed
// order (elements before the nodes that enable them, bases before derived
// classes). Classes that are already registered are skipped, so the call is
// safe to repeat. Precondition: SoDB::init() has run.
void init();

} // namespace Lumivar

#endif // LUMIVAR_LUMIVAR_H
