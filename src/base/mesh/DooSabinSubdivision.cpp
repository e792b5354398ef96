#include <Lumivar/mesh/DooSabinSubdivision.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"
#include "MeshMath.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace lmesh {

namespace {

SbVec3f midpoint(const WEEdge *e)
{
  return (e->vertex1->position + e->vertex2->position) * 0.5f;
}

// The edges made so far between the new vertices (as numbers), found from
// their lower vertex index: a chain of entries per vertex in flat arrays (a
// new vertex has about four edges), instead of a hash map node per edge.
class EdgeTable {
public:
  explicit EdgeTable(size_t vertices, size_t edges) : head_(vertices, -1) { entries_.reserve(edges); }

  // The edge between a and b; -1 when there is none yet.
  int find(int a, int b) const
  {
    const int lo = std::min(a, b), hi = std::max(a, b);
    for (int k = head_[size_t(lo)]; k >= 0; k = entries_[size_t(k)].next)
      if (entries_[size_t(k)].other == hi)
        return entries_[size_t(k)].edge;
    return -1;
  }
  void insert(int a, int b, int e)
  {
    const int lo = std::min(a, b), hi = std::max(a, b);
    entries_.push_back({hi, head_[size_t(lo)], e});
    head_[size_t(lo)] = int(entries_.size() - 1);
  }

private:
  struct Entry {
    int other;
    int next;
    int edge;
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
  std::vector<WEEdge *> edgeOf; // by table number
  std::vector<EdgeSide> sides;
  for (size_t p = 0; p + 1 < starts.size(); ++p) {
    const size_t begin = starts[p], n = starts[p + 1] - begin;
    sides.clear();
    for (size_t i = 0; i < n; ++i) {
      const int fromIndex = corners[begin + (i + n - 1) % n], toIndex = corners[begin + i];
      WEVertex *from = vertex[size_t(fromIndex)];
      WEVertex *to = vertex[size_t(toIndex)];
      const int found = between.find(fromIndex, toIndex);
      WEEdge *e = found >= 0 ? edgeOf[size_t(found)] : nullptr;
      // A side already taken would make a third face on the edge (or two
      // faces running it the same way): such a side gets an edge of its own.
      if (e && (along(e, to).side == 1 || e->face2)) {
        sides.push_back(along(addEdgeBetween(object, from, to), to));
        continue;
      }
      if (!e) {
        e = addEdgeBetween(object, from, to);
        between.insert(fromIndex, toIndex, int(edgeOf.size()));
        edgeOf.push_back(e);
      }
      sides.push_back(along(e, to));
    }
    setWalk(object.addFace(), sides.data(), n);
  }
  object.updateCounts();
  object.setObjectId();
}

// Makes a, b, c the closed walk of f (wings set, edges listed in order)
// and gives f the normal of its last three walk corners, whose positions
// are pa, pb, pc (the corners of a, b and c).
inline void setTriangle(WEFace *f, EdgeSide a, EdgeSide b, EdgeSide c, const SbVec3f &pa,
                        const SbVec3f &pb, const SbVec3f &pc)
{
  setTriangleWalk(f, a, b, c);
  f->normal = triangleNormal(pb, pc, pa);
}

// What rebuildFromPolygons and then finishRefinement make of the polygons,
// made at once: the polygons' edges in the order rebuildFromPolygons makes
// them, then per polygon its fan (diagonals from its last corner, the
// first triangle taking the polygon's face record, the others following
// all polygons), with the triangles' normals. Only where that is plain:
// every edge has two faces (no hole to close), and every polygon has
// distinct corners and at most kMaxFan of them. Returns false, having
// changed nothing, otherwise.
bool buildTriangulated(WingedEdgeObject &object, const std::vector<SbVec3f> &points,
                       const std::vector<int> &corners, const std::vector<size_t> &starts)
{
  const size_t kMaxFan = 32;
  const size_t polygons = starts.size() - 1;
  if (polygons == 0)
    return false;
  // The sides' edges as numbers, with the rule of rebuildFromPolygons: a
  // side already taken gets an edge of its own.
  std::vector<int> sideEdge(corners.size());
  std::vector<std::uint8_t> sideTwo(corners.size());
  std::vector<int> edgeTo, edgeFrom;
  std::vector<std::uint8_t> hasFace2;
  edgeTo.reserve(corners.size() / 2 + 1);
  edgeFrom.reserve(corners.size() / 2 + 1);
  hasFace2.reserve(corners.size() / 2 + 1);
  std::vector<int> mark(points.size(), -1);
  EdgeTable between(points.size(), corners.size());
  size_t fanned = 0; // diagonals, and so triangles past the polygons
  for (size_t p = 0; p < polygons; ++p) {
    const size_t begin = starts[p], n = starts[p + 1] - begin;
    if (n < 3 || (n > 3 && n > kMaxFan))
      return false;
    fanned += n - 3;
    for (size_t i = 0; i < n; ++i) {
      const int to = corners[begin + i];
      if (mark[size_t(to)] == int(p))
        return false; // a corner met twice
      mark[size_t(to)] = int(p);
    }
    for (size_t i = 0; i < n; ++i) {
      const int from = corners[begin + (i + n - 1) % n], to = corners[begin + i];
      int e = between.find(from, to);
      if (e >= 0 && (edgeTo[size_t(e)] == to || hasFace2[size_t(e)]))
        e = -2; // an edge of its own
      if (e < 0) {
        const int made = int(edgeTo.size());
        if (e == -1)
          between.insert(from, to, made);
        edgeTo.push_back(to);
        edgeFrom.push_back(from);
        hasFace2.push_back(0);
        sideEdge[begin + i] = made;
        sideTwo[begin + i] = 0;
      } else {
        sideEdge[begin + i] = e;
        sideTwo[begin + i] = 1;
      }
    }
    // Faces are set on the edges when the polygon is complete.
    for (size_t i = 0; i < n; ++i)
      if (sideTwo[begin + i])
        hasFace2[size_t(sideEdge[begin + i])] = 1;
  }
  for (std::uint8_t two : hasFace2)
    if (!two)
      return false; // a border: its holes would be closed on the polygons

  const int objectId = object.objectId;
  object.vertices.clear();
  object.edges.clear();
  object.faces.clear();
  object.numVertices = object.numEdges = object.numFaces = 0;
  object.reserve(points.size(), edgeTo.size() + fanned, polygons);
  std::vector<WEVertex *> vertex;
  vertex.reserve(points.size());
  WEVertex vertexRecord;
  vertexRecord.objectId = objectId;
  for (const SbVec3f &p : points) {
    vertexRecord.position = p;
    vertex.push_back(object.addVertex(vertexRecord));
  }
  std::vector<WEEdge *> edgeOf;
  edgeOf.reserve(edgeTo.size());
  WEEdge edgeRecord;
  edgeRecord.objectId = objectId;
  for (size_t k = 0; k < edgeTo.size(); ++k) {
    WEVertex *from = vertex[size_t(edgeFrom[k])], *to = vertex[size_t(edgeTo[k])];
    WEEdge *e = object.addEdge(edgeRecord);
    e->vertex1 = to;
    e->vertex2 = from;
    from->edges.push_back(e);
    to->edges.push_back(e);
    edgeOf.push_back(e);
  }

  // The fans, polygon by polygon. The faces past the polygons wait in a
  // store of their own and follow them.
  RecordStore<WEFace> later;
  later.reserve(fanned);
  int nextLater = int(polygons);
  WEFace faceRecord;
  faceRecord.objectId = objectId;
  EdgeSide walk[kMaxFan], diagonal[kMaxFan];
  for (size_t p = 0; p < polygons; ++p) {
    const size_t begin = starts[p], n = starts[p + 1] - begin;
    for (size_t i = 0; i < n; ++i)
      walk[i] = {edgeOf[size_t(sideEdge[begin + i])], sideTwo[begin + i] ? 2 : 1};
    // Side i ends at corner i; positions from the points.
    const int *corner = corners.data() + begin;
    auto at = [&](size_t i) -> const SbVec3f & { return points[size_t(corner[i])]; };
    WEFace *face = object.addFace(faceRecord);
    if (n == 3) {
      setTriangle(face, walk[0], walk[1], walk[2], at(0), at(1), at(2));
      continue;
    }
    // Diagonal j runs from the last corner to corner j: face1 is the
    // triangle before it, face2 the one after it.
    WEVertex *fan = vertex[size_t(corner[n - 1])];
    for (size_t j = 1; j + 2 < n; ++j) {
      WEEdge *d = object.addEdge(edgeRecord);
      d->vertex1 = fan;
      d->vertex2 = vertex[size_t(corner[j])];
      fan->edges.push_back(d);
      d->vertex2->edges.push_back(d);
      diagonal[j] = {d, 1};
    }
    auto after = [](EdgeSide d) { return EdgeSide{d.edge, 2}; };
    auto laterFace = [&]() {
      WEFace *f = &later.emplace_back();
      f->objectId = objectId;
      f->index = nextLater++;
      return f;
    };
    const SbVec3f &fanAt = at(n - 1);
    setTriangle(face, walk[0], walk[1], diagonal[1], at(0), at(1), fanAt);
    for (size_t j = 1; j + 3 < n; ++j)
      setTriangle(laterFace(), after(diagonal[j]), walk[j + 1], diagonal[j + 1], at(j), at(j + 1),
                  fanAt);
    setTriangle(laterFace(), after(diagonal[n - 3]), walk[n - 2], walk[n - 1], at(n - 3),
                at(n - 2), at(n - 1));
  }
  object.faces.splice(object.faces.end(), later);
  object.numFaces = nextLater;
  return true;
}

} // namespace

// The polygons of one step: the new points, and the polygons' corners
// (indices into points) one after another, polygon p from starts[p].
void dooSabinPolygons(const WingedEdgeObject &object, std::vector<SbVec3f> &points,
                      std::vector<int> &corners, std::vector<size_t> &starts)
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
  points.clear();
  points.reserve(2 * object.edges.size());
  corners.clear();
  corners.reserve(10 * object.edges.size());
  starts.assign(1, 0);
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
}

void dooSabinStep(WingedEdgeObject &object)
{
  std::vector<SbVec3f> points;
  std::vector<int> corners;
  std::vector<size_t> starts;
  dooSabinPolygons(object, points, corners, starts);
  rebuildFromPolygons(object, points, corners, starts);
}

bool dooSabinSubdivide(WingedEdgeObject &object, int steps)
{
  if (steps == 0)
    return false;
  for (int i = 0; i + 1 < steps; ++i)
    dooSabinStep(object);
  if (steps > 0) {
    std::vector<SbVec3f> points;
    std::vector<int> corners;
    std::vector<size_t> starts;
    dooSabinPolygons(object, points, corners, starts);
    if (buildTriangulated(object, points, corners, starts)) {
      object.computeVertexNormals();
      return true; // every record new, every list grown only
    }
    rebuildFromPolygons(object, points, corners, starts);
  }
  finishRefinement(object);
  return false;
}

} // namespace lmesh
