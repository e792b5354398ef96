#ifndef LUMIVAR_EDGES_SFCOMPSILPERSPBFSUBPOLY_H
#define LUMIVAR_EDGES_SFCOMPSILPERSPBFSUBPOLY_H

#include <Lumivar/edges/SfCompSilPersp.h>

// The perspective brute force under its own name (the silhouette node's
// GEN_SIL_PERSP_BF_SUBPOLY): the same result as SfCompSilPerspBF.
class SfCompSilPerspBFSubPoly : public SfCompSilPersp {
public:
  SfCompSilPerspBFSubPoly();
  virtual ~SfCompSilPerspBFSubPoly();

  virtual void computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                            WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);
};

#endif // LUMIVAR_EDGES_SFCOMPSILPERSPBFSUBPOLY_H
