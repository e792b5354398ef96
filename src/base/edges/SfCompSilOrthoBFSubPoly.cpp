/*
 * Runs the shared orthographic brute force with countAndRepair cleared, so each object's collected
 * edges go to the output without counting or repair.
 */
#include <Lumivar/edges/SfCompSilOrthoBFSubPoly.h>

SfCompSilOrthoBFSubPoly::SfCompSilOrthoBFSubPoly()
{
}

SfCompSilOrthoBFSubPoly::~SfCompSilOrthoBFSubPoly()
{
}

void SfCompSilOrthoBFSubPoly::computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                      WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey)
{
  computeBruteForce(viewVolume, modelMatrix, mesh, output, shapeKey, false);
}
