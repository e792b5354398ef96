#ifndef LUMIVAR_MESH_SOWINGEDEDGELISTELEMENT_H
#define LUMIVAR_MESH_SOWINGEDEDGELISTELEMENT_H

#include <Inventor/elements/SoAccumulatedElement.h>

#include <vector>

class WingedEdgeMesh;

// A mesh remembered under the identity of the node that stored it.
struct WingedEdgeListEntry {
  SoNode *node;
  WingedEdgeMesh *mesh;
};

// The meshes stored so far in this traversal (SoStoreWingedEdge), looked up
// by store node (SoSelectWingedEdge). Unlike other elements its entries
// outlive a separator: pop copies them outward, so a mesh stored below a
// separator can be selected after it. Entries are emptied at the start of
// every traversal; nodes and meshes are borrowed.
class SoWingedEdgeListElement : public SoAccumulatedElement {
  typedef SoAccumulatedElement inherited;
  SO_ELEMENT_HEADER(SoWingedEdgeListElement);

public:
  static void initClass(void);

  virtual void init(SoState *state);
  virtual void push(SoState *state);
  virtual void pop(SoState *state, const SoElement *poppedElement);

  // Replaces the mesh of node's entry, or appends (node, mesh).
  virtual void set(SoNode *node, WingedEdgeMesh *mesh);

  // set(node, mesh) on the writable element; records idNode (when not null)
  // for cache matching. Does nothing where the element is not enabled.
  static void add(SoState *state, SoNode *idNode, SoNode *node, WingedEdgeMesh *mesh);
  // The mesh stored by node, or null (also for a null node, a node not
  // stored in this traversal, and where the element is not enabled).
  static WingedEdgeMesh *find(SoState *state, const SoNode *node);

  const std::vector<WingedEdgeListEntry> &getEntries() const { return entries; }

protected:
  virtual ~SoWingedEdgeListElement();

private:
  std::vector<WingedEdgeListEntry> entries;
};

#endif // LUMIVAR_MESH_SOWINGEDEDGELISTELEMENT_H
