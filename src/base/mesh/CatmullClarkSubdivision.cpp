#include <Lumivar/mesh/CatmullClarkSubdivision.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"
#include "MeshMath.h"

#include <cstdint>

namespace lmesh {

namespace {

SbVec3f midpoint(const WEEdge *e)
{
  return (e->vertex1->position + e->vertex2->position) * 0.5f;
}

// Catmull-Clark position of an old vertex; facePoint(f) gives the face
// point of face f.
template <class FacePoint>
SbVec3f movedVertex(const WEVertex &v, const FacePoint &facePoint)
{
  const size_t n = v.edges.size();
  if (n == 0)
    return v.position;
  SbVec3f borderSum(0, 0, 0), sharpSum(0, 0, 0), faceSum(0, 0, 0), midSum(0, 0, 0);
  int borders = 0, sharps = 0;
  for (const WEEdge *e : v.edges) {
    const SbVec3f &far = e->otherVertex(&v)->position;
    midSum += (v.position + far) * 0.5f;
    if (e->isBorder()) {
      borderSum += far;
      ++borders;
    } else {
      faceSum += facePoint(e->face1) + facePoint(e->face2);
    }
    if (e->flags & WEEdge::SHARP) {
      sharpSum += far;
      ++sharps;
    }
  }
  // Border and sharp vertices follow their two crease edges; with another
  // number of them (a corner, or a border end) they stay.
  if (borders > 0)
    return borders == 2 ? v.position * 0.75f + borderSum * 0.125f : v.position;
  if (v.flags & WEVertex::ON_SHARP_EDGE)
    return sharps == 2 ? v.position * 0.75f + sharpSum * 0.125f : v.position;
  // Each face at v is met on two of its edges.
  const float k = float(n);
  const SbVec3f q = faceSum / (2.0f * k), r = midSum / k;
  return (q + r * 2.0f + v.position * (k - 3.0f)) / k;
}

// The sides of one face after the split, in walk order from edges[0].
struct Walks {
  std::vector<EdgeSide> sides;
  std::vector<std::uint32_t> start; // per face, and the end
  std::vector<std::uint8_t> first;  // per face: 0 or 1, the first side ending at an edge point
};

// Walks every face after the split. True when every walk closes over
// sides that all name the face, within twice the edge list, alternating
// old corners and edge points with at least three of each: then the walk
// the quadrilateral cut takes (bounded by the list and its pending halves)
// is this one, and cutting one face leaves the others' walks as they are.
bool walkSplitFaces(const std::vector<WEFace *> &faces, int firstNew, Walks &walks)
{
  walks.sides.clear();
  size_t sides = 0;
  for (const WEFace *f : faces)
    sides += 2 * f->edges.size();
  walks.sides.reserve(sides);
  walks.start.assign(1, 0);
  walks.first.clear();
  walks.start.reserve(faces.size() + 1);
  walks.first.reserve(faces.size());
  for (const WEFace *f : faces) {
    const size_t begin = walks.sides.size();
    const size_t bound = 2 * f->edges.size();
    if (f->edges.empty())
      return false;
    const WEEdge *firstEdge = f->edges[0];
    WEEdge *e = f->edges[0];
    bool closed = false;
    for (size_t step = 0; step < bound; ++step) {
      const int side = e->face1 == f ? 1 : 2;
      if (side == 2 && e->face2 != f)
        return false;
      walks.sides.push_back({e, side});
      e = side == 1 ? e->nextFace1 : e->nextFace2;
      if (!e)
        return false;
      if (e == firstEdge) {
        closed = true;
        break;
      }
    }
    const size_t n = walks.sides.size() - begin;
    if (!closed || n < 6 || n % 2 != 0)
      return false;
    const EdgeSide *w = walks.sides.data() + begin;
    const size_t first = w[0].corner()->index >= firstNew ? 0 : 1;
    for (size_t i = 0; i < n; ++i)
      if ((w[i].corner()->index >= firstNew) != ((i + first) % 2 == 0))
        return false;
    walks.start.push_back(std::uint32_t(walks.sides.size()));
    walks.first.push_back(std::uint8_t(first));
  }
  return true;
}

// The cut of the general case: every face whose split walk alternates gets
// its quadrilaterals appended; the others stay with their pending halves
// listed; the old faces are removed and the faces renumbered.
void cutIntoQuads(WingedEdgeObject &object, const std::vector<WEFace *> &faces,
                  const std::vector<WEVertex *> &facePoints, const std::vector<WEEdge *> &halves,
                  int firstNew)
{
  PendingHalves pending(facePoints.size(), halves.size());
  for (WEEdge *half : halves)
    pending.add(half, half->face1, half->face2);
  std::vector<EdgeSide> walk;
  std::vector<WEEdge *> spokes;
  for (WEFace *f : faces) {
    faceWalk(*f, walk, f->edges.size() + pending.extra(*f));
    const size_t n = walk.size();
    const size_t first = (n > 0 && walk[0].corner()->index >= firstNew) ? 0 : 1;
    bool alternating = n >= 6 && n % 2 == 0;
    for (size_t i = 0; alternating && i < n; ++i)
      alternating = (walk[i].corner()->index >= firstNew) == ((i + first) % 2 == 0);
    if (!alternating) {
      pending.list(*f);
      continue; // not a split polygon: leave it as it is
    }
    WEVertex *center = facePoints[size_t(f->index)];
    spokes.assign(n, nullptr);
    for (size_t i = first; i < n; i += 2)
      spokes[i] = addEdgeBetween(object, center, walk[i].corner());
    for (size_t j = 1 - first; j < n; j += 2) {
      const size_t in = (j + n - 1) % n, out = (j + 1) % n;
      // face point -> edge point -> corner -> edge point -> face point
      const EdgeSide quad[4] = {along(spokes[in], walk[in].corner()), walk[j], walk[out],
                                along(spokes[out], center)};
      WEFace *q = object.addFace();
      q->objectId = object.objectId;
      q->normal = f->normal;
      setWalk(q, quad, 4);
    }
    object.removeFace(f);
  }
  object.renumberFaces();
}

// What the last step leaves to do: the whole closing (No), the vertex
// normals (Triangulated), nothing (WithNormals).
enum class Closed { No, Triangulated, WithNormals };

// The triangle normals the vertex normals of the last step are summed
// from, kept flat: per side of each old edge and its half (edge k is
// number k, its half edges + k), and per edge point the two normals of each
// of its (at most two) spokes, in the order the spokes are made.
class VertexNormals {
public:
  void prepare(size_t edges, int halfBase)
  {
    edges_ = edges;
    halfBase_ = halfBase;
    side_.resize(4 * edges);
    hasSide_.assign(4 * edges, 0);
    spoke_.resize(4 * edges);
    spokes_.assign(edges, 0);
  }
  // Scratch for the triangle normals of one face, by walk position.
  SbVec3f *firstTriangles(size_t n)
  {
    first_.resize(n);
    return first_.data();
  }
  SbVec3f *secondTriangles(size_t n)
  {
    second_.resize(n);
    return second_.data();
  }
  // The triangle on side s has normal n.
  void side(EdgeSide s, const SbVec3f &n)
  {
    const int index = s.edge->index;
    const size_t number = index < int(edges_) ? size_t(index) : edges_ + size_t(index - halfBase_);
    const size_t slot = 2 * number + size_t(s.side - 1);
    side_[slot] = n;
    hasSide_[slot] = 1;
  }
  // A spoke of edge point k between triangles with normals a and b.
  void spoke(size_t k, const SbVec3f &a, const SbVec3f &b)
  {
    const size_t slot = 4 * k + 2 * size_t(spokes_[k]++);
    spoke_[slot] = a;
    spoke_[slot + 1] = b;
  }
  // Mean of the normals on edge point k's edges: the old edge, the half,
  // the spokes (as WingedEdgeObject::meanFaceNormal sums them).
  SbVec3f edgePoint(size_t k) const
  {
    SbVec3f sum(0, 0, 0);
    int count = 0;
    for (size_t number : {k, edges_ + k})
      for (size_t side = 0; side < 2; ++side)
        if (hasSide_[2 * number + side]) {
          sum += side_[2 * number + side];
          ++count;
        }
    for (size_t i = 0; i < 2 * size_t(spokes_[k]); ++i)
      sum += spoke_[4 * k + i];
    count += 2 * spokes_[k];
    return count ? sum / float(count) : SbVec3f(0, 0, 0);
  }

private:
  size_t edges_ = 0;
  int halfBase_ = 0;
  std::vector<SbVec3f> side_, spoke_, first_, second_;
  std::vector<std::uint8_t> hasSide_, spokes_;
};

// One step. With `triangulate` (the last step of a subdivision) the result
// is what finishRefinement makes of the step's quadrilaterals: where every
// face is a plain polygon, each quadrilateral is made as its two final
// triangles at once, with their normals, and true is returned; otherwise
// the quadrilaterals are made and false says that finishRefinement is
// still to run.
Closed refineStep(WingedEdgeObject &object, bool reposition, bool triangulate)
{
  const int firstNew = object.numVertices;
  const int objectId = object.objectId;
  const std::vector<WEVertex *> vertices = snapshot<WEVertex>(object.vertices);
  const std::vector<WEEdge *> edges = snapshot<WEEdge>(object.edges);
  const std::vector<WEFace *> faces = snapshot<WEFace>(object.faces);

  // 1. Face points, appended in face order. A face index out of range gets
  // (0,0,0); of faces sharing an index, the last one's centroid counts for
  // all (the table is indexed by face index).
  const size_t table = tableSize(object.faces, object.numFaces);
  std::vector<SbVec3f> centroid(table, SbVec3f(0, 0, 0));
  std::vector<std::uint8_t> seen(table, 0);
  bool distinct = true;
  for (const WEFace *f : faces) {
    if (f->index >= 0 && f->index < object.numFaces)
      centroid[size_t(f->index)] = f->computeCentroid();
    if (f->index < 0) {
      distinct = false;
      continue;
    }
    distinct = distinct && !seen[size_t(f->index)];
    seen[size_t(f->index)] = 1;
  }
  // A face point per face, an edge point and a half per edge.
  object.reserve(vertices.size() + faces.size() + edges.size(), 2 * edges.size(), faces.size());
  std::vector<WEVertex *> facePoints(table, nullptr);
  WEVertex point;
  point.objectId = objectId;
  const int firstEdgePoint = firstNew + int(faces.size());
  for (const WEFace *f : faces) {
    point.position = centroid[size_t(f->index)];
    facePoints[size_t(f->index)] = object.addVertex(point);
  }
  auto facePoint = [&](const WEFace *f) -> const SbVec3f & { return centroid[size_t(f->index)]; };

  // 2. and 3. All new positions from the positions before the step.
  std::vector<SbVec3f> edgePoints;
  edgePoints.reserve(edges.size());
  bool numbered = true; // edge k has index k
  size_t faceSides = 0; // sides with a face
  for (const WEEdge *e : edges) {
    numbered = numbered && e->index == int(edgePoints.size());
    faceSides += (e->face1 ? 1 : 0) + (e->face2 ? 1 : 0);
    const SbVec3f m = midpoint(e);
    const bool smooth = reposition && !e->isBorder() && !(e->flags & WEEdge::SHARP);
    edgePoints.push_back(smooth ? (m + (facePoint(e->face1) + facePoint(e->face2)) * 0.5f) * 0.5f
                                : m);
  }
  std::vector<SbVec3f> moved;
  if (reposition) {
    moved.reserve(vertices.size());
    for (const WEVertex *v : vertices)
      moved.push_back(movedVertex(*v, facePoint));
  }

  // 4. Split every edge; the old vertices move (nothing below reads their
  // old positions).
  const int halfBase = object.numEdges;
  std::vector<WEEdge *> halves;
  halves.reserve(edges.size());
  for (size_t k = 0; k < edges.size(); ++k) {
    WEEdge *e = edges[k];
    WEVertex *m = splitEdgeUnlisted(object, e, edgePoints[k]);
    if (e->flags & WEEdge::SHARP)
      m->flags |= WEVertex::ON_SHARP_EDGE;
    halves.push_back(m->edges[1]);
  }
  if (reposition)
    for (size_t k = 0; k < vertices.size(); ++k)
      vertices[k]->position = moved[k];

  // 5. Cut every face around its face point. The walks alternate old
  // corners and edge points.
  Walks walks;
  if (!distinct || !walkSplitFaces(faces, firstNew, walks)) {
    cutIntoQuads(object, faces, facePoints, halves, firstNew);
    return Closed::No;
  }
  // Every face is cut: the old face records are taken over, in order, by
  // the first new faces (numbered in cut order, as renumbering would), so
  // that no slot is left empty. A face's walk, normal and point are taken
  // before its record can be reused.
  std::vector<SbVec3f> faceNormal;
  faceNormal.reserve(faces.size());
  for (const WEFace *f : faces)
    faceNormal.push_back(f->normal);
  std::vector<WEVertex *> center;
  center.reserve(faces.size());
  for (const WEFace *f : faces)
    center.push_back(facePoints[size_t(f->index)]);
  if (triangulate) { // the closing operations name every record's object
    for (WEEdge *e : edges)
      e->objectId = objectId;
    for (WEVertex *v : vertices)
      v->objectId = objectId;
  }

  const size_t quads = walks.sides.size() / 2;
  // A spoke and a first face per quadrilateral; with triangulate its
  // diagonal and second triangle.
  object.reserve(0, 2 * edges.size() + quads, quads);
  // The vertex normals of WingedEdgeObject::computeVertexNormals, from the
  // triangle normals as they are made, where every side that has a face
  // gets a triangle here: the edge points' from the normals of the sides of
  // their two halves and of their spokes, the face points' from their own
  // triangles; the old vertices' are taken from their records at the end.
  VertexNormals normals;
  const bool flat = triangulate && numbered && 2 * faceSides == walks.sides.size();
  if (flat)
    normals.prepare(edges.size(), halfBase);
  size_t made = 0; // quadrilaterals made so far
  auto nextFace = [&]() -> WEFace * {
    WEFace *f = made < faces.size() ? faces[made] : object.addFace();
    f->edges.clear();
    f->edges.shrink_to_fit(); // a polygon's list may have been on the heap
    f->index = int(made++);
    f->objectId = objectId;
    f->flags = 0;
    return f;
  };
  // The last step's second triangles and diagonals follow all the other
  // faces and edges: they wait in stores of their own.
  RecordStore<WEFace> secondTriangles;
  RecordStore<WEEdge> diagonals;
  if (triangulate) {
    secondTriangles.reserve(quads);
    diagonals.reserve(quads);
  }
  const int firstDiagonal = object.numEdges + int(quads);

  WEEdge *spokes[64];
  std::vector<WEEdge *> manySpokes;
  for (size_t k = 0; k < faces.size(); ++k) {
    const EdgeSide *walk = walks.sides.data() + walks.start[k];
    const size_t n = walks.start[k + 1] - walks.start[k];
    const size_t first = walks.first[k];
    WEVertex *c = center[k];
    WEEdge **spoke = spokes;
    if (n > 64) {
      manySpokes.resize(n);
      spoke = manySpokes.data();
    }
    for (size_t i = first; i < n; i += 2)
      spoke[i] = addEdgeBetween(object, c, walk[i].corner());
    SbVec3f *n1 = normals.firstTriangles(n), *n2 = normals.secondTriangles(n);
    for (size_t j = 1 - first; j < n; j += 2) {
      const size_t in = (j + n - 1) % n, out = (j + 1) % n;
      // face point -> edge point -> corner -> edge point -> face point
      const EdgeSide spokeIn{spoke[in], 1}, spokeOut{spoke[out], 2};
      if (!triangulate) {
        const EdgeSide quad[4] = {spokeIn, walk[j], walk[out], spokeOut};
        WEFace *q = nextFace();
        q->normal = faceNormal[k];
        setWalk(q, quad, 4);
        continue;
      }
      // The fan of the quadrilateral from the face point: a diagonal to the
      // old corner, the first triangle before it, the second after it.
      WEVertex *corner = walk[j].corner();
      WEEdge *d = &diagonals.emplace_back();
      d->objectId = objectId;
      d->index = firstDiagonal + int(diagonals.size() - 1);
      d->vertex1 = c;
      d->vertex2 = corner;
      c->edges.push_back(d);
      corner->edges.push_back(d);
      WEFace *t1 = nextFace();
      setTriangleWalk(t1, spokeIn, walk[j], EdgeSide{d, 1});
      t1->normal = triangleNormal(corner->position, c->position, walk[in].corner()->position);
      n1[j] = t1->normal;
      WEFace *t2 = &secondTriangles.emplace_back();
      t2->objectId = objectId;
      t2->index = int(quads + secondTriangles.size() - 1);
      setTriangleWalk(t2, EdgeSide{d, 2}, walk[out], spokeOut);
      t2->normal = triangleNormal(walk[out].corner()->position, c->position, corner->position);
      n2[j] = t2->normal;
      if (flat) {
        normals.side(walk[j], t1->normal);
        normals.side(walk[out], t2->normal);
      }
    }
    if (flat) {
      // Spoke i lies between the first triangle of quadrilateral i + 1 and
      // the second of i - 1; the diagonal of j between j's two.
      SbVec3f sum(0, 0, 0);
      for (size_t i = first; i < n; i += 2) {
        const SbVec3f &a = n1[(i + 1) % n], &b = n2[(i + n - 1) % n];
        sum += a;
        sum += b;
        normals.spoke(size_t(walk[i].corner()->index - firstEdgePoint), a, b);
      }
      for (size_t j = 1 - first; j < n; j += 2) {
        sum += n1[j];
        sum += n2[j];
      }
      c->normal = sum / float(n * 2);
    }
  }
  if (flat) {
    for (size_t k = 0; k < edges.size(); ++k)
      halves[k]->vertex1->normal = normals.edgePoint(k);
    for (WEVertex *v : vertices) {
      v->normal = WingedEdgeObject::meanFaceNormal(*v);
      v->edges.shrink_to_fit(); // as compacting would
    }
  }
  object.numFaces = int(quads);
  if (triangulate) {
    object.edges.splice(object.edges.end(), diagonals);
    object.numEdges += int(quads);
    object.faces.splice(object.faces.end(), secondTriangles);
    object.numFaces = int(2 * quads);
  }
  // Nothing was removed here; the object is compact if it was before.
  const bool compact =
      !object.vertices.hasDead() && !object.edges.hasDead() && !object.faces.hasDead();
  return flat && compact ? Closed::WithNormals : triangulate ? Closed::Triangulated : Closed::No;
}

} // namespace

void catmullClarkStep(WingedEdgeObject &object, bool reposition)
{
  (void)refineStep(object, reposition, false);
}

bool catmullClarkSubdivide(WingedEdgeObject &object, int steps, bool reposition)
{
  if (steps == 0)
    return false;
  Closed closed = Closed::No;
  for (int i = 0; i < steps; ++i)
    closed = refineStep(object, reposition, i + 1 == steps);
  if (closed == Closed::Triangulated)
    object.computeVertexNormals();
  else if (closed == Closed::No)
    finishRefinement(object);
  return closed == Closed::WithNormals;
}

} // namespace lmesh
