#ifndef LUMIVAR_EDGES_SFCOMPFLBORDEREDGES_H
#define LUMIVAR_EDGES_SFCOMPFLBORDEREDGES_H

#include <Lumivar/edges/SfCompFeatureLines.h>

// Border edges (face1 or face2 missing), cached per object until the mesh
// stamp or revision changes.
class SfCompFLBorderEdges : public SfCompFeatureLines {
public:
  SfCompFLBorderEdges();
  virtual ~SfCompFLBorderEdges();

  virtual void computeEdges(WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);
};

#endif // LUMIVAR_EDGES_SFCOMPFLBORDEREDGES_H
