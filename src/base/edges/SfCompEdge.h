#ifndef LUMIVAR_EDGES_SFCOMPEDGE_H
#define LUMIVAR_EDGES_SFCOMPEDGE_H

#include <vector>

class SbMatrix;
class SbViewVolume;
class WingedEdgeMesh;
struct WEEdge;

// A list of edges of a mesh, as the edge strategies append them.
typedef std::vector<WEEdge *> WEEdgeList;

// Root of the edge strategies: plain classes that read a WingedEdgeMesh and
// append the edges they find to a list. The edge nodes own one and delete
// it through this base.
class SfCompEdge {
public:
  virtual ~SfCompEdge();

  // Appends the edges found in `mesh` to `output` (never clears it). The
  // view volume and the model matrix (object space of the mesh) may be null
  // for strategies that do not depend on the view. `shapeKey` -1 selects
  // every object, another value the first object with that objectId.
  virtual void compute(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                       WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey) = 0;
};

#endif // LUMIVAR_EDGES_SFCOMPEDGE_H
