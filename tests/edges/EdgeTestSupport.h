#ifndef LUMIVAR_TESTS_EDGES_EDGETESTSUPPORT_H
#define LUMIVAR_TESTS_EDGES_EDGETESTSUPPORT_H

// Views, runs and comparisons shared by the edge extraction tests.

#include <Lumivar/edges/SfCompEdge.h>

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewVolume.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

class SilhouetteSet;
class WingedEdgeMesh;
class WingedEdgeObject;
struct WEEdge;
struct WEVertex;

namespace edgetest {

// An orthographic view looking along `direction` (into the scene).
SbViewVolume orthographic(const SbVec3f &direction);
// A perspective view from `eye` towards `target`.
SbViewVolume perspective(const SbVec3f &eye, const SbVec3f &target);

// One computation of a strategy; the edges in output order.
WEEdgeList run(SfCompEdge &strategy, const SbViewVolume &view, WingedEdgeMesh &mesh,
               int shapeKey = -1, const SbMatrix *model = nullptr);

// Edges as sorted pointers (for set comparisons).
std::vector<WEEdge *> sorted(WEEdgeList edges);
// An edge as the pair of its end positions, ordered, for comparisons with
// expected geometry.
typedef std::pair<std::vector<float>, std::vector<float>> Segment;
Segment segment(const SbVec3f &a, const SbVec3f &b);
std::set<Segment> segments(const WEEdgeList &edges);

// View directions for sweeps: the six axes, the twelve 45-degree diagonals
// between two axes, the eight cube diagonals and `random` seeded random
// unit vectors.
std::vector<SbVec3f> sweepDirections(int random);

// Every counter of the set is 0.
bool countersAreZero(const SilhouetteSet &set);

// The edge of `object` between the vertices at positions a and b (null if
// none), and a vertex by position.
WEEdge *edgeBetween(WingedEdgeObject &object, const SbVec3f &a, const SbVec3f &b);
WEVertex *vertexAt(WingedEdgeObject &object, const SbVec3f &p);

// Sets SfCompSilhouette::sCameraStatic for a scope.
class CameraStaticScope {
public:
  CameraStaticScope();
  ~CameraStaticScope();
};

} // namespace edgetest

#endif
