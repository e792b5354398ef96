/*
 * Runs the shared orthographic brute force with countAndRepair set, so each object's silhouette is
 * counted and repaired before it is output.
 */
#include <Lumivar/edges/SfCompSilOrthoBF.h>

SfCompSilOrthoBF::SfCompSilOrthoBF()
{
}

SfCompSilOrthoBF::~SfCompSilOrthoBF()
{
}

void SfCompSilOrthoBF::computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                      WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey)
{
  computeBruteForce(viewVolume, modelMatrix, mesh, output, shapeKey, true);
}
