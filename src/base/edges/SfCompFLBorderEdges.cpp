/*
 * Collects border edges through the shared per-object cache, which is dropped whenever the mesh
 * stamp or revision differs from the last call.
 */
#include <Lumivar/edges/SfCompFLBorderEdges.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

SfCompFLBorderEdges::SfCompFLBorderEdges()
{
}

SfCompFLBorderEdges::~SfCompFLBorderEdges()
{
}

void SfCompFLBorderEdges::computeEdges(WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey)
{
  if (!mesh || !output)
    return;
  if (meshChanged(*mesh))
    clearCache();
  collectCached(*mesh, *output, shapeKey, isBorder);
}
