#ifndef LUMIVAR_MESH_SOSTOREWINGEDEDGE_H
#define LUMIVAR_MESH_SOSTOREWINGEDEDGE_H

#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Remembers the current mesh (SoWingedEdgeElement, null included) under this
// node's identity in SoWingedEdgeListElement, so that an SoSelectWingedEdge
// later in the same traversal, also after the enclosing separator, can make
// it current again. Acts in GL render, callback, pick and bounding-box
// traversals.
class SoStoreWingedEdge : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoStoreWingedEdge);

public:
  static void initClass(void);
  SoStoreWingedEdge(void);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void getBoundingBox(SoGetBoundingBoxAction *action);
  virtual void pick(SoPickAction *action);

protected:
  virtual ~SoStoreWingedEdge();
};

#endif // LUMIVAR_MESH_SOSTOREWINGEDEDGE_H
