/*
 * Perspective silhouettes: the brute force tests each selected object's faces against the eye
 * (sight point 0), enters the edges between the two sides, then repairs and outputs that object
 * before moving to the next.
 */
#include <Lumivar/edges/SfCompSilPersp.h>

#include <Lumivar/edges/SilhouetteRepair.h>

SfCompSilPersp::SfCompSilPersp()
{
}

SfCompSilPersp::~SfCompSilPersp()
{
}

void SfCompSilPersp::repairZigZag()
{
  silhouette::repairZigZagPerspective(silhouette, sight.point0);
}

void SfCompSilPersp::computeBruteForce(const SbViewVolume *viewVolume,
                                       const SbMatrix *modelMatrix, WingedEdgeMesh *mesh,
                                       WEEdgeList *output, int shapeKey)
{
  bool rebuilt;
  if (!beginComputation(viewVolume, modelMatrix, mesh, output, rebuilt))
    return;
  arrays.sync(*mesh);
  silhouette::forEachSelected(*mesh, shapeKey, [&](WingedEdgeObject &object, int position) {
    // Entries are counted (true), because the repairs in finishObject read the face and vertex
    // counts.
    arrays.collectPerspective(object, position, sight.point0, silhouette, true);
    finishObject(*output);
  });
}
