#ifndef LUMIVAR_MESH_SOWINGEDEDGEELEMENT_H
#define LUMIVAR_MESH_SOWINGEDEDGEELEMENT_H

#include <Inventor/elements/SoReplacedElement.h>

class WingedEdgeMesh;

// The current WingedEdgeMesh of a traversal. The pointer is borrowed: the
// node that set it owns the mesh and keeps it alive while it is published.
class SoWingedEdgeElement : public SoReplacedElement {
  typedef SoReplacedElement inherited;
  SO_ELEMENT_HEADER(SoWingedEdgeElement);

public:
  static void initClass(void);

  virtual void init(SoState *state);
  virtual void print(FILE *file) const;
  // Same element, or the same type holding the same mesh (pointer and
  // stamp); node ids are not compared.
  virtual SbBool matches(const SoElement *element) const;
  virtual SoElement *copyMatchInfo(void) const;

  // Publishes mesh (null allowed) for the nodes after `node`. Does nothing
  // where the element is not enabled.
  static void set(SoState *state, SoNode *node, WingedEdgeMesh *mesh);
  // The current mesh, or null (also where the element is not enabled).
  static WingedEdgeMesh *get(SoState *state);

protected:
  virtual ~SoWingedEdgeElement();

  WingedEdgeMesh *mesh;
  // The mesh's stamp when it was set: a new mesh allocated at a freed
  // mesh's address must not match a cache made for the old one.
  int stamp;
};

#endif // LUMIVAR_MESH_SOWINGEDEDGEELEMENT_H
