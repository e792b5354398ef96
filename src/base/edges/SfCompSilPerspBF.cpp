/*
 * This perspective strategy is entirely the shared brute force of SfCompSilPersp, repairs
 * included.
 */
#include <Lumivar/edges/SfCompSilPerspBF.h>

SfCompSilPerspBF::SfCompSilPerspBF()
{
}

SfCompSilPerspBF::~SfCompSilPerspBF()
{
}

void SfCompSilPerspBF::computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                      WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey)
{
  computeBruteForce(viewVolume, modelMatrix, mesh, output, shapeKey);
}
