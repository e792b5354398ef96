#include <Lumivar/mesh/DooSabinSubdivision.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace lmesh {

namespace {

SbVec3f midpoint(const WEEdge *e)
{
  return (e->vertex1->position + e->vertex2->position) * 0.5f;
}

// Replaces the object's records by the given points and polygons (indices
// into points, counter-clockwise), linking polygons that share a side and
// closing the holes.
void rebuildFromPolygons(WingedEdgeObject &object, const std::vector<SbVec3f> &points,
                         const std::vector<int> &corners, const std::vector<size_t> &starts)
{
  object.vertices.clear();
  object.edges.clear();
  object.faces.clear();
  object.numVertices = object.numEdges = object.numFaces = 0;
  std::vector<WEVertex *> vertex;
  vertex.reserve(points.size());
  for (const SbVec3f &p : points) {
    WEVertex *v = object.addVertex();
    v->position = p;
    vertex.push_back(v);
  }
  std::unordered_map<uint64_t, WEEdge *> between;
  between.reserve(corners.size());
  std::vector<EdgeSide> sides;
  for (size_t p = 0; p + 1 < starts.size(); ++p) {
    const size_t begin = starts[p], n = starts[p + 1] - begin;
    sides.clear();
    for (size_t i = 0; i < n; ++i) {
      WEVertex *from = vertex[size_t(corners[begin + (i + n - 1) % n])];
      WEVertex *to = vertex[size_t(corners[begin + i])];
      const uint64_t lo = uint64_t(std::min(from->index, to->index));
      const uint64_t hi = uint64_t(std::max(from->index, to->index));
      WEEdge *&e = between[lo << 32 | hi];
      // A side already taken would make a third face on the edge (or two
      // faces running it the same way): such a side gets an edge of its own.
      if (e && (along(e, to).side == 1 || e->face2)) {
        sides.push_back(along(addEdgeBetween(object, from, to), to));
        continue;
      }
      if (!e)
        e = addEdgeBetween(object, from, to);
      sides.push_back(along(e, to));
    }
    setWalk(object.addFace(), sides.data(), n);
  }
  object.updateCounts();
  object.setObjectId();
}

} // namespace

void dooSabinStep(WingedEdgeObject &object)
{
  const std::vector<SbVec3f> centroids = object.computeFaceCentroids();
  // The new vertex of each edge end in each of its faces: [side - 1][end],
  // end 0 being vertex1; -1 where there is none.
  std::vector<std::array<int, 4>> endPoint(tableSize(object.edges, object.numEdges),
                                           std::array<int, 4>{-1, -1, -1, -1});
  auto slot = [&](const WEEdge *e, int side, const WEVertex *end) -> int & {
    return endPoint[size_t(e->index)][size_t(2 * (side - 1) + (end == e->vertex1 ? 0 : 1))];
  };
  std::vector<SbVec3f> points;
  std::vector<int> corners;
  std::vector<size_t> starts{0};
  auto close = [&]() { starts.push_back(corners.size()); };

  // 1. Face-faces.
  std::vector<EdgeSide> walk;
  for (const WEFace &f : object.faces) {
    faceWalk(f, walk);
    if (walk.size() < 3)
      continue;
    const size_t k = walk.size();
    const int base = int(points.size());
    const SbVec3f &c = centroids[size_t(f.index)];
    for (size_t i = 0; i < k; ++i) {
      const EdgeSide &in = walk[i], &out = walk[(i + 1) % k];
      points.push_back((in.corner()->position + c + midpoint(in.edge) + midpoint(out.edge)) * 0.25f);
      // Walk edge i runs from corner i - 1 to corner i.
      slot(in.edge, in.side, in.corner()) = base + int(i);
      slot(in.edge, in.side, in.edge->otherVertex(in.corner())) = base + int((i + k - 1) % k);
      corners.push_back(base + int(i));
    }
    close();
  }
  // 2. Edge-faces: vertex1 and vertex2 on side 1, then back on side 2.
  for (const WEEdge &e : object.edges) {
    const std::array<int, 4> &p = endPoint[size_t(e.index)];
    if (!e.face2 || p[0] < 0 || p[1] < 0 || p[2] < 0 || p[3] < 0)
      continue;
    corners.insert(corners.end(), {p[0], p[1], p[3], p[2]});
    close();
  }
  // 3. Vertex-faces, their corners in the order of the faces around the
  // vertex. A vertex where several closed fans of faces meet (a
  // non-manifold vertex) gets one face per fan; a fan that reaches a border
  // gets none.
  // fanOf[edge index] - 1: the last vertex whose fans took the edge.
  std::vector<int> fanOf(endPoint.size(), 0);
  for (const WEVertex &v : object.vertices) {
    const size_t n = v.edges.size();
    const int mark = v.index + 1;
    for (const WEEdge *start : v.edges) {
      if (fanOf[size_t(start->index)] == mark)
        continue;
      const size_t begin = corners.size();
      size_t members = 0;
      const WEEdge *e = start;
      bool closed = false;
      for (size_t step = 0; step < n && e; ++step) {
        fanOf[size_t(e->index)] = mark;
        ++members;
        WEFace *crossed = nullptr;
        const WEEdge *next = e->nextAround(&v, false, &crossed);
        const int corner = (crossed && !e->isBorder()) ? slot(e, crossed == e->face1 ? 1 : 2, &v) : -1;
        if (corner < 0)
          break;
        corners.push_back(corner);
        e = next;
        if (e == start) {
          closed = true;
          break;
        }
      }
      if (closed && members >= 3)
        close();
      else
        corners.resize(begin); // the fan does not close around the vertex
    }
  }

  rebuildFromPolygons(object, points, corners, starts);
}

void dooSabinSubdivide(WingedEdgeObject &object, int steps)
{
  if (steps == 0)
    return;
  for (int i = 0; i < steps; ++i)
    dooSabinStep(object);
  finishRefinement(object);
}

} // namespace lmesh
