#ifndef LUMIVAR_MESH_CURVATURE_H
#define LUMIVAR_MESH_CURVATURE_H

// Principal curvatures of a surface point from its one-ring, and the scalar
// shape measures built on them. Plain functions: WEVertex and
// WingedEdgeObject (WingedEdgeCurvature.cpp) feed them from the mesh.

#include <Inventor/SbLinear.h>

#include <vector>

struct WEVertex;

namespace lmesh {

struct PrincipalCurvatures {
  double k1 = 0.0; // k1 >= k2
  double k2 = 0.0;
  SbVec3f d1{0, 0, 0}; // unit direction of k1, tangent to the surface
  SbVec3f d2{0, 0, 0}; // unit direction of k2
  // False where the ring gives no direction (flat, degenerate or a singular
  // fit): k1 = k2 = 0 and d1, d2 are an arbitrary unit tangent frame.
  bool directed = false;
};

// Fits the patch x(u,v) = p + Xu u + Xv v + Xuu u^2/2 + Xuv uv + Xvv v^2/2
// through the neighbours `ring` of p (in order around p, the ring closing
// from the last back to the first), with polar parameters from each
// neighbour's distance and the angles between consecutive neighbours scaled
// to a full turn. Fewer than 5 neighbours: minimum-norm solve; 5: exact;
// more: least squares. Curvatures are positive where the surface bends
// towards `normal` (normalized here), so a sphere with outward normals has
// k1 = k2 = -1/r. A singular solve, an empty ring or a patch that is flat
// (its bending over the ring no more than the rounding of float
// coordinates) give no direction (see `directed`).
PrincipalCurvatures fitPrincipalCurvatures(const SbVec3f &p, const SbVec3f &normal,
                                           const std::vector<SbVec3f> &ring);
// The same fit at a mesh vertex: its position, normal and one-ring walked
// round from its first edge (WingedEdgeCurvature.cpp).
PrincipalCurvatures fitPrincipalCurvatures(const WEVertex &v);

// Shape index in [-1, 1] (k1 >= k2): (2/pi) atan((k1 + k2) / (k2 - k1)); 0
// when both curvatures are below 1e-4 in magnitude; -1 (k1 >= 0) or +1 at
// umbilics (|k2 - k1| < 1e-4).
double shapeIndex(double k1, double k2);
// 2s / (s^2 + 1) with s = (k1 + k2) / (k2 - k1); 0 when |k2 - k1| < 1e-7.
double modifiedShapeIndex(double k1, double k2);
// -2 (k1 + k2) / (s^2 + 1); 0 when |k2 - k1| < 1e-7.
double scaledModifiedShapeIndex(double k1, double k2);
// -(k1 + k2) exp(1 - |(k1 + k2) / (k2 - k1)|); 0 when both curvatures are
// below 1e-5 in magnitude or at an umbilic.
double foldIndex(double k1, double k2);

} // namespace lmesh

#endif // LUMIVAR_MESH_CURVATURE_H
