#ifndef LUMIVAR_EFFECTS_NULLACTION_H
#define LUMIVAR_EFFECTS_NULLACTION_H

class SoAction;

namespace lmv {

// The library's one empty action body: every action method that a library
// class leaves empty calls it. Always write it qualified: inside an action
// class a bare nullAction means SoAction's own, which takes a node as well.
void nullAction(SoAction *action);

} // namespace lmv

#endif // LUMIVAR_EFFECTS_NULLACTION_H
