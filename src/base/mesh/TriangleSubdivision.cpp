#include <Lumivar/mesh/TriangleSubdivision.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"
#include "MeshMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace lmesh {

namespace {

const double kPi = 3.14159265358979323846;
// Valences below this take their stencil weights from tables.
const size_t kValences = 32;

// Working bits of a step; cleared when it starts (vertices) and ends.
enum { VERTEX_BORDER = 1, VERTEX_UNTOUCHED = 16, EDGE_BORDER = 4, EDGE_UNSPLIT = 64 };

SbVec3f midpoint(const WEEdge *e)
{
  return (e->vertex1->position + e->vertex2->position) * 0.5f;
}

bool isCrease(const WEEdge *e)
{
  return e->isBorder() || (e->flags & WEEdge::SHARP);
}

SbVec3f loopEdgePoint(const WEEdge *e)
{
  if (isCrease(e))
    return midpoint(e);
  const SbVec3f &c = thirdCorner(e, 1)->position, &d = thirdCorner(e, 2)->position;
  return (e->vertex1->position + e->vertex2->position) * 0.375f + (c + d) * 0.125f;
}

// Loop's weight of the ring of n neighbours, from a table for the usual
// valences (the same values the formula gives).
double loopWeight(size_t n)
{
  auto weight = [](size_t k) {
    const double c = 3.0 + 2.0 * std::cos(2.0 * kPi / double(k));
    return (40.0 - c * c) / 64.0;
  };
  static const std::array<double, kValences> table = [&] {
    std::array<double, kValences> t{};
    for (size_t k = 1; k < kValences; ++k)
      t[k] = weight(k);
    return t;
  }();
  return n < kValences ? table[n] : weight(n);
}

SbVec3f loopVertex(const WEVertex &v)
{
  const size_t n = v.edges.size();
  if (n == 0)
    return v.position;
  SbVec3f ring(0, 0, 0), crease(0, 0, 0);
  int creases = 0;
  for (const WEEdge *e : v.edges) {
    const SbVec3f &far = e->otherVertex(&v)->position;
    ring += far;
    if (isCrease(e)) {
      crease += far;
      ++creases;
    }
  }
  // On a crease only the crease neighbours count; a corner stays.
  if (creases > 0)
    return creases == 2 ? v.position * 0.75f + crease * 0.125f : v.position;
  const double w = loopWeight(n);
  return v.position * float(1.0 - w) + ring * float(w / double(n));
}

// Butterfly weight of ring neighbour j of an end with k neighbours (k >= 3).
double butterflyWeight(size_t j, size_t k)
{
  static const double s3[] = {5.0 / 12, -1.0 / 12, -1.0 / 12};
  static const double s4[] = {3.0 / 8, 0.0, -1.0 / 8, 0.0};
  if (k == 3)
    return s3[j];
  if (k == 4)
    return s4[j];
  const double a = 2.0 * kPi * double(j) / double(k);
  return (0.25 + std::cos(a) + 0.5 * std::cos(2.0 * a)) / double(k);
}

// The weights of butterflyWeight for 3 <= k < kValences, from a table.
const double *butterflyWeights(size_t k)
{
  static const std::vector<double> table = [] {
    std::vector<double> t(kValences * kValences, 0.0);
    for (size_t n = 3; n < kValences; ++n)
      for (size_t j = 0; j < n; ++j)
        t[n * kValences + j] = butterflyWeight(j, n);
    return t;
  }();
  return table.data() + k * kValences;
}

// Butterfly stencil of the end v of e over its ring of K neighbours,
// numbered from e's other end. The ring runs across holes through the
// closed border wings. False when v has fewer than three neighbours or the
// ring does not close.
bool butterflyEndStencil(const WEEdge *e, const WEVertex *v, SbVec3f &point)
{
  const size_t k = v->edges.size();
  if (k < 3)
    return false;
  lmesh::InlineVector<const WEVertex *, 16> ring;
  ring.push_back(e->otherVertex(v));
  const bool closed = v->walkAround(e, [&](WEEdge *x) {
    ring.push_back(x->otherVertex(v));
    return true;
  });
  if (!closed || ring.size() != k)
    return false;
  SbVec3f sum(0, 0, 0);
  double total = 0;
  const double *weights = k < kValences ? butterflyWeights(k) : nullptr;
  for (size_t j = 0; j < k; ++j) {
    const double s = weights ? weights[j] : butterflyWeight(j, k);
    sum += ring[j]->position * float(s);
    total += s;
  }
  point = v->position * float(1.0 - total) + sum;
  return true;
}

SbVec3f butterflyEdgePoint(const WEEdge *e)
{
  const WEVertex *a = e->vertex1, *b = e->vertex2;
  if (e->isBorder()) {
    // The neighbouring border edges are the wings on the open side.
    const int open = e->face1 ? 2 : 1;
    const SbVec3f &p = e->wing(open, b)->otherVertex(b)->position;
    const SbVec3f &q = e->wing(open, a)->otherVertex(a)->position;
    return (a->position + b->position) * (9.0f / 16) - (p + q) * (1.0f / 16);
  }
  if (a->edges.size() == 6 && b->edges.size() == 6) {
    // The ten-point stencil: the far corners of the four triangles across
    // the other edges of e's two triangles.
    const WEEdge *wings[4] = {e->nextFace1, e->prevFace1, e->nextFace2, e->prevFace2};
    const WEFace *own[4] = {e->face1, e->face1, e->face2, e->face2};
    SbVec3f outer(0, 0, 0);
    int found = 0;
    for (int k = 0; k < 4; ++k) {
      const WEFace *across = wings[k]->otherFace(own[k]);
      if (!across)
        break;
      outer += thirdCorner(wings[k], wings[k]->face1 == across ? 1 : 2)->position;
      ++found;
    }
    if (found == 4) {
      const SbVec3f &c = thirdCorner(e, 1)->position, &d = thirdCorner(e, 2)->position;
      return (a->position + b->position) * 0.5f + (c + d) * 0.125f - outer * (1.0f / 16);
    }
  }
  // An end with fewer than three neighbours has no stencil: the other end's
  // stencil stands alone, and without either the edge keeps its midpoint.
  SbVec3f pa, pb;
  const bool hasA = butterflyEndStencil(e, a, pa), hasB = butterflyEndStencil(e, b, pb);
  if (hasA && hasB)
    return (pa + pb) * 0.5f;
  if (hasA || hasB)
    return hasA ? pa : pb;
  return midpoint(e);
}

// Cuts a triangle whose edges have been split (so its walk has one corner
// more per split edge) into triangles, reusing the face record for the
// first one. Corners with an index from firstNew on are this step's edge
// points.
class TriangleCutter {
public:
  // Walks the face over its split sides (`pending` holds the halves its
  // edge list lacks); a face it does not cut gets them listed.
  void cut(WingedEdgeObject &object, WEFace &face, int firstNew, PendingHalves &pending)
  {
    // A walk of six sides that cutRefined takes passes three halves that
    // name the face, so the general walk's bound (edges plus pending
    // halves) would reach it too: no need to ask `pending`.
    if (face.edges.size() == 3 && cutRefined(object, face))
      return;
    other_ = true;
    if (cutWalked(object, face, firstNew, pending.extra(face)))
      return;
    pending.list(face);
    if (normals_)
      declined_.push_back(&face);
  }

