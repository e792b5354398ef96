#include "MeshEditing.h"

#include "MeshMath.h"

#include <algorithm>

namespace lmesh {

void faceWalk(const WEFace &f, std::vector<EdgeSide> &walk)
{
  walk.clear();
  if (!f.walk([&](WEEdge *e, WEVertex *) { walk.push_back({e, e->face1 == &f ? 1 : 2}); }))
    walk.clear();
}

void setWalk(WEFace *f, const EdgeSide *cycle, size_t n)
{
  f->edges.resize(n);
  for (size_t k = 0; k < n; ++k) {
    WEEdge *e = cycle[k].edge;
    WEEdge *next = cycle[(k + 1) % n].edge, *prev = cycle[(k + n - 1) % n].edge;
    f->edges[k] = e;
    linkSide(cycle[k], f, next, prev);
  }
}

WEEdge *addEdgeBetween(WingedEdgeObject &object, WEVertex *from, WEVertex *to)
{
  WEEdge *e = object.addEdge();
  e->objectId = object.objectId;
  e->vertex1 = to;
  e->vertex2 = from;
  from->edges.push_back(e);
  to->edges.push_back(e);
  return e;
}

void faceWalk(const WEFace &f, std::vector<EdgeSide> &walk, size_t sides)
{
  walk.clear();
  if (f.edges.empty())
    return;
  const WEEdge *first = f.edges[0];
  WEEdge *e = f.edges[0];
  for (size_t step = 0; step < sides; ++step) {
    walk.push_back({e, e->face1 == &f ? 1 : 2});
    e = e->walkNext(&f);
    if (!e)
      break;
    if (e == first)
      return;
  }
  walk.clear();
}

void PendingHalves::count() const
{
  if (counted_)
    return;
  counted_ = true;
  extra_.assign(table_, 0);
  for (const Split &s : splits_)
    for (const WEFace *f : {s.face1, s.face2})
      if (f)
        ++extra_[size_t(f->index)];
}

void PendingHalves::list(WEFace &f)
{
  if (extra(f) == 0)
    return;
  if (start_.empty()) {
    // Sorted by face once, keeping the split order per face.
    start_.assign(extra_.size() + 1, 0);
    for (size_t k = 0; k < extra_.size(); ++k)
      start_[k + 1] = start_[k] + extra_[k];
    byFace_.resize(start_.back());
    std::vector<size_t> next(start_.begin(), start_.end() - 1);
    for (const Split &s : splits_)
      for (const WEFace *face : {s.face1, s.face2})
        if (face)
          byFace_[next[size_t(face->index)]++] = s.half;
  }
  const size_t k = size_t(f.index);
  for (size_t i = start_[k]; i < start_[k + 1]; ++i)
    f.edges.push_back(byFace_[i]);
}

WEVertex *splitEdge(WingedEdgeObject &object, WEEdge *e, const SbVec3f &p)
{
  WEFace *face1 = e->face1, *face2 = e->face2;
  WEVertex *m = splitEdgeUnlisted(object, e, p);
  for (WEFace *f : {face1, face2})
    if (f)
      f->edges.push_back(m->edges[1]);
  return m;
}

WEVertex *splitEdge(WingedEdgeObject &object, WEEdge *e, const SbVec3f &p, PendingHalves &pending)
{
  WEFace *face1 = e->face1, *face2 = e->face2;
  WEVertex *m = splitEdgeUnlisted(object, e, p);
  pending.add(m->edges[1], face1, face2);
  return m;
}

WEVertex *splitEdgeUnlisted(WingedEdgeObject &object, WEEdge *e, const SbVec3f &p)
{
  WEVertex *end = e->vertex2;
  // Records are made with their contents in one go: new memory is written
  // once instead of default-filled and then patched.
  WEVertex vertex;
  vertex.objectId = object.objectId;
  vertex.position = p;
  WEVertex *m = object.addVertex(vertex);
  WEEdge record;
  record.objectId = object.objectId;
  record.flags = e->flags;
  record.vertex1 = m;
  record.vertex2 = end;
  record.face1 = e->face1;
  record.face2 = e->face2;
  // Side 1 runs vertex2 -> vertex1: ... prevFace1, half, e, nextFace1 ...
  // Side 2 runs vertex1 -> vertex2: ... prevFace2, e, half, nextFace2 ...
  record.prevFace1 = e->prevFace1;
  record.nextFace1 = e;
  record.prevFace2 = e;
  record.nextFace2 = e->nextFace2;
  WEEdge *half = object.addEdge(record);
  // The neighbours at the far end now meet the new half, which takes e's
  // place in the end's edge list.
  for (WEEdge *&x : end->edges) {
    if (x == e) {
      x = half;
      continue;
    }
    // x->wing(1, end) and x->wing(2, end), written out: this runs for
    // every edge around the end of every split.
    WEEdge *&wing1 = end == x->vertex1 ? x->nextFace1 : x->prevFace1;
    if (wing1 == e)
      wing1 = half;
    WEEdge *&wing2 = end == x->vertex2 ? x->nextFace2 : x->prevFace2;
    if (wing2 == e)
      wing2 = half;
  }
  e->prevFace1 = half;
  e->nextFace2 = half;
  e->vertex2 = m;
  m->edges.push_back(e);
  m->edges.push_back(half);
  return m;
}

void walkNormal(WEFace &f)
{
  const WEVertex *last[3] = {nullptr, nullptr, nullptr};
  int count = 0;
  f.walk([&](WEEdge *, WEVertex *corner) {
    last[0] = last[1];
    last[1] = last[2];
    last[2] = corner;
    ++count;
  });
  f.normal = count < 3 ? SbVec3f(0, 0, 0)
                       : triangleNormal(last[1]->position, last[2]->position, last[0]->position);
}

namespace {

// Makes a, b, c the walk of f and gives f the normal computeFaceNormals
// would give it.
void setTriangle(WEFace *f, EdgeSide a, EdgeSide b, EdgeSide c)
{
  setTriangleWalk(f, a, b, c);
  f->normal = triangleNormal(b.corner()->position, c.corner()->position, a.corner()->position);
}

enum class Fan { Made, Kept, Other };
const size_t kMaxFan = 32;

// The fan triangulation of WingedEdgeObject::triangulateFaces for a face of
// n <= kMaxFan sides whose walk closes over n distinct corners, on sides
// that all name the face: the same records in the same order, and the
// triangles' final normals. Kept for a face of at most three sides; Other
// (nothing changed) for any other face.
Fan fanTriangulate(WingedEdgeObject &object, WEFace &face)
{
  const size_t n = face.edges.size();
  if (n <= 3)
    return Fan::Kept;
  if (n > kMaxFan)
    return Fan::Other;
  EdgeSide walk[kMaxFan];
  size_t count = 0;
  bool owned = true;
  const bool closed = face.walk([&](WEEdge *e, WEVertex *) {
    const int side = e->face1 == &face ? 1 : 2;
    owned = owned && e->face1 != e->face2 && (side == 1 || e->face2 == &face);
    walk[count++] = {e, side};
  });
  if (!closed || !owned || count != n)
    return Fan::Other;
  WEVertex *fan = walk[0].edge->otherVertex(walk[0].corner());
  if (fan != walk[n - 1].corner())
    return Fan::Other;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (walk[i].corner() == walk[j].corner())
        return Fan::Other;
  EdgeSide diagonal[kMaxFan];
  WEEdge edgeRecord;
  edgeRecord.objectId = object.objectId;
  fanWalk(object, &face, walk, n, fan, edgeRecord, diagonal, [&] { return object.addFace(); },
          setTriangle);
  return Fan::Made;
}

} // namespace

void finishRefinement(WingedEdgeObject &object)
{
  // The usual faces are fanned here with their normals; from the first
  // other face on, the general triangulation takes over (faces already
  // fanned are triangles to it, so the records come out the same).
  std::vector<WEFace *> kept;
  const size_t initialFaces = object.faces.size();
  auto it = object.faces.begin();
  bool general = false;
  for (size_t i = 0; i < initialFaces && !general; ++i) {
    WEFace &face = *it++;
    switch (fanTriangulate(object, face)) {
    case Fan::Made:
      break;
    case Fan::Kept:
      kept.push_back(&face);
      break;
    case Fan::Other:
      general = true;
      break;
    }
  }
  if (general) {
    object.triangulateFaces();
    object.computeFaceNormals();
  } else {
    for (WEFace *f : kept)
      walkNormal(*f);
    object.setObjectId();
  }
  object.computeVertexNormals();
}

} // namespace lmesh
