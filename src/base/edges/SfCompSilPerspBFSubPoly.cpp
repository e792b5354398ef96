/*
 * Forwards to the shared perspective brute force of SfCompSilPersp, so its result matches
 * SfCompSilPerspBF.
 */
#include <Lumivar/edges/SfCompSilPerspBFSubPoly.h>

SfCompSilPerspBFSubPoly::SfCompSilPerspBFSubPoly()
{
}

SfCompSilPerspBFSubPoly::~SfCompSilPerspBFSubPoly()
{
}

void SfCompSilPerspBFSubPoly::computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                      WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey)
{
  computeBruteForce(viewVolume, modelMatrix, mesh, output, shapeKey);
}
