#ifndef LUMIVAR_EFFECTS_SOLVRENDERACTION_H
#define LUMIVAR_EFFECTS_SOLVRENDERACTION_H

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSubAction.h>

// The library's render action type: a GL render action whose enabled
// elements and traversal methods are those of SoGLRenderAction (the lists
// inherit from the GL render action's and add nothing). The type has no
// factory; construct it directly.
class SoLvRenderAction : public SoGLRenderAction {
  typedef SoGLRenderAction inherited;
  SO_ACTION_HEADER(SoLvRenderAction);

public:
  static void initClass(void);
  SoLvRenderAction(const SbViewportRegion &viewportRegion);
  virtual ~SoLvRenderAction();
};

#endif // LUMIVAR_EFFECTS_SOLVRENDERACTION_H