  // With normals on, each cut triangle gets the normal computeFaceNormals
  // would give it from the positions at the time of the cut.
  void setNormals(bool on) { normals_ = on; }
  // The halves made by the splits have edge indices in [firstHalf,
  // firstDiagonal); split[i] tells whether the edge of index i was split.
  void setSplits(int firstHalf, int firstDiagonal, const std::vector<char> &split)
  {
    firstHalf_ = firstHalf;
    firstDiagonal_ = firstDiagonal;
    split_ = &split;
  }
  // With normals on: gives each edge point (a vertex of index firstNew + k)
  // its vertex normal as soon as the last of its faces is cut; faces[k] is
  // the number of faces of its edge.
  void setVertexNormals(int firstNew, std::vector<unsigned char> &faces)
  {
    firstNewVertex_ = firstNew;
    facesLeft_ = &faces;
  }
  // True when some face was not cut as a plain refined triangle: then the
  // vertex normals given during the cut are not all final.
  bool metOtherFaces() const { return other_; }
  // The faces it did not cut (with normals on).
  const std::vector<WEFace *> &declined() const { return declined_; }
  // False when some cut face had a walk over a side that does not name it
  // (a broken mesh): then a later cut may have changed an earlier walk.
  bool walksOwned() const { return owned_; }

private:
  bool cutWalked(WingedEdgeObject &object, WEFace &face, int firstNew, size_t extra)
  {
    faceWalk(face, walk_, face.edges.size() + extra);
    const int n = int(walk_.size());
    if (n < 4 || n > 6)
      return false;
    if (normals_)
      for (const EdgeSide &s : walk_)
        owned_ = owned_ && s.edge->face1 != s.edge->face2 && (s.side == 1 || s.edge->face2 == &face);
    n_ = n;
    int fresh = 0;
    for (int i = 0; i < n; ++i)
      fresh += isNew(i, firstNew) ? 1 : 0;
    if (fresh != n - 3)
      return false; // not a triangle with split edges
    numPieces_ = 0;
    numDiagonals_ = 0;
    if (n == 6) {
      // A refined triangle: three corner triangles and the middle one.
      const int j = isNew(0, firstNew) ? 1 : 0; // an old corner
      for (int k = 0; k < 3; ++k)
        piece(j + 2 * k - 1, j + 2 * k, j + 2 * k + 1);
      piece(j + 1, j + 3, j + 5);
    } else if (n == 4) {
      // One split edge: join its edge point to the opposite corner.
      int j = 0;
      while (!isNew(j, firstNew))
        ++j;
      piece(j, j + 1, j + 2);
      piece(j + 2, j + 3, j);
    } else {
      // Two split edges: the triangle at the old corner between them, and
      // the remaining quadrilateral cut along its shorter diagonal.
      int j = 0;
      while (isNew(j, firstNew) || !isNew(j - 1, firstNew) || !isNew(j + 1, firstNew))
        ++j;
      piece(j - 1, j, j + 1);
      const float d1 = (corner(j + 1)->position - corner(j + 3)->position).sqrLength();
      const float d2 = (corner(j + 2)->position - corner(j - 1)->position).sqrLength();
      if (d1 <= d2) {
        piece(j + 1, j + 2, j + 3);
        piece(j + 3, j - 1, j + 1);
      } else {
        piece(j + 1, j + 2, j - 1);
        piece(j + 2, j + 3, j - 1);
      }
    }
    for (int p = 0; p < numPieces_; ++p) {
      WEFace *f = p == 0 ? &face : object.addFace();
      f->objectId = object.objectId;
      f->normal = face.normal;
      const EdgeSide sides[3] = {side(object, pieces_[p][0], pieces_[p][1]),
                                 side(object, pieces_[p][1], pieces_[p][2]),
                                 side(object, pieces_[p][2], pieces_[p][0])};
      setWalk(f, sides, 3);
      if (normals_) // the walk's corners are p1, p2, p0
        f->normal = triangleNormal(corner(pieces_[p][2])->position, corner(pieces_[p][0])->position,
                                   corner(pieces_[p][1])->position);
    }
    return true;
  }

