#include <Lumivar/mesh/Polygonation.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"
#include "MeshMath.h"

#include <algorithm>
#include <cmath>

namespace lmesh {

namespace {

const double kPi = 3.14159265358979323846;

// One pass of face merging. Removed records stay allocated (and marked)
// until the pass ends, so that the face lists can drop them in one sweep.
class FaceMerger {
public:
  explicit FaceMerger(WingedEdgeObject &object)
      : object_(object), deadEdge_(tableSize(object.edges, object.numEdges), 0)
  {
  }

  void run(double angleDegrees)
  {
    const double limit = std::cos(angleDegrees * kPi / 180.0);
    for (WEEdge *e : snapshot<WEEdge>(object_.edges)) {
      WEFace *f1 = e->face1, *f2 = e->face2;
      if (dead(e) || !f1 || !f2)
        continue;
      if (f1 == f2) {
        // Inside one face: only a spur (an end with no other edge) goes; a
        // bridge between two parts of the boundary stays.
        for (WEVertex *v : {e->vertex1, e->vertex2})
          if (v->edges.size() == 1) {
            pruneFrom(v);
            break;
          }
        continue;
      }
      if (double(f1->normal.dot(f2->normal)) >= limit && sharesOneRun(f1, f2))
        merge(e, f1, f2);
    }
    finish();
  }

private:
  bool dead(const WEEdge *e) const { return deadEdge_[size_t(e->index)] != 0; }

  void removeEdge(WEEdge *e)
  {
    deadEdge_[size_t(e->index)] = 1;
    removedEdges_.push_back(e);
    for (WEVertex *v : {e->vertex1, e->vertex2})
      v->edges.erase(std::remove(v->edges.begin(), v->edges.end(), e), v->edges.end());
  }

  // True when the edges between a and b form one chain whose inner vertices
  // have no other edges: after the merge the chain is left dangling and is
  // pruned. Two chains (or inner vertices with more edges) would leave a
  // face around a hole, which no face walk can describe.
  bool sharesOneRun(const WEFace *a, const WEFace *b)
  {
    if (a->edges.size() > b->edges.size())
      std::swap(a, b);
    ends_.clear();
    for (const WEEdge *e : a->edges)
      if (!dead(e) && e->otherFace(a) == b) {
        ends_.push_back(e->vertex1);
        ends_.push_back(e->vertex2);
      }
    std::sort(ends_.begin(), ends_.end());
    int chainEnds = 0;
    for (size_t i = 0; i < ends_.size();) {
      size_t j = i;
      while (j < ends_.size() && ends_[j] == ends_[i])
        ++j;
      if (j - i == 1)
        ++chainEnds;
      else if (j - i > 2 || ends_[i]->edges.size() != 2)
        return false;
      i = j;
    }
    return chainEnds == 2;
  }

  void merge(WEEdge *e, WEFace *f1, WEFace *f2)
  {
    WEVertex *v1 = e->vertex1, *v2 = e->vertex2;
    for (WEEdge *x : f2->edges) {
      if (x == e || dead(x))
        continue;
      if (x->face1 == f2)
        x->face1 = f1;
      if (x->face2 == f2)
        x->face2 = f1;
      f1->edges.push_back(x);
    }
    // The walk of f1 went X, e, W and that of f2 Y, e, Z: now X, Z and Y, W.
    // Each neighbour's side is the one on which it meets e's end.
    WEEdge *x = e->prevFace1, *z = e->nextFace2, *w = e->nextFace1, *y = e->prevFace2;
    x->wing(x->vertex1 == v2 ? 1 : 2, v2) = z;
    z->wing(z->vertex1 == v2 ? 2 : 1, v2) = x;
    w->wing(w->vertex1 == v1 ? 2 : 1, v1) = y;
    y->wing(y->vertex1 == v1 ? 1 : 2, v1) = w;
    f1->normal = normalized(f1->normal + f2->normal);
    removedFaces_.push_back(f2);
    removeEdge(e);
    pruneFrom(v1);
    pruneFrom(v2);
  }

  // Removes the spur chain that ends at the free vertex end (one edge, with
  // the same face on both sides), together with its free ends.
  void pruneFrom(WEVertex *end)
  {
    while (end->edges.size() == 1) {
      WEEdge *spur = end->edges[0];
      if (!spur->face1 || spur->face1 != spur->face2)
        return;
      WEVertex *base = spur->otherVertex(end);
      // The walk runs prev, spur (to end), spur (back), next.
      WEEdge *prev = end == spur->vertex1 ? spur->prevFace1 : spur->prevFace2;
      WEEdge *next = end == spur->vertex1 ? spur->nextFace2 : spur->nextFace1;
      if (prev == spur || next == spur)
        return;
      prev->wing(prev->vertex1 == base ? 1 : 2, base) = next;
      next->wing(next->vertex1 == base ? 2 : 1, base) = prev;
      removeEdge(spur);
      removedVertices_.push_back(end);
      end = base;
    }
  }

  void finish()
  {
    for (WEFace &f : object_.faces)
      f.edges.erase(std::remove_if(f.edges.begin(), f.edges.end(),
                                   [&](const WEEdge *e) { return dead(e); }),
                    f.edges.end());
    for (WEEdge *e : removedEdges_)
      object_.removeEdge(e);
    for (WEFace *f : removedFaces_)
      object_.removeFace(f);
    for (WEVertex *v : removedVertices_)
      object_.removeVertex(v);
    object_.setObjectId();
  }

  WingedEdgeObject &object_;
  std::vector<char> deadEdge_;
  std::vector<WEEdge *> removedEdges_;
  std::vector<WEFace *> removedFaces_;
  std::vector<WEVertex *> removedVertices_;
  std::vector<const WEVertex *> ends_;
};

} // namespace

void polygonate(WingedEdgeObject &object, double angleDegrees)
{
  FaceMerger(object).run(angleDegrees);
}

void markSharpEdges(WingedEdgeObject &object, double angleDegrees)
{
  const double limit = std::cos((180.0 - angleDegrees) * kPi / 180.0);
  for (WEEdge &e : object.edges) {
    if (e.face1 && e.face2 && double(e.face1->normal.dot(e.face2->normal)) >= limit)
      continue;
    e.flags |= WEEdge::SHARP;
    e.vertex1->flags |= WEVertex::ON_SHARP_EDGE;
    e.vertex2->flags |= WEVertex::ON_SHARP_EDGE;
  }
}

} // namespace lmesh
