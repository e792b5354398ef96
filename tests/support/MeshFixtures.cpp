/*
 * Builds small test meshes. The shape functions fill a StripSet with points, strip index lists and
 * optional normals. addTo hands a StripSet to WingedEdgeMesh::addObjectFromStrips as Inventor
 * fields, and buildMesh does that for several sets with ids by position. addPolygonObject instead
 * fills an object's records directly from polygon faces, linking edges and wings itself, then lets
 * the object compute normals, counts, ids and numbering.
 */
#include "support/MeshFixtures.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace lvtest {

// Without normals, a single (0,0,0) normal is passed and every normal index is 0. With normals,
// each normal index equals its coordinate index, so normals needs one entry per point.
// stripLengths gets one entry per strip, and coordIndex gets all the strips' indices back to back.
void StripSet::addTo(WingedEdgeMesh &mesh, int objectId) const
{
  SoMFVec3f coordinates, inputNormals;
  SoMFInt32 coordIndex, normalIndex, stripLengths;
  coordinates.setValues(0, int(points.size()), points.data());
  if (normals.empty())
    inputNormals.setValue(SbVec3f(0, 0, 0));
  else
    inputNormals.setValues(0, int(normals.size()), normals.data());
  for (const std::vector<int> &strip : strips) {
    stripLengths.set1Value(stripLengths.getNum(), int(strip.size()));
    for (int index : strip) {
      coordIndex.set1Value(coordIndex.getNum(), index);
      normalIndex.set1Value(normalIndex.getNum(), normals.empty() ? 0 : index);
    }
  }
  mesh.addObjectFromStrips(objectId, coordinates, coordIndex, inputNormals, normalIndex,
                           stripLengths);
}

std::unique_ptr<WingedEdgeMesh> buildMesh(const std::vector<StripSet> &objects)
{
  auto mesh = std::make_unique<WingedEdgeMesh>();
  // Object ids are positions: buildMesh({a, b}) gives a id 0 and b id 1.
  for (size_t k = 0; k < objects.size(); ++k)
    objects[k].addTo(*mesh, int(k));
  return mesh;
}

StripSet singleTriangle()
{
  return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {}};
}

StripSet zigZagStrip(int n)
{
  StripSet set;
  set.strips.emplace_back();
  for (int k = 0; k < n; ++k) {
    // Integer division puts pairs of points at the same x: n = 4 gives (0,1), (0,0), (1,1), (1,0).
    set.points.emplace_back(float(k / 2), float(1 - k % 2), 0.0f);
    set.strips[0].push_back(k);
  }
  return set;
}

StripSet closedCube(SbVec3f low, float size)
{
  const lvmodels::Part part = lvmodels::box({low[0], low[1], low[2]}, {size, size, size}, 1);
  return stripsOf(part);
}

