/*
 * Orthographic silhouettes through the Gauss map. Each selected object's arcs are searched for the
 * view direction, and the hits are entered into the silhouette and finished per object.
 */
#include <Lumivar/edges/SfCompSilOrthoElber.h>

SfCompSilOrthoElber::SfCompSilOrthoElber()
{
}

SfCompSilOrthoElber::~SfCompSilOrthoElber()
{
}

void SfCompSilOrthoElber::computeEdges(const SbViewVolume *viewVolume,
                                       const SbMatrix *modelMatrix, WingedEdgeMesh *mesh,
                                       WEEdgeList *output, int shapeKey)
{
  bool rebuilt;
  if (!beginComputation(viewVolume, modelMatrix, mesh, output, rebuilt))
    return;
  // A rebuild forgets every object's arcs and picks grid mode by face count: 40001 faces uses the
  // grids, 40000 does not.
  if (rebuilt)
    gaussMap.reset(mesh->getNumObjects(), mesh->getNumFaces() > GaussMap::kLargeMeshFaces);
  const SbVec3f direction = sight.direction();
  silhouette::forEachSelected(*mesh, shapeKey, [&](WingedEdgeObject &object, int slot) {
    found.clear();
    gaussMap.search(slot, object, direction, found);
    // An edge found on two cube faces is entered and counted once.
    for (WEEdge *e : found)
      silhouette.enter(e, EdgeMark::SILHOUETTE, true);
    finishObject(*output);
  });
}
