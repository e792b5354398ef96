#include "MeshEditing.h"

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
    if (cycle[k].side == 1) {
      e->face1 = f;
      e->nextFace1 = next;
      e->prevFace1 = prev;
    } else {
      e->face2 = f;
      e->nextFace2 = next;
      e->prevFace2 = prev;
    }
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

WEVertex *splitEdge(WingedEdgeObject &object, WEEdge *e, const SbVec3f &p)
{
  WEVertex *end = e->vertex2;
  WEVertex *m = object.addVertex();
  m->objectId = object.objectId;
  m->position = p;
  WEEdge *half = object.addEdge();
  half->objectId = object.objectId;
  half->flags = e->flags;
  half->vertex1 = m;
  half->vertex2 = end;
  half->face1 = e->face1;
  half->face2 = e->face2;
  // Side 1 runs vertex2 -> vertex1: ... prevFace1, half, e, nextFace1 ...
  // Side 2 runs vertex1 -> vertex2: ... prevFace2, e, half, nextFace2 ...
  half->prevFace1 = e->prevFace1;
  half->nextFace1 = e;
  half->prevFace2 = e;
  half->nextFace2 = e->nextFace2;
  // The neighbours at the far end now meet the new half.
  for (WEEdge *x : end->edges) {
    if (x == e)
      continue;
    for (int side = 1; side <= 2; ++side)
      if (x->wing(side, end) == e)
        x->wing(side, end) = half;
  }
  e->prevFace1 = half;
  e->nextFace2 = half;
  e->vertex2 = m;
  std::replace(end->edges.begin(), end->edges.end(), e, half);
  m->edges = {e, half};
  for (WEFace *f : {e->face1, e->face2})
    if (f)
      f->edges.push_back(half);
  return m;
}

void finishRefinement(WingedEdgeObject &object)
{
  object.triangulateFaces();
  object.computeFaceNormals();
  object.computeVertexNormals();
}

} // namespace lmesh
