#ifndef LUMIVAR_TESTS_HQ_HQLINELISTSSUPPORT_H
#define LUMIVAR_TESTS_HQ_HQLINELISTSSUPPORT_H

// Test helpers for the HQ line-set nodes: a node that sets the thickness
// and density lists, and a reader of those lists at a probe.

#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <vector>

class SoState;

namespace hqtest {

// Initialises the library and the helper node class once.
void init();

// Sets SoLineThicknessElement and SoLineDensityElementHQ to its lists in GL
// render and callback actions. An empty list sets count 0.
class SetLineLists : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SetLineLists);

public:
  static void initClass(void);
  SetLineLists(void);

  std::vector<float> thickness;
  std::vector<float> density;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SetLineLists();
};

// The current lists (empty when count 0).
std::vector<float> thicknessAt(SoState *state);
std::vector<float> densityAt(SoState *state);

} // namespace hqtest

#endif
