/*
 * Orthographic silhouette support. The zig-zag repair uses the sight's view direction.
 * computeBruteForce sets up the view, syncs the face arrays with the mesh, then lets the arrays
 * collect each selected object's silhouette against that direction.
 */
#include <Lumivar/edges/SfCompSilOrtho.h>

#include <Lumivar/edges/SilhouetteRepair.h>

SfCompSilOrtho::SfCompSilOrtho()
{
}

SfCompSilOrtho::~SfCompSilOrtho()
{
}

void SfCompSilOrtho::repairZigZag()
{
  silhouette::repairZigZagOrthographic(silhouette, sight.direction());
}

void SfCompSilOrtho::computeBruteForce(const SbViewVolume *viewVolume,
                                       const SbMatrix *modelMatrix, WingedEdgeMesh *mesh,
                                       WEEdgeList *output, int shapeKey, bool countAndRepair)
{
  bool rebuilt;
  if (!beginComputation(viewVolume, modelMatrix, mesh, output, rebuilt))
    return;
  const SbVec3f direction = sight.direction();
  arrays.sync(*mesh);
  silhouette::forEachSelected(*mesh, shapeKey, [&](WingedEdgeObject &object, int position) {
    arrays.collectOrthographic(object, position, direction, silhouette, countAndRepair);
    // With countAndRepair each object is finished on its own before the next one; otherwise its
    // collected edges are output as they are.
    if (countAndRepair)
      finishObject(*output);
    else
      silhouette.output(*output);
  });
}