  // The common case, without the general machinery: a triangle whose three
  // edges were split, walked over six sides that all name it, corners
  // alternating between old vertices and edge points. Gives the records
  // cutWalked would give, in the same order; false (nothing changed) for
  // any other face.
  bool cutRefined(WingedEdgeObject &object, WEFace &face)
  {
    EdgeSide w[6];
    bool fresh[6];
    WEEdge *const first = face.edges[0];
    WEEdge *e = first;
    for (int i = 0; i < 6; ++i) {
      const int side = e->face1 == &face ? 1 : 2;
      if (e->face1 == e->face2 || (side == 2 && e->face2 != &face))
        return false;
      // Whether the corner is an edge point follows from the split: a half
      // runs from its edge point (vertex1) to the old end, a split edge from
      // its old start to its edge point (vertex2).
      const int index = e->index;
      if (index >= firstDiagonal_)
        return false;
      fresh[i] = index >= firstHalf_ ? side == 1 : side == 2 && (*split_)[size_t(index)];
      w[i] = {e, side};
      e = side == 1 ? e->nextFace1 : e->nextFace2;
      if (!e || (e == first) != (i == 5))
        return false;
    }
    const int j = fresh[0] ? 1 : 0; // an old corner
    for (int i = 0; i < 6; ++i)
      if (fresh[(j + i) % 6] != (i % 2 == 1))
        return false;
    // u[0..5] from the old corner j: corners c[i] old for even i, edge
    // points for odd i. The pieces are the corner triangles (c5 c0 c1),
    // (c1 c2 c3), (c3 c4 c5) on sides u0 u1, u2 u3, u4 u5 and the middle
    // one (c1 c3 c5); diagonal k closes corner triangle k.
    EdgeSide u[6];
    WEVertex *c[6];
    for (int i = 0; i < 6; ++i) {
      u[i] = w[(j + i) % 6];
      c[i] = u[i].corner();
    }
    const SbVec3f normal = face.normal;
    WEFace *piece[4] = {&face, object.addFace(), object.addFace(), object.addFace()};
    WEEdge *d[3];
    WEEdge record;
    record.objectId = object.objectId;
    for (int k = 0; k < 3; ++k) {
      // From c[2k+1] to c[2k-1], walked forwards (side 1) by corner
      // triangle k and backwards by the middle one.
      record.vertex1 = c[(2 * k + 5) % 6];
      record.vertex2 = c[2 * k + 1];
      record.face1 = piece[k];
      record.face2 = piece[3];
      record.nextFace1 = u[2 * k].edge;
      record.prevFace1 = u[2 * k + 1].edge;
      d[k] = object.addEdge(record);
      record.vertex2->edges.push_back(d[k]);
      record.vertex1->edges.push_back(d[k]);
    }
    for (int k = 0; k < 3; ++k) {
      // The middle triangle's walk is d1, d2, d0.
      d[k]->nextFace2 = d[(k + 1) % 3];
      d[k]->prevFace2 = d[(k + 2) % 3];
      linkSide(u[2 * k], piece[k], u[2 * k + 1].edge, d[k]);
      linkSide(u[2 * k + 1], piece[k], d[k], u[2 * k].edge);
    }
    for (int k = 0; k < 4; ++k) {
      WEFace *f = piece[k];
      f->objectId = object.objectId;
      f->edges.resize(3);
      if (k < 3) {
        f->edges[0] = u[2 * k].edge;
        f->edges[1] = u[2 * k + 1].edge;
        f->edges[2] = d[k];
      } else {
        f->edges[0] = d[1];
        f->edges[1] = d[2];
        f->edges[2] = d[0];
      }
      // The walk's corners of corner triangle k are c[2k], c[2k+1], c[2k-1].
      f->normal = !normals_ ? normal
                  : k < 3   ? triangleNormal(c[2 * k + 1]->position, c[(2 * k + 5) % 6]->position,
                                             c[2 * k]->position)
                            : triangleNormal(c[5]->position, c[1]->position, c[3]->position);
    }
    if (facesLeft_)
      for (int i = 1; i < 6; i += 2)
        if (--(*facesLeft_)[size_t(c[i]->index - firstNewVertex_)] == 0)
          c[i]->normal = WingedEdgeObject::meanFaceNormal(*c[i]);
    return true;
  }

