#ifndef LUMIVAR_MESH_MESHEDITING_H
#define LUMIVAR_MESH_MESHEDITING_H

// Local editing operations on a winged-edge object, shared by the
// refinement schemes (not part of the API). Each keeps the walks, wings,
// face and vertex lists of the object consistent, so that a scheme only
// says which edges to split and how to cut each face.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <vector>

namespace lmesh {

// One side of an edge in a face walk: side 1 walks face1 (its corner is
// vertex1), side 2 walks face2 or the hole (its corner is vertex2).
struct EdgeSide {
  WEEdge *edge;
  int side;
  WEVertex *corner() const { return side == 1 ? edge->vertex1 : edge->vertex2; }
};

// The side on which e is walked towards its end `to`.
inline EdgeSide along(WEEdge *e, const WEVertex *to)
{
  return {e, e->vertex1 == to ? 1 : 2};
}

// The walk of f from edges[0] as edge sides; empty when it does not close.
void faceWalk(const WEFace &f, std::vector<EdgeSide> &walk);

// Makes side s a side of f with the wings prev and next.
inline void linkSide(EdgeSide s, WEFace *f, WEEdge *next, WEEdge *prev)
{
  WEEdge *e = s.edge;
  if (s.side == 1) {
    e->face1 = f;
    e->nextFace1 = next;
    e->prevFace1 = prev;
  } else {
    e->face2 = f;
    e->nextFace2 = next;
    e->prevFace2 = prev;
  }
}

// Makes the n sides, in this order, the closed walk of f: each side names
// f and its neighbours in the cycle as wings; f lists the edges in order.
void setWalk(WEFace *f, const EdgeSide *cycle, size_t n);

// setWalk for three sides, inline: refinement makes a triangle per call.
inline void setTriangleWalk(WEFace *f, EdgeSide a, EdgeSide b, EdgeSide c)
{
  linkSide(a, f, b.edge, c.edge);
  linkSide(b, f, c.edge, a.edge);
  linkSide(c, f, a.edge, b.edge);
  f->edges.resize(3);
  f->edges[0] = a.edge;
  f->edges[1] = b.edge;
  f->edges[2] = c.edge;
}

// Fans the closed walk w[0..n) (n > 3) of `face` from `fan`, the corner of
// w[n - 1]. Diagonal j (1 <= j <= n - 3) is a copy of `edgeRecord` from fan
// to the corner of w[j], listed by both ends; its side 1 belongs to the
// triangle before it, side 2 to the one after. `face` takes the first
// triangle, newFace() gives the others in order, and set(f, a, b, c) makes
// each triangle's walk (and normal). `diagonal` has room for n sides.
template <class NewFace, class SetTriangle>
void fanWalk(WingedEdgeObject &object, WEFace *face, const EdgeSide *w, size_t n, WEVertex *fan,
             const WEEdge &edgeRecord, EdgeSide *diagonal, NewFace newFace, SetTriangle set)
{
  for (size_t j = 1; j + 2 < n; ++j) {
    WEEdge *d = object.addEdge(edgeRecord);
    d->vertex1 = fan;
    d->vertex2 = w[j].corner();
    fan->edges.push_back(d);
    d->vertex2->edges.push_back(d);
    diagonal[j] = {d, 1};
  }
  auto after = [](EdgeSide d) { return EdgeSide{d.edge, 2}; };
  set(face, w[0], w[1], diagonal[1]);
  for (size_t j = 1; j + 3 < n; ++j)
    set(newFace(), after(diagonal[j]), w[j + 1], diagonal[j + 1]);
  set(newFace(), after(diagonal[n - 3]), w[n - 2], w[n - 1]);
}

// A new edge from `from` to `to` with no faces yet, listed by both ends;
// along(edge, to) is its side 1.
WEEdge *addEdgeBetween(WingedEdgeObject &object, WEVertex *from, WEVertex *to);

// Splits e at a new vertex placed at p. e keeps the half from vertex1; a new
// edge with e's faces and flags takes the half to vertex2. Both sides (the
// hole side of a border edge too) keep closed walks, so every face of e
// gains one corner. Returns the new vertex; its edges are {e, new edge}.
WEVertex *splitEdge(WingedEdgeObject &object, WEEdge *e, const SbVec3f &p);

// splitEdge that leaves the edge lists of e's faces alone, for a step
// that re-walks or rebuilds every face afterwards. The new vertex and edge
// carry the object's id; the vertex has no flags.
WEVertex *splitEdgeUnlisted(WingedEdgeObject &object, WEEdge *e, const SbVec3f &p);

// splitEdge for a step that splits many edges and then re-walks each face:
// the new half is not appended to the edge lists of e's faces (a triangle
// would grow to six entries); `pending` keeps it instead, see
// PendingHalves.
WEVertex *splitEdge(WingedEdgeObject &object, WEEdge *e, const SbVec3f &p,
                    class PendingHalves &pending);

// The halves that splitEdge would have appended to the faces' edge lists,
// in split order. A face that a step rebuilds with setWalk never needs
// them; a face it leaves as it is gets them with list(), as splitEdge would
// have given them. Sized by the face index table of the faces before the
// step. The faces are only looked at (by index) on the first call of
// extra() or list(), so a step that never asks pays for no face reads; the
// faces must keep their indices until then.
class PendingHalves {
public:
  // At most `splits` splits follow.
  PendingHalves(size_t faceTable, size_t splits) : table_(faceTable) { splits_.reserve(splits); }
  void add(WEEdge *half, WEFace *face1, WEFace *face2) { splits_.push_back({half, face1, face2}); }
  // The number of halves kept for f (a face from before the step): its walk
  // has that many sides more than its edge list.
  size_t extra(const WEFace &f) const
  {
    count();
    return extra_[size_t(f.index)];
  }
  // Appends f's halves to its edge list.
  void list(WEFace &f);

private:
  struct Split {
    WEEdge *half;
    WEFace *face1, *face2; // null for none
  };
  void count() const;
  size_t table_;
  std::vector<Split> splits_;
  mutable bool counted_ = false;
  mutable std::vector<unsigned> extra_; // per face index, once counted
  std::vector<size_t> start_;           // per face index: its first entry of byFace_
  std::vector<WEEdge *> byFace_;
};

// The walk of f from edges[0] as edge sides, at most `sides` steps (the
// bound WEFace::walk takes from the edge list); empty when it does not
// close.
void faceWalk(const WEFace &f, std::vector<EdgeSide> &walk, size_t sides);

// Gives f the normal of the last three corners of its walk ((0,0,0) below
// three); WingedEdgeObject::computeFaceNormals runs it on every face.
void walkNormal(WEFace &f);

// Closing of every refinement: fan triangulation of faces with more than
// three corners, then face and vertex normals.
void finishRefinement(WingedEdgeObject &object);

// The corner of the triangle on side `side` of e that is not an end of e.
inline WEVertex *thirdCorner(const WEEdge *e, int side)
{
  return side == 1 ? e->nextFace1->otherVertex(e->vertex1) : e->nextFace2->otherVertex(e->vertex2);
}

// Largest record index in a list plus one (at least `count`): the size of
// an index-addressed table over the list.
template <class List>
size_t tableSize(const List &list, int count)
{
  int largest = count - 1;
  for (const auto &record : list)
    largest = record.index > largest ? record.index : largest;
  return size_t(largest + 1);
}

// Pointers to the records of a list, in list order (a snapshot that stays
// valid while records are appended), and in the same pass tableSize(list,
// count) into `table`.
template <class T, class List>
std::vector<T *> snapshot(List &list, int count, size_t &table)
{
  std::vector<T *> records;
  records.reserve(list.size());
  int largest = count - 1;
  for (T &record : list) {
    records.push_back(&record);
    largest = record.index > largest ? record.index : largest;
  }
  table = size_t(largest + 1);
  return records;
}

// Pointers to the records of a list, in list order: a snapshot that stays
// valid while records are appended.
template <class T, class List>
std::vector<T *> snapshot(List &list)
{
  std::vector<T *> records;
  records.reserve(list.size());
  for (T &record : list)
    records.push_back(&record);
  return records;
}

} // namespace lmesh

#endif // LUMIVAR_MESH_MESHEDITING_H
