#ifndef LUMIVAR_TESTS_EDGES_EDGETESTSUPPORT_H
#define LUMIVAR_TESTS_EDGES_EDGETESTSUPPORT_H

// Views, runs and comparisons shared by the edge extraction tests.

#include <Lumivar/edges/SfCompEdge.h>

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewVolume.h>

#include <cstdint>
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

// Line sets one after the other, each drawn for one frame, for a node that
// takes them over: it prints the console line of a bad index once while
// the same line set comes back, and again for a new or edited one.
struct LineSetStep {
  const char *name;
  std::vector<SbVec3f> points;
  std::vector<int32_t> indices;
  bool newSetter; // set by a node that replaces the one before
  int reported;   // the bad index printed in this frame; 0: nothing printed
};
std::vector<LineSetStep> lineSetSteps();
// What the node prints in the step's frame.
std::string badIndexLine(const char *node, const LineSetStep &step);

// Sets SfCompSilhouette::sCameraStatic for a scope.
class CameraStaticScope {
public:
  CameraStaticScope();
  ~CameraStaticScope();
};

} // namespace edgetest

#endif