StripSet icosphere(int levels, float radius)
{
  // The twelve corners are cyclic permutations of (0, ±1, ±t), with t the golden ratio.
  // Normalising them moves them onto the unit sphere.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<SbVec3f> points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0},
                                 {0, -1, t},  {0, 1, t},  {0, -1, -t}, {0, 1, -t},
                                 {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<int, 3>> faces = {
      {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
      {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
      {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (SbVec3f &p : points)
    p.normalize();
  // Each level splits every triangle into four. The three corner triangles keep the parent's
  // corner order, so facing is kept, and the fourth joins the edge midpoints. One level turns 12
  // points and 20 faces into 42 and 80.
  for (int level = 0; level < levels; ++level) {
    std::map<std::pair<int, int>, int> middle;
    // Keying by the sorted index pair makes the two triangles beside an edge share one midpoint,
    // which is appended only once.
    auto mid = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      const auto found = middle.find(key);
      if (found != middle.end())
        return found->second;
      SbVec3f m = points[size_t(a)] + points[size_t(b)];
      m.normalize();
      points.push_back(m);
      return middle[key] = int(points.size() - 1);
    };
    std::vector<std::array<int, 3>> finer;
    for (const auto &f : faces) {
      const int a = mid(f[0], f[1]), b = mid(f[1], f[2]), c = mid(f[2], f[0]);
      finer.push_back({f[0], a, c});
      finer.push_back({f[1], b, a});
      finer.push_back({f[2], c, b});
      finer.push_back({a, b, c});
    }
    faces = finer;
  }
  StripSet set;
  // Scaling comes after all levels, so midpoints are normalised on the unit sphere.
  for (const SbVec3f &p : points)
    set.points.push_back(p * radius);
  for (const auto &f : faces)
    set.strips.push_back({f[0], f[1], f[2]});
  return set;
}

StripSet openSquare(int n)
{
  StripSet set;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x)
      set.points.emplace_back(float(x), float(y), 0.0f);
  // Rows from the top: upper point first keeps the first triangle
  // counter-clockwise about +z.
  for (int y = n; y > 0; --y) {
    set.strips.emplace_back();
    for (int x = 0; x <= n; ++x) {
      // Point (x, y) has index y * (n + 1) + x. For n = 1 this gives the single strip 2, 0, 3, 1,
      // whose first triangle (0,1), (0,0), (1,1) runs counter-clockwise about +z.
      set.strips.back().push_back(y * (n + 1) + x);
      set.strips.back().push_back((y - 1) * (n + 1) + x);
    }
  }
  return set;
}

StripSet tiltedSquare(int n, float cell, const SbRotation &rotation, const SbVec3f &centre)
{
  StripSet set = openSquare(n);
  const SbVec3f middle(n / 2.0f, n / 2.0f, 0.0f);
  for (SbVec3f &p : set.points) {
    // Moves the middle to the origin, scales by cell, rotates, then adds centre. multVec writes
    // the result back into p.
    rotation.multVec((p - middle) * cell, p);
    p += centre;
  }
  return set;
}

StripSet book()
{
  // 0 (0,1,0) and 1 (0,0,0) on the fold; the floor faces -z, the wall -x
  // (the outside of the fold).
  return {{{0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}},
          {{2, 3, 0, 1}, {0, 1, 4, 5}},
          {}};
}

StripSet fin()
{
  return {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
          {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}},
          {}};
}

StripSet stripsOf(const lvmodels::Part &part)
{
  StripSet set;
  for (const lvmodels::Vec3 &p : part.points)
    set.points.emplace_back(p[0], p[1], p[2]);
  for (const lvmodels::Vec3 &n : part.normals)
    set.normals.emplace_back(n[0], n[1], n[2]);
  set.strips.emplace_back();
  // A negative index ends a strip and opens the next one. An empty trailing strip, left by a final
  // -1 or an empty index list, is dropped.
  for (int32_t index : part.coordIndex) {
    if (index < 0)
      set.strips.emplace_back();
    else
      set.strips.back().push_back(index);
  }
  if (set.strips.back().empty())
    set.strips.pop_back();
  return set;
}

WingedEdgeObject &addPolygonObject(WingedEdgeMesh &mesh, const std::vector<SbVec3f> &points,
                                   const std::vector<std::vector<int>> &faces, int objectId)
{
  mesh.objects.emplace_back();
  WingedEdgeObject &object = mesh.objects.back();
  object.objectId = objectId;
  std::vector<WEVertex *> vertices;
  for (const SbVec3f &p : points) {
    WEVertex *v = object.addVertex();
    v->position = p;
    vertices.push_back(v);
  }
  // Edge i of a face runs from corner i - 1 to corner i, whose walk corner
  // it gives: on side 1 that is vertex1, on side 2 vertex2.
  std::map<std::pair<int, int>, WEEdge *> edgeBetween;
  // The first face to use an edge takes side 1, and a second face must run the edge the other way
  // and takes side 2. Face {0,1,2} creates the edge 2-0 with vertex1 0 and vertex2 2. Face {0,2,3}
  // then runs from 0 to 2, finds vertex2 equal to its to-corner, and becomes face2.
  for (const std::vector<int> &corners : faces) {
    WEFace *face = object.addFace();
    const size_t n = corners.size();
    std::vector<int> sides;
    for (size_t i = 0; i < n; ++i) {
      const int from = corners[(i + n - 1) % n], to = corners[i];
      WEEdge *&e = edgeBetween[std::minmax(from, to)];
      if (!e) {
        e = object.addEdge();
        e->vertex1 = vertices[size_t(to)];
        e->vertex2 = vertices[size_t(from)];
        e->face1 = face;
        vertices[size_t(from)]->edges.push_back(e);
        vertices[size_t(to)]->edges.push_back(e);
        sides.push_back(1);
      } else {
        EXPECT_TRUE(e->vertex2 == vertices[size_t(to)] && !e->face2)
            << "addPolygonObject: faces must run shared edges opposite ways";
        e->face2 = face;
        sides.push_back(2);
      }
      face->edges.push_back(e);
    }
    // Once all of a face's edges are known, the wings on the side each edge took point at its
    // neighbours in the face's order.
    for (size_t i = 0; i < n; ++i) {
      WEEdge *e = face->edges[i];
      WEEdge *next = face->edges[(i + 1) % n], *prev = face->edges[(i + n - 1) % n];
      (sides[i] == 1 ? e->nextFace1 : e->nextFace2) = next;
      (sides[i] == 1 ? e->prevFace1 : e->prevFace2) = prev;
    }
  }
  // Border edges get side-2 wings mirroring side 1: prevFace2 is nextFace1 and nextFace2 is
  // prevFace1, so no wing stays null.
  for (WEEdge &e : object.edges)
    if (!e.face2) {
      e.prevFace2 = e.nextFace1;
      e.nextFace2 = e.prevFace1;
    }
  object.computeFaceNormals();
  object.updateCounts();
  object.computeVertexNormals();
  object.setObjectId();
  object.renumber();
  return object;
}

} // namespace lvtest
