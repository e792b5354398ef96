#include <Lumivar/edges/SilhouetteRepair.h>

#include <Lumivar/edges/SilhouetteCore.h>

#include <algorithm>
#include <cmath>

namespace silhouette {

namespace {

// A triangle whose number of counted silhouette edges is `count`.
bool countedTriangle(SilhouetteSet &set, const WEFace *f, int count)
{
  return f && set.faceCount(f) >= 2 && f->edges.size() == 3 && set.faceCount(f) == count;
}

// Calls fn(face) for face1 and face2 of every edge of the set, in entry
// order, when the face is a triangle with `count` counted edges.
template <class Fn>
void forEachCountedTriangle(SilhouetteSet &set, int count, Fn fn)
{
  set.forEach([&](WEEdge *e) {
    for (WEFace *f : {e->face1, e->face2})
      if (countedTriangle(set, f, count))
        fn(f);
  });
}

// The corner of f that is neither a nor b.
WEVertex *thirdCorner(const WEFace *f, const WEVertex *a, const WEVertex *b)
{
  for (const WEEdge *e : f->edges)
    if (e)
      for (WEVertex *v : {e->vertex1, e->vertex2})
        if (v && v != a && v != b)
          return v;
  return nullptr;
}

// Turns about v from e to the next silhouette edge (wing on the side where
// v is the walk corner), at most v's edge count steps. Null when a link is
// missing, leaves v, or no silhouette edge comes.
WEEdge *nextSilhouetteAround(WEEdge *e, const WEVertex *v)
{
  for (size_t step = 0; step < v->edges.size(); ++step) {
    if (e->vertex1 == v)
      e = e->nextFace1;
    else if (e->vertex2 == v)
      e = e->nextFace2;
    else
      return nullptr;
    if (!e)
      return nullptr;
    if (e->flags & EdgeMark::SILHOUETTE)
      return e;
  }
  return nullptr;
}

double distance(const SbVec3f &eye, const WEVertex *v)
{
  return double((eye - v->position).length());
}

} // namespace

bool walkChain(WEEdge *start, WEVertex *corner, const SbVec3f &eye, size_t stepLimit)
{
  double reference = distance(eye, corner), bestMax = 0.0;
  std::vector<WEEdge *> chosen, route;
  WEVertex *v = corner;
  WEEdge *e = start;
  size_t steps = 0;
  for (;;) {
    double dmin = distance(eye, v), dmax = 0.0;
    route.clear();
    WEVertex *r;
    // One route: chunk edges up to and including the exit edge.
    do {
      r = v;
      e = nextSilhouetteAround(e, v);
      if (!e || (e->flags & EdgeMark::WALKED) || ++steps > stepLimit)
        return false;
      e->flags |= EdgeMark::KEEP | EdgeMark::WALKED;
      route.push_back(e);
      const double d = distance(eye, r);
      dmin = std::min(dmin, d);
      dmax = std::max(dmax, d);
      v = e->vertex1 == v ? e->vertex2 : e->vertex1;
      if (!v)
        return false;
    } while (e->flags & EdgeMark::CHUNK);
    e->flags &= ~(EdgeMark::KEEP | EdgeMark::WALKED);
    if (dmax > bestMax) {
      bestMax = dmax;
      chosen = route;
    } else if (dmin > reference) {
      reference = dmin;
      chosen = route;
    }
    v = r;
    if (e == start)
      break;
  }
  if (!chosen.empty()) {
    chosen.pop_back(); // the exit edge
    for (WEEdge *walked : chosen)
      walked->flags &= ~EdgeMark::KEEP;
  }
  return true;
}

void repairTriangles(SilhouetteSet &set, const SbVec3f &eye)
{
  std::vector<WEFace *> triangles;
  std::vector<WEEdge *> chunkEdges;
  forEachCountedTriangle(set, 3, [&](WEFace *f) {
    f->flags |= FaceMark::CHUNK_TRIANGLE;
    triangles.push_back(f);
    for (WEEdge *e : f->edges)
      if (e && !(e->flags & EdgeMark::CHUNK)) {
        e->flags |= EdgeMark::CHUNK;
        chunkEdges.push_back(e);
      }
  });
  if (chunkEdges.empty())
    return;

  // A walk visits each chunk edge once and meets each exit at most once per
  // corner: more steps than that means broken links.
  size_t limit = chunkEdges.size();
  for (const WEEdge *e : chunkEdges)
    for (const WEVertex *v : {e->vertex1, e->vertex2})
      limit += v ? v->edges.size() : 0;

  for (const WEFace *f : triangles) {
    const WEEdge *first = f->edges[0];
    if (!first || !first->vertex1 || !first->vertex2)
      continue;
    WEVertex *a = first->vertex1, *b = first->vertex2;
    for (WEVertex *corner : {thirdCorner(f, a, b), a, b}) {
      if (!corner)
        continue;
      for (WEEdge *e : corner->edges)
        if (e && (e->flags & EdgeMark::SILHOUETTE) && !(e->flags & EdgeMark::CHUNK))
          walkChain(e, corner, eye, limit);
    }
  }

  for (WEEdge *e : chunkEdges) {
    e->flags &= ~(EdgeMark::CHUNK | EdgeMark::WALKED);
    if (e->flags & EdgeMark::KEEP) {
      e->flags &= ~EdgeMark::KEEP;
      continue;
    }
    e->flags &= ~EdgeMark::SILHOUETTE;
    // An edge still carrying another mark (sharp, border) stays.
    if (e->flags == 0 && set.remove(e))
      set.count(e, -1);
  }
}

namespace {

template <class Criterion>
void repairZigZag(SilhouetteSet &set, Criterion criterion)
{
  std::vector<WEFace *> triangles;
  forEachCountedTriangle(set, 2, [&](WEFace *f) { triangles.push_back(f); });

  for (WEFace *f : triangles) {
    if (set.faceCount(f) != 2 || !(criterion(*f) <= kZigZagLimit))
      continue;
    WEEdge *b = nullptr; // the last unmarked edge
    for (WEEdge *e : f->edges)
      if (e && e->flags == 0)
        b = e;
    if (!b || (b->face1 != f && b->face2 != f))
      continue;
    WEEdge *p = b->face1 == f ? b->nextFace1 : b->prevFace2;
    WEEdge *q = b->face1 == f ? b->prevFace1 : b->nextFace2;
    // Only a silhouette that runs along both other edges zig-zags (a
    // counted border or sharp edge is not one).
    if (!p || !q || p == q || !(p->flags & EdgeMark::SILHOUETTE) ||
        !(q->flags & EdgeMark::SILHOUETTE))
      continue;
    WEVertex *apex = p->vertex1 == b->vertex1 ? p->vertex2 : p->vertex1;
    if (!apex || set.vertexCount(apex) != 2 || !set.add(b))
      continue;

    b->flags |= EdgeMark::SILHOUETTE;
    if (b->face1 && b->face2)
      ++set.faceCount(b->otherFace(f));
    ++set.vertexCount(b->vertex1);
    ++set.vertexCount(b->vertex2);
    --set.faceCount(f);
    for (WEEdge *e : {p, q})
      if (!(e->flags & EdgeMark::SHARP))
        if (WEFace *far = e->otherFace(f))
          --set.faceCount(far);
    p->flags &= ~EdgeMark::SILHOUETTE;
    q->flags &= ~EdgeMark::SILHOUETTE;
    for (WEEdge *e : {p, q})
      if (e->flags == 0 && set.remove(e)) {
        --set.vertexCount(e->vertex1);
        --set.vertexCount(e->vertex2);
      }
  }
}

} // namespace

void repairZigZagPerspective(SilhouetteSet &set, const SbVec3f &eye)
{
  repairZigZag(set, [&](const WEFace &f) {
    const WEEdge *first = f.edges[0];
    if (!first || !first->vertex1)
      return 1.0;
    const SbVec3f toEye = eye - first->vertex1->position;
    const float length = toEye.length();
    return length > 0.0f ? std::fabs(double(f.normal.dot(toEye / length))) : 0.0;
  });
}

void repairZigZagOrthographic(SilhouetteSet &set, const SbVec3f &direction)
{
  repairZigZag(set, [&](const WEFace &f) { return std::fabs(double(f.normal.dot(direction))); });
}

} // namespace silhouette
