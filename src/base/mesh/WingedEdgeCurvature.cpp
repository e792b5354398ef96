// Per-vertex curvature of a winged-edge object.

#include <Lumivar/mesh/WingedEdgeMesh.h>

// The curvature measures (centroid measure, principal curvatures from a
// quadratic fit of the one-ring, shape, fold, singularity and silhouette
// indices) are not built yet. Callers fill the values array themselves, so an
// unfilled array stays as they initialised it.
void WingedEdgeObject::computeCurvature(double * /*values*/, int /*mode*/, double /*threshold*/,
                                        const SbViewVolume & /*viewVolume*/) const
{
}