  int wrap(int i) const { return ((i % n_) + n_) % n_; }
  WEVertex *corner(int i) const { return walk_[size_t(wrap(i))].corner(); }
  bool isNew(int i, int firstNew) const { return corner(i)->index >= firstNew; }
  void piece(int a, int b, int c)
  {
    pieces_[numPieces_][0] = wrap(a);
    pieces_[numPieces_][1] = wrap(b);
    pieces_[numPieces_][2] = wrap(c);
    ++numPieces_;
  }

  // The side walked from corner a to corner b: a walk edge when b follows
  // a, else a diagonal, created on first use.
  EdgeSide side(WingedEdgeObject &object, int a, int b)
  {
    if (b == wrap(a + 1))
      return walk_[size_t(b)];
    for (int d = 0; d < numDiagonals_; ++d) {
      const Diagonal &diagonal = diagonals_[d];
      if ((diagonal.a == a && diagonal.b == b) || (diagonal.a == b && diagonal.b == a))
        return along(diagonal.edge, corner(b));
    }
    WEEdge *e = addEdgeBetween(object, corner(a), corner(b));
    diagonals_[numDiagonals_++] = {a, b, e};
    return along(e, corner(b));
  }

  struct Diagonal {
    int a, b;
    WEEdge *edge;
  };
  std::vector<EdgeSide> walk_;
  int n_ = 0;
  int pieces_[4][3];
  int numPieces_ = 0;
  Diagonal diagonals_[3];
  int numDiagonals_ = 0;
  bool normals_ = false;
  bool owned_ = true;
  bool other_ = false;
  int firstHalf_ = 0, firstDiagonal_ = 0;
  const std::vector<char> *split_ = nullptr;
  int firstNewVertex_ = 0;
  std::vector<unsigned char> *facesLeft_ = nullptr;
  std::vector<WEFace *> declined_;
};

} // namespace

