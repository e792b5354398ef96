#ifndef LUMIVAR_TESTS_EDGES_PUBLISHMESH_H
#define LUMIVAR_TESTS_EDGES_PUBLISHMESH_H

#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

class WingedEdgeMesh;

namespace edgetest {

// Makes a test-built mesh current in SoWingedEdgeElement (GL render and
// callback actions), as the mesh generator does for its own.
class PublishMesh : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(PublishMesh);

public:
  static void initClass(void);
  explicit PublishMesh(WingedEdgeMesh *mesh = nullptr);

  WingedEdgeMesh *mesh; // borrowed

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~PublishMesh();
};

} // namespace edgetest

#endif
