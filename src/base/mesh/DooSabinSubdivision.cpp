#include <Lumivar/mesh/DooSabinSubdivision.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace lmesh {

namespace {

SbVec3f midpoint(const WEEdge *e)
{
  return (e->vertex1->position + e->vertex2->position) * 0.5f;
}

// The edges made so far between the new vertices, found from their lower
// vertex index: a chain of entries per vertex in flat arrays (a new vertex
// has about four edges), instead of a hash map node per edge.
class EdgeTable {
public:
  explicit EdgeTable(size_t vertices, size_t edges) : head_(vertices, -1) { entries_.reserve(edges); }

  // The edge between a and b; null when there is none yet.
  WEEdge *find(int a, int b) const
  {
    const int lo = std::min(a, b), hi = std::max(a, b);
    for (int k = head_[size_t(lo)]; k >= 0; k = entries_[size_t(k)].next)
      if (entries_[size_t(k)].other == hi)
        return entries_[size_t(k)].edge;
    return nullptr;
  }
  void insert(int a, int b, WEEdge *e)
  {
    const int lo = std::min(a, b), hi = std::max(a, b);
    entries_.push_back({hi, head_[size_t(lo)], e});
    head_[size_t(lo)] = int(entries_.size() - 1);
  }

private:
  struct Entry {
    int other;
    int next;
    WEEdge *edge;
  };
  std::vector<int> head_;
  std::vector<Entry> entries_;
};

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
  // Vertex k got index k: the corners are the vertex indices.
  EdgeTable between(points.size(), corners.size());
  std::vector<EdgeSide> sides;
  for (size_t p = 0; p + 1 < starts.size(); ++p) {
    const size_t begin = starts[p], n = starts[p + 1] - begin;
    sides.clear();
    for (size_t i = 0; i < n; ++i) {
      const int fromIndex = corners[begin + (i + n - 1) % n], toIndex = corners[begin + i];
      WEVertex *from = vertex[size_t(fromIndex)];
      WEVertex *to = vertex[size_t(toIndex)];
      WEEdge *e = between.find(fromIndex, toIndex);
      // A side already taken would make a third face on the edge (or two
      // faces running it the same way): such a side gets an edge of its own.
      if (e && (along(e, to).side == 1 || e->face2)) {
        sides.push_back(along(addEdgeBetween(object, from, to), to));
        continue;
      }
      if (!e) {
        e = addEdgeBetween(object, from, to);
        between.insert(fromIndex, toIndex, e);
      }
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
  // A new vertex per face side; a corner per face side, four per edge and
  // two per edge end.
  std::vector<SbVec3f> points;
  points.reserve(2 * object.edges.size());
  std::vector<int> corners;
  corners.reserve(10 * object.edges.size());
  std::vector<size_t> starts{0};
  starts.reserve(object.faces.size() + object.edges.size() + object.vertices.size() + 1);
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