void selectFacesAdaptive(WingedEdgeObject &object, double thresholdDegrees)
{
  object.computeFaceNormals();
  for (WEFace &f : object.faces)
    f.flags &= ~WEFace::SELECTED;
  const double limit = thresholdDegrees * kPi / 180.0;
  for (WEEdge &e : object.edges) {
    if (!e.face1 || !e.face2)
      continue;
    const double cosine = std::max(-1.0, std::min(1.0, double(e.face1->normal.dot(e.face2->normal))));
    if (std::acos(cosine) > limit) {
      e.face1->flags |= WEFace::SELECTED;
      e.face2->flags |= WEFace::SELECTED;
    }
  }
}

namespace {

// What a step left final of the normals computeFaceNormals and
// computeVertexNormals would give.
enum class Normals { None, Faces, All };

// The step; with faceNormals (uniform steps only) it also leaves every face
// the normal computeFaceNormals would give it and, where every face was a
// plain refined triangle, every vertex the normal computeVertexNormals would
// give it, unless the mesh is too broken for that (then the normals are the
// caller's).
Normals triangleStep(WingedEdgeObject &object, TriangleScheme scheme, bool reposition, bool adaptive,
                  bool faceNormals)
{
  // Nothing in the step sets these vertex bits, and new vertices start
  // without them: clearing them here clears them for the whole step.
  const int transientVertexBits = VERTEX_BORDER | WEVertex::ON_SHARP_EDGE | VERTEX_UNTOUCHED;
  const int firstNew = object.numVertices;
  std::vector<WEVertex *> vertices;
  vertices.reserve(object.vertices.size());
  int largestVertex = object.numVertices - 1;
  for (WEVertex &v : object.vertices) {
    v.flags &= ~transientVertexBits;
    vertices.push_back(&v);
    largestVertex = std::max(largestVertex, v.index);
  }
  size_t edgeTable = 0, faceTable = 0;
  const std::vector<WEEdge *> edges = snapshot<WEEdge>(object.edges, object.numEdges, edgeTable);
  const std::vector<WEFace *> faces = snapshot<WEFace>(object.faces, object.numFaces, faceTable);
  auto refined = [&](const WEFace *f) {
    return f && (!adaptive || (f->flags & WEFace::SELECTED));
  };

  // Edges of refined faces are split; their ends are the vertices that move.
  std::vector<char> moves(size_t(largestVertex + 1), adaptive ? 0 : 1);
  std::vector<char> split(edgeTable, 0);
  std::vector<SbVec3f> edgePoint(split.size());
  size_t splits = 0;
  const size_t numEdges = edges.size();
  for (size_t i = 0; i < numEdges; ++i) {
    // Ends and wings of the edges a few ahead, for the stencils.
    if (i + 6 < numEdges) {
      const WEEdge *ahead = edges[i + 6];
      __builtin_prefetch(ahead->vertex1);
      __builtin_prefetch(ahead->vertex2);
      __builtin_prefetch(ahead->nextFace1);
      __builtin_prefetch(ahead->nextFace2);
    }
    const WEEdge *e = edges[i];
    if (!refined(e->face1) && !refined(e->face2))
      continue;
    ++splits;
    split[size_t(e->index)] = 1;
    moves[size_t(e->vertex1->index)] = moves[size_t(e->vertex2->index)] = 1;
    edgePoint[size_t(e->index)] = !reposition                      ? midpoint(e)
                                  : scheme == TriangleScheme::Loop ? loopEdgePoint(e)
                                                                   : butterflyEdgePoint(e);
  }
  // Butterfly interpolates: old vertices keep their places.
  const bool moving = reposition && scheme == TriangleScheme::Loop;
  std::vector<SbVec3f> moved;
  if (moving) {
    moved.reserve(vertices.size());
    for (const WEVertex *v : vertices)
      moved.push_back(moves[size_t(v->index)] ? loopVertex(*v) : v->position);
  }

  // A uniform step makes a vertex and a half per split edge, and three
  // diagonals and three faces per triangle: room for them at once.
  if (!adaptive)
    object.reserve(vertices.size() + splits, edges.size() + splits + 3 * faces.size(),
                   4 * faces.size());
  PendingHalves pending(faceTable, edges.size());
  // Edge bits are cleared as the edges are met: the halves take them over
  // from their edges, the diagonals start without them.
  const int transientEdgeBits = EDGE_BORDER | WEEdge::SHARP | EDGE_UNSPLIT;
  faceNormals = faceNormals && !adaptive;
  // The number of faces of each split edge, in split order: the cut gives
  // an edge point its vertex normal once its last face is cut.
  std::vector<unsigned char> facesLeft;
  if (faceNormals)
    facesLeft.reserve(edges.size());
  const int firstHalf = object.numEdges;
  for (size_t i = 0; i < numEdges; ++i) {
    // The far end of an edge a few ahead, and the edges around it, whose
    // wings the split rewires.
    if (i + 8 < numEdges)
      __builtin_prefetch(edges[i + 8]->vertex2);
    if (i + 4 < numEdges)
      if (const WEVertex *end = edges[i + 4]->vertex2)
        for (const WEEdge *x : end->edges)
          __builtin_prefetch(x);
    WEEdge *e = edges[i];
    if (split[size_t(e->index)]) {
      if (faceNormals)
        facesLeft.push_back(static_cast<unsigned char>((e->face1 ? 1 : 0) + (e->face2 ? 1 : 0)));
      WEVertex *m = splitEdge(object, e, edgePoint[size_t(e->index)], pending);
      m->edges[1]->flags &= ~transientEdgeBits;
    }
    e->flags &= ~transientEdgeBits;
  }
  // The cut reads positions only to choose the diagonal of a triangle with
  // two split edges, which a uniform step does not make: there the old
  // vertices may move first, so that the cut gives the final normals.
  if (moving && faceNormals)
    for (size_t k = 0; k < vertices.size(); ++k)
      vertices[k]->position = moved[k];
  TriangleCutter cutter;
  cutter.setNormals(faceNormals);
  cutter.setSplits(firstHalf, object.numEdges, split);
  if (faceNormals)
    cutter.setVertexNormals(firstNew, facesLeft);
  // The cut chases links from each face to records that are cold by now:
  // each face asks for its edges a few faces ahead, and for their halves,
  // neighbours and ends a little later.
  const size_t numFaces = faces.size();
  for (size_t i = 0; i < numFaces; ++i) {
    if (i + 8 < numFaces)
      for (const WEEdge *e : faces[i + 8]->edges)
        __builtin_prefetch(e);
    if (i + 4 < numFaces)
      for (const WEEdge *e : faces[i + 4]->edges) {
        __builtin_prefetch(e->prevFace1);
        __builtin_prefetch(e->nextFace2);
        __builtin_prefetch(e->vertex1);
        __builtin_prefetch(e->vertex2);
      }
    cutter.cut(object, *faces[i], firstNew, pending);
  }

  if (moving && !faceNormals)
    for (size_t k = 0; k < vertices.size(); ++k)
      vertices[k]->position = moved[k];
  if (!faceNormals || !cutter.walksOwned())
    return Normals::None;
  for (WEFace *f : cutter.declined())
    walkNormal(*f);
  // New records carry the object id from their creation.
  if (cutter.metOtherFaces())
    return Normals::Faces;
  // The edge points have theirs from the cut; the old vertices' edges are
  // final now.
  // The records these read are cold by now: each vertex asks for its edges
  // a few vertices ahead, and for their faces a little later.
  const size_t n = vertices.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n)
      for (const WEEdge *e : vertices[i + 8]->edges)
        __builtin_prefetch(&e->face1);
    if (i + 4 < n)
      for (const WEEdge *e : vertices[i + 4]->edges) {
        __builtin_prefetch(e->face1);
        __builtin_prefetch(e->face2);
      }
    vertices[i]->normal = WingedEdgeObject::meanFaceNormal(*vertices[i]);
  }
  return Normals::All;
}

