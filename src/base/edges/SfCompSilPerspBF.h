#ifndef LUMIVAR_EDGES_SFCOMPSILPERSPBF_H
#define LUMIVAR_EDGES_SFCOMPSILPERSPBF_H

#include <Lumivar/edges/SfCompSilPersp.h>

// Perspective brute force: every face is classified as turned towards the
// eye or away from it (edge-on counts as away), and every two-faced edge
// between the two kinds is a silhouette edge, then repaired.
class SfCompSilPerspBF : public SfCompSilPersp {
public:
  SfCompSilPerspBF();
  virtual ~SfCompSilPerspBF();

  virtual void computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                            WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);
};

#endif // LUMIVAR_EDGES_SFCOMPSILPERSPBF_H
