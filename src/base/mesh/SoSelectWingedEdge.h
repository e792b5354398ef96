#ifndef LUMIVAR_MESH_SOSELECTWINGEDEDGE_H
#define LUMIVAR_MESH_SOSELECTWINGEDEDGE_H

#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Makes current (SoWingedEdgeElement) the mesh that the SoStoreWingedEdge
// named by PointerOfStoreWEField stored earlier in the same traversal; null
// when that node stored nothing (or no node is named), so the consumers
// below draw and compute nothing. Acts in GL render and callback traversals
// only.
class SoSelectWingedEdge : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoSelectWingedEdge);

public:
  static void initClass(void);
  SoSelectWingedEdge(void);

  SoSFNode PointerOfStoreWEField; // the SoStoreWingedEdge to select

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  // Creates the field data on first use and registers the field.
  virtual void initFields(void);

protected:
  virtual ~SoSelectWingedEdge();
};

#endif // LUMIVAR_MESH_SOSELECTWINGEDEDGE_H