// triangulateFaces and renumber; on a mesh of triangles (the usual input)
// the same in one pass per list.
void prepareTriangles(WingedEdgeObject &object)
{
  for (const WEFace &f : object.faces)
    if (f.edges.size() > 3) {
      object.triangulateFaces();
      object.renumber();
      return;
    }
  auto prepare = [&](auto &list, int &count) {
    int i = 0;
    for (auto &record : list) {
      record.objectId = object.objectId;
      record.index = i++;
    }
    count = i;
  };
  prepare(object.vertices, object.numVertices);
  prepare(object.edges, object.numEdges);
  prepare(object.faces, object.numFaces);
}

} // namespace

void triangleSubdivisionStep(WingedEdgeObject &object, TriangleScheme scheme, bool reposition,
                             bool adaptive)
{
  triangleStep(object, scheme, reposition, adaptive, false);
}

void triangleSubdivide(WingedEdgeObject &object, TriangleScheme scheme, int steps, bool reposition,
                       bool adaptive, double thresholdDegrees, double maxFaces)
{
  if (steps == 0)
    return;
  prepareTriangles(object);
  Normals normalsDone = Normals::None;
  for (int i = 0; i < steps; ++i) {
    normalsDone = Normals::None;
    if (adaptive && 4.0 * double(object.faces.size()) > maxFaces) {
      std::printf("Refinement refused: %d step(s) would make more than %.0f faces\n", steps - i,
                  maxFaces);
      std::fflush(stdout);
      break;
    }
    if (adaptive)
      selectFacesAdaptive(object, thresholdDegrees);
    normalsDone = triangleStep(object, scheme, reposition, adaptive, i + 1 == steps);
  }
  // Already triangles: only the normals are renewed (the face normals by
  // the last uniform step).
  if (normalsDone == Normals::None)
    object.computeFaceNormals();
  if (normalsDone != Normals::All)
    object.computeVertexNormals();
}

} // namespace lmesh
