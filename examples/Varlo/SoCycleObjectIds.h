#ifndef VARLO_SOCYCLEOBJECTIDS_H
#define VARLO_SOCYCLEOBJECTIDS_H

#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

class SoStroke;

// Makes a fixed set of per-object line styles cover models of any number of
// parts: the nodes after it see the current stroke with every object id of
// `period` and above replaced by the id modulo `period`, in a private copy
// (the upstream stroke stays as it is). Ids below `period` (and the
// negative ones of separators and taken-over lines) are kept.
class SoCycleObjectIds : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoCycleObjectIds);

public:
  static void initClass(void);
  SoCycleObjectIds(void);

  SoSFInt32 period;

  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  void doAction(SoAction *action);

protected:
  virtual ~SoCycleObjectIds();

private:
  SoStroke *strokeCopy;
};

#endif // VARLO_SOCYCLEOBJECTIDS_H
