#ifndef LUMIVAR_LINES_STROKEPASS_H
#define LUMIVAR_LINES_STROKEPASS_H

#include <Lumivar/stroke/SoGStroke.h>
#include <Lumivar/stroke/SoStroke.h>

// Starts a modifier pass on the stroke (swapIndexLists) in the traversal of
// `state`. The attributes interpolate inserted vertices by projecting with
// the state they remember, which is the one of the traversal that created
// them and may be gone when a stroke outlives it: they get this one.
inline void beginStrokePass(SoStroke *stroke, SoState *state)
{
  for (SoGStroke *attribute : stroke->attributes)
    attribute->state = state;
  stroke->swapIndexLists();
}

#endif // LUMIVAR_LINES_STROKEPASS_H
