/*
 * Collects sharp edges through the shared per-object cache; a new angle or a changed mesh
 * recomputes the threshold cosine and drops the cache.
 */
#include <Lumivar/edges/SfCompFLSharpEdges.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

// cachedAngle starts at -1, so with the default angle 0 the first call computes the cosine.
SfCompFLSharpEdges::SfCompFLSharpEdges()
    : cachedAngle(-1.0f), cachedCosine(-1.0)
{
}

SfCompFLSharpEdges::~SfCompFLSharpEdges()
{
}

void SfCompFLSharpEdges::computeEdges(WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey)
{
  if (!mesh || !output)
    return;
  // Both tests run: each remembers what it saw.
  const bool changed = meshChanged(*mesh);
  if (angle != cachedAngle || changed) {
    cachedAngle = angle;
    cachedCosine = sharpCosine(angle);
    clearCache();
  }
  const double cosine = cachedCosine;
  collectCached(*mesh, *output, shapeKey, [cosine](const WEEdge &e) { return isSharp(e, cosine); });
}
