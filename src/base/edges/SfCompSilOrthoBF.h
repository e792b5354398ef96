#ifndef LUMIVAR_EDGES_SFCOMPSILORTHOBF_H
#define LUMIVAR_EDGES_SFCOMPSILORTHOBF_H

#include <Lumivar/edges/SfCompSilOrtho.h>

// Orthographic brute force: every face is classified by the side of its
// normal along the view direction (exactly edge-on is not positive), and
// every two-faced edge between the two kinds is a silhouette edge, then
// repaired.
class SfCompSilOrthoBF : public SfCompSilOrtho {
public:
  SfCompSilOrthoBF();
  virtual ~SfCompSilOrthoBF();

  virtual void computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                            WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);
};

#endif // LUMIVAR_EDGES_SFCOMPSILORTHOBF_H
