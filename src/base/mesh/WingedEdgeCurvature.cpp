// Per-vertex curvature of a winged-edge object.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <algorithm>

// The curvature measures (centroid measure, principal curvatures from a
// quadratic fit of the one-ring, shape, fold, singularity and silhouette
// indices) are not built yet. Callers fill the values array themselves, so an
// unfilled array stays as they initialised it.
void WingedEdgeObject::computeCurvature(double * /*values*/, int /*mode*/, double /*threshold*/,
                                        const SbViewVolume & /*viewVolume*/) const
{
}

SbVec3f WEFace::computeCentroid() const
{
  SbVec3f sum(0, 0, 0);
  int count = 0;
  walk([&](const WEEdge *, const WEVertex *corner) {
    sum += corner->position;
    ++count;
  });
  return count > 0 ? sum / float(count) : sum;
}

std::vector<SbVec3f> WingedEdgeObject::computeFaceCentroids() const
{
  std::vector<SbVec3f> centroids(std::max(numFaces, 0), SbVec3f(0, 0, 0));
  for (const WEFace &f : faces)
    if (f.index >= 0 && f.index < numFaces)
      centroids[f.index] = f.computeCentroid();
  return centroids;
}
