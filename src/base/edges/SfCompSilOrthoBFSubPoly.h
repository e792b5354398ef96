#ifndef LUMIVAR_EDGES_SFCOMPSILORTHOBFSUBPOLY_H
#define LUMIVAR_EDGES_SFCOMPSILORTHOBFSUBPOLY_H

#include <Lumivar/edges/SfCompSilOrtho.h>

// Orthographic brute force without counters and repairs: faces classified
// as in SfCompSilOrthoBF, edges between the two kinds output as they are.
class SfCompSilOrthoBFSubPoly : public SfCompSilOrtho {
public:
  SfCompSilOrthoBFSubPoly();
  virtual ~SfCompSilOrthoBFSubPoly();

  virtual void computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                            WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);
};

#endif // LUMIVAR_EDGES_SFCOMPSILORTHOBFSUBPOLY_H
