/*
 * Shared frame of the silhouette strategies. compute forwards to computeEdges. A strategy calls
 * beginComputation once, then its own collect step and finishObject for each object. finishObject
 * runs the repairs that are switched on and empties the set into the output.
 */
#include <Lumivar/edges/SfCompSilhouette.h>

#include <Lumivar/edges/SilhouetteRepair.h>

#include <Inventor/SbViewVolume.h>

int SfCompSilhouette::sCameraStatic = 0;

SfCompSilhouette::SfCompSilhouette()
    : triangleRepair(1), zigZagRepair(1), meshStamp(-1), meshRevision(0)
{
}

SfCompSilhouette::~SfCompSilhouette()
{
}

void SfCompSilhouette::compute(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                               WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey)
{
  computeEdges(viewVolume, modelMatrix, mesh, output, shapeKey);
}

void SfCompSilhouette::computeEdges(const SbViewVolume *, const SbMatrix *, WingedEdgeMesh *,
                                    WEEdgeList *, int)
{
}

void SfCompSilhouette::setRepairModes(const int &triangle, const int &zigZag)
{
  triangleRepair = triangle;
  zigZagRepair = zigZag;
}

bool SfCompSilhouette::prepareBuckets(const WingedEdgeMesh &mesh)
{
  // With the same stamp and revision the counters already fit this mesh, and output() has left
  // them all 0.
  if (mesh.getModificationStamp() == meshStamp && mesh.getRevision() == meshRevision)
    return false;
  silhouette.resize(mesh);
  meshStamp = mesh.getModificationStamp();
  meshRevision = mesh.getRevision();
  return true;
}

bool SfCompSilhouette::beginComputation(const SbViewVolume *viewVolume,
                                        const SbMatrix *modelMatrix, WingedEdgeMesh *mesh,
                                        WEEdgeList *output, bool &rebuilt)
{
  // With a missing view, mesh or output nothing is computed, and the sight points keep their
  // earlier values.
  if (!viewVolume || !mesh || !output)
    return false;
  // A null model matrix is treated as identity, so object space equals world space.
  sight.update(*viewVolume, modelMatrix ? *modelMatrix : SbMatrix::identity(),
               isCameraStatic() != 0);
  rebuilt = prepareBuckets(*mesh);
  return true;
}

void SfCompSilhouette::finishObject(WEEdgeList &output)
{
  // The triangle repair runs before the zig-zag repair. Both read the counts that output() resets
  // afterwards.
  if (getTriangleRepair())
    silhouette::repairTriangles(silhouette, sight.point0);
  if (getZigZagRepair())
    repairZigZag();
  silhouette.output(output);
}

void SfCompSilhouette::repairZigZag()
{
}
