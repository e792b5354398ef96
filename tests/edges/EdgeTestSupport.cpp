/*
 * Helpers for the edge extraction tests. They build orthographic and perspective view volumes by
 * turning and moving the default camera, run a strategy once, and turn edges into position pairs
 * that ignore direction and order. They also make view directions for sweeps, find mesh elements
 * by exact position, and give a fixed sequence of line sets with the console line each frame
 * should print.
 */
#include "EdgeTestSupport.h"

#include <Lumivar/edges/SfCompSilhouette.h>
#include <Lumivar/edges/SilhouetteCore.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace edgetest {

namespace {

// Turns the default camera (looking down -z) to look along `direction` and
// moves it to `eye`.
void aim(SbViewVolume &view, const SbVec3f &eye, SbVec3f direction)
{
  direction.normalize();
  view.rotateCamera(SbRotation(SbVec3f(0, 0, -1), direction));
  view.translateCamera(eye);
}

} // namespace

SbViewVolume orthographic(const SbVec3f &direction)
{
  SbViewVolume view;
  // The box is ±3 across and 1..40 deep, and the camera sits 20 units back against the direction.
  // For example, d = (0,0,1) puts the eye at (0,0,-20), so the origin lies at depth 20, well
  // inside the depth range.
  view.ortho(-3, 3, -3, 3, 1, 40);
  SbVec3f d = direction;
  d.normalize();
  aim(view, -20.0f * d, d);
  return view;
}

SbViewVolume perspective(const SbVec3f &eye, const SbVec3f &target)
{
  SbViewVolume view;
  // A 90-degree field of view with a square aspect.
  view.perspective(float(M_PI / 2), 1.0f, 0.1f, 100.0f);
  aim(view, eye, target - eye);
  return view;
}

WEEdgeList run(SfCompEdge &strategy, const SbViewVolume &view, WingedEdgeMesh &mesh,
               int shapeKey, const SbMatrix *model)
{
  WEEdgeList edges;
  // Stands in when no model matrix is given; it lives until compute returns.
  const SbMatrix identity = SbMatrix::identity();
  strategy.compute(&view, model ? model : &identity, &mesh, &edges, shapeKey);
  return edges;
}

std::vector<WEEdge *> sorted(WEEdgeList edges)
{
  // Sorting by pointer value makes two runs that find the same edges in a different order compare
  // equal.
  std::sort(edges.begin(), edges.end());
  return edges;
}

Segment segment(const SbVec3f &a, const SbVec3f &b)
{
  // Lexicographic order of the two ends, so a segment equals its reverse: (1.5,1.5,1)-(1.5,0.5,1)
  // and the opposite direction both become ((1.5,0.5,1),(1.5,1.5,1)).
  std::vector<float> p(a.getValue(), a.getValue() + 3), q(b.getValue(), b.getValue() + 3);
  return p < q ? Segment(p, q) : Segment(q, p);
}

std::set<Segment> segments(const WEEdgeList &edges)
{
  std::set<Segment> result;
  for (const WEEdge *e : edges)
    result.insert(segment(e->vertex1->position, e->vertex2->position));
  return result;
}

std::vector<SbVec3f> sweepDirections(int random)
{
  std::vector<SbVec3f> directions;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.0f, -1.0f}) {
      SbVec3f d(0, 0, 0);
      d[axis] = sign;
      directions.push_back(d);
    }
  // Three axis pairs times four sign pairs give 12 diagonals; with 6 axes and 8 corners, random =
  // 10 yields 36 directions.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      for (float sa : {1.0f, -1.0f})
        for (float sb : {1.0f, -1.0f}) {
          SbVec3f d(0, 0, 0);
          d[a] = sa;
          d[b] = sb;
          d.normalize();
          directions.push_back(d);
        }
  for (float x : {1.0f, -1.0f})
    for (float y : {1.0f, -1.0f})
      for (float z : {1.0f, -1.0f}) {
        SbVec3f d(x, y, z);
        d.normalize();
        directions.push_back(d);
      }
  // The seed is fixed, so the random directions repeat from run to run.
  std::mt19937 generator(20240611);
  std::normal_distribution<float> normal;
  for (int k = 0; k < random; ++k) {
    // Three independent normal samples, normalized, give directions spread evenly over the sphere.
    SbVec3f d(normal(generator), normal(generator), normal(generator));
    d.normalize();
    directions.push_back(d);
  }
  return directions;
}

bool countersAreZero(const SilhouetteSet &set)
{
  auto zero = [](const std::vector<int> &v) {
    return std::all_of(v.begin(), v.end(), [](int c) { return c == 0; });
  };
  return zero(set.faceCounts) && zero(set.vertexCounts) && set.size() == 0;
}

WEVertex *vertexAt(WingedEdgeObject &object, const SbVec3f &p)
{
  // Compares with exact float equality, so p must match the stored position itself.
  for (WEVertex &v : object.vertices)
    if (v.position == p)
      return &v;
  return nullptr;
}

WEEdge *edgeBetween(WingedEdgeObject &object, const SbVec3f &a, const SbVec3f &b)
{
  for (WEEdge &e : object.edges)
    if ((e.vertex1->position == a && e.vertex2->position == b) ||
        (e.vertex1->position == b && e.vertex2->position == a))
      return &e;
  return nullptr;
}

std::vector<LineSetStep> lineSetSteps()
{
  std::vector<SbVec3f> nine;
  for (int i = 0; i < 9; ++i)
    nine.emplace_back(0.1f * float(i), 3.0f + 0.05f * float(i % 2), 0.0f);
  std::vector<SbVec3f> moved = nine, ten = nine;
  // One moved point and one added point each count as an edited line set, so the bad index is
  // reported again.
  moved[0][1] += 0.5f;
  ten.emplace_back(1.0f, 3.0f, 0.0f);
  const std::vector<int32_t> bad99 = {0, 1, 2, 99, 3, 4, -1}, bad42 = {0, 1, 2, 42, 3, 4, -1};
  return {
      {"first frame", nine, bad99, false, 99},
      {"same line set", nine, bad99, false, 0},
      {"same line set again", nine, bad99, false, 0},
      {"another bad index", nine, bad42, false, 42},
      {"a point moved", moved, bad42, false, 42},
      {"a point added", ten, bad42, false, 42},
      {"sound in between", ten, {0, 1, 2, -1}, false, 0},
      {"the bad one again", ten, bad42, false, 42},
      {"the same from a new node", ten, bad42, true, 42},
      {"and once more", ten, bad42, false, 0},
  };
}

std::string badIndexLine(const char *node, const LineSetStep &step)
{
  // 0 means nothing is printed in this frame.
  if (!step.reported)
    return "";
  // The range ends at the last point index: nine points print "0..8", ten print "0..9".
  return std::string(node) + ": coordinate index " + std::to_string(step.reported) +
         " is outside 0.." + std::to_string(step.points.size() - 1) + ", the strip ends there\n";
}

CameraStaticScope::CameraStaticScope()
{
  SfCompSilhouette::sCameraStatic = 1;
}

CameraStaticScope::~CameraStaticScope()
{
  // Resets to 0 rather than to the value seen on entry.
  SfCompSilhouette::sCameraStatic = 0;
}

} // namespace edgetest
