#ifndef LUMIVAR_EDGES_SILHOUETTECORE_H
#define LUMIVAR_EDGES_SILHOUETTECORE_H

// The machinery every silhouette extraction shares: the edge and face marks,
// the ordered set of silhouette edges with its per-face and per-vertex
// counts, the object-space sight points, object selection and the side
// test. Used by the silhouette strategies and by the stand-alone silhouette
// node.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SbLinear.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

class SbViewVolume;

// Working marks kept in WEEdge::flags while one computation runs. They
// differ from the mesh builder's bits; every output edge leaves with 0.
struct EdgeMark {
  enum {
    BORDER = 1,     // border edge entered by the stand-alone silhouette node
    SILHOUETTE = 2,
    SHARP = 4,
    CHUNK = 8,      // edge of a chunk triangle (triangle repair)
    KEEP = 16,      // chunk edge a chain walk keeps
    WALKED = 32     // visited by a chain walk
  };
};

// Mark in WEFace::flags: the triangle repair ors in CHUNK_TRIANGLE. The
// brute-force classification leaves face words alone (SilhouetteArrays).
struct FaceMark {
  enum { CHUNK_TRIANGLE = 4 };
};

// The silhouette edges of one object in the order they were entered, keyed
// by edge index, with the number of entered edges per face and per vertex
// index that the repairs read. The counters serve one object at a time and
// are 0 between computations: output() resets exactly the entries of the
// edges it outputs.
class SilhouetteSet {
public:
  // Sizes the counters for the largest object of the mesh (largest count + 1
  // entries each, all 0) and empties the set without touching the edges it
  // held.
  void resize(const WingedEdgeMesh &mesh);

  // Enters e under its index unless an edge with that index is there.
  // Returns whether e was newly entered. Counts nothing.
  bool add(WEEdge *e);
  // add(e) and, when newly entered, count(e, +1). Returns the same.
  bool addCounted(WEEdge *e);
  // Enters e (counted when newly entered and `counted`) and ors `mark` into
  // its flags. Returns whether e was newly entered.
  bool enter(WEEdge *e, int mark, bool counted);
  // Removes e; returns whether it was there.
  bool remove(const WEEdge *e);
  // True when e itself (not just another edge with its index) is entered.
  bool contains(const WEEdge *e) const;
  size_t size() const { return size_; }

  // Adds delta to the counts of e's existing faces and of both its ends.
  void count(const WEEdge *e, int delta)
  {
    if (e->face1)
      faceCount(e->face1) += delta;
    if (e->face2)
      faceCount(e->face2) += delta;
    vertexCount(e->vertex1) += delta;
    vertexCount(e->vertex2) += delta;
  }
  // Count of a face or vertex by its index. A null record or an index
  // outside the counters reads a scratch entry, so malformed meshes cost
  // accuracy, not memory safety.
  int &faceCount(const WEFace *f)
  {
    return f ? counter(faceCounts, f->index) : scratch_;
  }
  int &vertexCount(const WEVertex *v)
  {
    return v ? counter(vertexCounts, v->index) : scratch_;
  }

  // Calls fn(edge) on the entered edges in entry order.
  template <class Fn>
  void forEach(Fn fn) const
  {
    for (size_t k = 0; k < order_.size(); ++k)
      if (order_[k])
        fn(order_[k]);
  }

  // Appends the edges in entry order to `out`, sets their flags to 0 and
  // the counts of their faces and vertices to 0, and empties the set.
  void output(std::vector<WEEdge *> &out);

  std::vector<int> faceCounts;
  std::vector<int> vertexCounts;

private:
  int &counter(std::vector<int> &counts, int index)
  {
    return index >= 0 && size_t(index) < counts.size() ? counts[size_t(index)] : scratch_;
  }
  size_t *slot(int index);
  size_t *insertSlot(int index);

  std::vector<WEEdge *> order_; // removed entries are null
  std::vector<size_t> table_;   // edge index -> position in order_ + 1
  std::unordered_map<int, size_t> overflow_; // indices outside table_
  size_t size_ = 0;
  int scratch_ = 0;
};

// The object-space sight points of a view: point0 at distance 0 along the
// line of sight (the eye of a perspective view), point1 at distance 1.
struct SightPoints {
  SbVec3f point0{0, 0, 0};
  SbVec3f point1{0, 0, 0};
  bool computed = false;

  // Both points from the view volume through the inverse of the model
  // matrix; while `frozen` the points of an earlier computation stay (the
  // first computation always sets them).
  void update(const SbViewVolume &viewVolume, const SbMatrix &modelMatrix, bool frozen);
  // normalize(point1 - point0): the orthographic view direction, pointing
  // into the scene; (0,0,0) when the points coincide.
  SbVec3f direction() const;
};

namespace silhouette {

// Calls fn(object, position) for the objects a shape key selects: every
// object for -1, otherwise the first whose objectId equals the key.
// `position` is the object's place in the mesh's list.
template <class Fn>
void forEachSelected(WingedEdgeMesh &mesh, int shapeKey, Fn fn)
{
  int position = 0;
  for (WingedEdgeObject &object : mesh.objects) {
    if (shapeKey == -1 || object.objectId == shapeKey) {
      fn(object, position);
      if (shapeKey != -1)
        return;
    }
    ++position;
  }
}

// The one side test of the orthographic extraction: the normal has a
// positive component along the view direction. Exactly 0 (edge-on) is not
// positive.
inline bool positiveAlong(const SbVec3f &normal, const SbVec3f &direction)
{
  return normal.dot(direction) > 0.0f;
}

// True when the two faces of e lie on different sides for the direction.
inline bool changesSide(const WEEdge &e, const SbVec3f &direction)
{
  return positiveAlong(e.face1->normal, direction) != positiveAlong(e.face2->normal, direction);
}

} // namespace silhouette

#endif // LUMIVAR_EDGES_SILHOUETTECORE_H
