#ifndef LUMIVAR_TESTS_MESH_SUBDIVISIONFIXTURES_H
#define LUMIVAR_TESTS_MESH_SUBDIVISIONFIXTURES_H

// Meshes and measures shared by the tests of the modification steps
// (subdivision, adaptive subdivision, smoothing, polygonation, the node).

#include "support/MeshChecker.h"
#include "support/MeshFixtures.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace subdivtest {

// V - E + F from the list lengths.
inline int euler(const WingedEdgeObject &o)
{
  return int(o.vertices.size()) - int(o.edges.size()) + int(o.faces.size());
}

inline std::vector<int> eulers(const WingedEdgeMesh &mesh)
{
  std::vector<int> result;
  for (const WingedEdgeObject &o : mesh.objects)
    result.push_back(euler(o));
  return result;
}

// Positions indexed by vertex index.
inline std::vector<SbVec3f> positions(const WingedEdgeObject &o)
{
  std::vector<SbVec3f> result(size_t(o.numVertices));
  for (const WEVertex &v : o.vertices)
    result[size_t(v.index)] = v.position;
  return result;
}

inline bool allTriangles(const WingedEdgeMesh &mesh)
{
  for (const WingedEdgeObject &o : mesh.objects)
    for (const WEFace &f : o.faces)
      if (f.edges.size() != 3)
        return false;
  return true;
}

// No vertex lies inside an edge that does not end at it (a T-junction:
// renderers leave cracks there).
inline ::testing::AssertionResult noTJunctions(const WingedEdgeObject &o)
{
  for (const WEEdge &e : o.edges) {
    const SbVec3f a = e.vertex1->position, b = e.vertex2->position;
    const SbVec3f ab = b - a;
    const float length2 = ab.sqrLength();
    for (const WEVertex &v : o.vertices) {
      if (&v == e.vertex1 || &v == e.vertex2 || length2 == 0)
        continue;
      const float t = (v.position - a).dot(ab) / length2;
      if (t <= 1e-4f || t >= 1 - 1e-4f)
        continue;
      if ((a + ab * t - v.position).length() < 1e-5f * std::sqrt(length2))
        return ::testing::AssertionFailure()
               << "vertex " << v.index << " lies inside edge " << e.index;
    }
  }
  return ::testing::AssertionSuccess();
}

inline std::unique_ptr<WingedEdgeMesh> polygonMesh(const std::vector<SbVec3f> &points,
                                                   const std::vector<std::vector<int>> &faces)
{
  auto mesh = std::make_unique<WingedEdgeMesh>();
  lvtest::addPolygonObject(*mesh, points, faces);
  return mesh;
}

inline std::unique_ptr<WingedEdgeMesh> tetrahedron()
{
  return polygonMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                     {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}});
}

// Unit cube of six quadrilaterals, facing out.
inline std::unique_ptr<WingedEdgeMesh> quadCube()
{
  return polygonMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                     {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                      {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}});
}

// True when p lies on the surface of the unit cube.
inline bool onUnitCube(const SbVec3f &p, float tolerance = 1e-5f)
{
  bool onSide = false;
  for (int a = 0; a < 3; ++a) {
    if (p[a] < -tolerance || p[a] > 1 + tolerance)
      return false;
    onSide = onSide || std::fabs(p[a]) <= tolerance || std::fabs(p[a] - 1) <= tolerance;
  }
  return onSide;
}

// A named mesh maker, for tables of cases.
struct Model {
  std::string name;
  std::function<std::unique_ptr<WingedEdgeMesh>()> make;
};

// Cube, tetrahedron, open strip and the demo's sphere sample model.
inline std::vector<Model> triangleModels()
{
  return {{"cube", [] { return lvtest::buildMesh({lvtest::closedCube()}); }},
          {"tetrahedron", [] { return tetrahedron(); }},
          {"open strip", [] { return lvtest::buildMesh({lvtest::zigZagStrip(9)}); }},
          {"sphere sample",
           [] { return lvtest::buildMesh({lvtest::stripsOf(lvmodels::sampleModels()[0].parts[0])}); }}};
}

} // namespace subdivtest

#endif
