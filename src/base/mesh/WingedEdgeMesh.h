#ifndef LUMIVAR_MESH_WINGEDEDGEMESH_H
#define LUMIVAR_MESH_WINGEDEDGEMESH_H

// The library's polygon mesh: a list of connected parts (WingedEdgeObject),
// each a winged-edge structure of vertex, edge and face records.
//
// Records live in record stores of their object (RecordStore.h): blocks of
// records walked in the order they were added. A pointer to a record stays
// valid while the record lives, also when other records are added or
// removed; only WingedEdgeMesh::rebuild (and clear) moves or frees records.
// The object owns its records, the mesh owns its objects; records only point
// at each other. Incident-edge lists are kept inline in their records for
// the usual counts (InlineVector.h).
//
// Face walk (the rule every consumer uses): start at face.edges[0]. At an edge
// e, if e.face1 is the face, the corner is e.vertex1 and the walk goes on at
// e.nextFace1; otherwise the corner is e.vertex2 and the walk goes on at
// e.nextFace2. Corners come out counter-clockwise about the face normal.
// WEFace::walk runs it, bounded by the face's edge count. Border edges
// (face2 null) have their empty-side wings closed over the hole, so the same
// rule with a null face runs around a hole.

#include <Lumivar/mesh/InlineVector.h>
#include <Lumivar/mesh/RecordStore.h>

#include <Inventor/SbLinear.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

class SbViewVolume;
class SoMFInt32;
class SoMFVec3f;

struct WEVertex;
struct WEEdge;
struct WEFace;
class WingedEdgeObject;

struct WEVertex {
  // flags bits
  enum { ON_SHARP_EDGE = 2 };

  // Incident edges; room for six inside the record.
  using EdgeList = lmesh::InlineVector<WEEdge *, 6>;

  int index = 0;
  int objectId = 0;
  EdgeList edges; // incident edges
  SbVec3f position{0, 0, 0};
  SbVec3f normal{0, 0, 0};
  int flags = 0;

  // Rotates about this vertex from `start` (one of its edges) with
  // WEEdge::nextAround and calls fn(edge) on every edge met after start.
  // Stops when start comes back (returns true), when fn returns false or a
  // link is null (returns false), or after edges.size() steps (returns
  // false): broken or non-manifold rings end instead of looping.
  template <class Fn>
  bool walkAround(const WEEdge *start, Fn fn, bool clockwise = false) const;

  // Curvature (WingedEdgeCurvature.cpp), recomputed on every call.
  // Principal curvatures k1 >= k2 and their unit directions from a quadratic
  // fit of the one-ring, walked from edges[0] (lmesh::fitPrincipalCurvatures):
  // positive where the surface bends towards the normal, so convex parts
  // with outward normals are negative; 0 and a tangent frame where the fit
  // is singular or flat.
  void computePrincipalCurvatures(double &k1, double &k2, SbVec3f &d1, SbVec3f &d2) const;
  void getPrincipalCurvatures(double &k1, double &k2) const;
  double getMaxCurvature() const;    // k1
  double getMinCurvature() const;    // k2
  double getMaxAbsCurvature() const; // max(|k1|, |k2|)
  double getMinAbsCurvature() const; // min(|k1|, |k2|)
  double getMeanCurvature() const;   // (k1 + k2) / 2
  double getGaussCurvature() const;  // k1 * k2
  // Signed distance (position - c) . unit normal, c the mean of the face
  // centroids (indexed by face index) of both faces of every incident edge;
  // |position - c| when the normal is zero; 0 without faces.
  double computeCentroidCurvature(const std::vector<SbVec3f> &faceCentroids) const;
};

struct WEEdge {
  // flags bits
  enum {
    LINKED = 1,  // building: both faces set; linking: record to delete
    VISITED = 2, // orientation: visited (and reversed on the flipping side)
    SHARP = 8
  };

  int index = 0;
  int objectId = 0;
  WEEdge *prevFace1 = nullptr;
  WEEdge *nextFace1 = nullptr;
  WEEdge *prevFace2 = nullptr;
  WEEdge *nextFace2 = nullptr;
  WEVertex *vertex1 = nullptr;
  WEVertex *vertex2 = nullptr;
  WEFace *face1 = nullptr;
  WEFace *face2 = nullptr; // null on a border edge
  int flags = 0;
  // Free for searches that must visit each edge once per search: a search
  // draws a new value from a process-wide 64-bit counter and stores it here.
  std::uint64_t visitStamp = 0;

  bool isBorder() const { return face1 == nullptr || face2 == nullptr; }

  // Swaps the ends and, on each side, the previous and next wing.
  void flip();
  // vertex2 if vertex1 has the given index, else vertex1.
  WEVertex *otherVertex(int vertexIndex) const;
  WEVertex *otherVertex(const WEVertex *v) const { return v == vertex1 ? vertex2 : vertex1; }
  // The face on the other side from f (null on the open side of a border).
  WEFace *otherFace(const WEFace *f) const { return f == face1 ? face2 : face1; }

  // One step of the walk of face f (f may be null: the walk around a hole).
  WEVertex *walkCorner(const WEFace *f) const { return (face1 && face1 == f) ? vertex1 : vertex2; }
  WEEdge *walkNext(const WEFace *f) const { return (face1 && face1 == f) ? nextFace1 : nextFace2; }
  WEEdge *walkPrev(const WEFace *f) const { return (face1 && face1 == f) ? prevFace1 : prevFace2; }

  // The wing on side 1 or 2 that shares end v with this edge.
  WEEdge *&wing(int side, const WEVertex *v);
  WEEdge *wing(int side, const WEVertex *v) const;

  // Next edge around the end v: turning counter-clockwise about the surface
  // normal (clockwise with clockwise = true), across the face between the
  // two edges, or across a hole through the closed border wings. `crossed`,
  // when given, receives that face (null across a hole). Curvature rings,
  // hole closing and subdivision share this one step; WEVertex::walkAround
  // loops it with a bound.
  WEEdge *nextAround(const WEVertex *v, bool clockwise = false, WEFace **crossed = nullptr) const;
};

struct WEFace {
  // flags bits
  enum { VISITED = 1, SELECTED = 2 };

  // Boundary edges; room for four inside the record.
  using EdgeList = lmesh::InlineVector<WEEdge *, 4>;

  int index = 0;
  int objectId = 0;
  EdgeList edges;          // boundary edges; edges[0] starts the walk
  SbVec3f normal{0, 0, 0}; // unit length or (0,0,0)
  int flags = 0;

  // Walks the face from edges[0] and calls fn(edge, corner) per step. At most
  // edges.size() steps; returns true when the walk came back to edges[0].
  template <class Fn>
  bool walk(Fn fn) const;
  // The corners in walk order (empty when the walk does not close).
  std::vector<WEVertex *> corners() const;
  // Mean of the corner positions met in the face walk; (0,0,0) when the
  // walk meets no corner.
  SbVec3f computeCentroid() const;
};

class WingedEdgeObject {
public:
  int numVertices = 0; // upper bound of vertex indices (size tables by it)
  int numEdges = 0;
  int numFaces = 0;
  int objectId = 0;
  lmesh::RecordStore<WEVertex> vertices;
  lmesh::RecordStore<WEEdge> edges;
  lmesh::RecordStore<WEFace> faces;

  WingedEdgeObject() = default;
  WingedEdgeObject(const WingedEdgeObject &) = delete; // records point at each other
  WingedEdgeObject &operator=(const WingedEdgeObject &) = delete;
  WingedEdgeObject(WingedEdgeObject &&) = default;     // records keep their addresses

  // Append a record (a default one, or a copy of the given one), give it
  // index := count and increment the count. A copy's links are taken as
  // they are.
  WEVertex *addVertex() { return numbered(vertices.emplace_back(), numVertices); }
  WEEdge *addEdge() { return numbered(edges.emplace_back(), numEdges); }
  WEFace *addFace() { return numbered(faces.emplace_back(), numFaces); }
  WEVertex *addVertex(const WEVertex &record) { return numbered(vertices.emplace_back(record), numVertices); }
  WEEdge *addEdge(const WEEdge &record) { return numbered(edges.emplace_back(record), numEdges); }
  WEFace *addFace(const WEFace &record) { return numbered(faces.emplace_back(record), numFaces); }
  // Makes room for this many records of each kind in all (the live ones
  // counted), so that adding up to them allocates no record memory. Steps
  // that know their output counts call it first.
  void reserve(std::size_t vertexCount, std::size_t edgeCount, std::size_t faceCount)
  {
    vertices.reserve(vertexCount);
    edges.reserve(edgeCount);
    faces.reserve(faceCount);
  }
  // Delete a record of this object in constant time. References to it held
  // by other records are the caller's to clear.
  void removeVertex(WEVertex *v);
  void removeEdge(WEEdge *e);
  void removeFace(WEFace *f);
  // Moves the records down over the slots of removed ones, in their order,
  // and translates every link, so that passes over the records meet no
  // removed slot; edge lists that fit inline again move back there. Records
  // that move get new addresses: pointers to them held outside the object
  // go stale. Does nothing when nothing was removed.
  void compact();

  // Joins vertices that have the same `index`: the first in list order
  // survives, collects the others' edges and the sum of their normals.
  // Afterwards index := list position and normals are normalized.
  void mergeDuplicateVertices();
  // Pairs single-faced edges that run between the same two vertices,
  // orients every connected part after its vertex normals (the seed face's
  // normal follows them; neighbours agree), and merges each pair of
  // opposite twins into one two-faced edge. Three or more such edges between
  // two vertices print "Error: This is not a 2-manifold!" and stay borders.
  void linkEdges();
  // Edge indices := list positions; counts from the largest indices; closes
  // the empty-side wings of border edges around each hole; fills vertex
  // normals that are exactly zero from the adjacent faces.
  void updateCounts();
  void fillMissingVertexNormals();

  void renumber();
  void renumberVertices();
  void renumberEdges();
  void renumberFaces();

  // Face normal := normalize((c - b) x (a - b)) of the last three walk corners.
  void computeFaceNormals();
  // Vertex normal := plain mean of the face normals on its incident edges
  // (not normalized); (0,0,0) for a vertex without edges.
  void computeVertexNormals();

  // Joins vertices closer than `distance` (never the two ends of one edge)
  // and links the seams they close. Uses a uniform grid; d <= 0 joins only
  // coincident vertices.
  void weldVertices(double distance);
  // Fan-triangulates every face with more than three edges from the end of
  // its first edge that is not that edge's walk corner (where the walk meets
  // that vertex twice, from the next corner it meets once; a face without
  // such a corner stays). New edges and faces continue numEdges/numFaces.
  void triangulateFaces();

  // Per-vertex curvature measure of the given CurvatureMode
  // (SoGenerateWingedEdge::CurvatureMode) into values[vertex index]; values
  // has numVertices entries, allocated and zero-filled by the caller. Only
  // the entries of this object's vertices are written; CURV_MINMAX_SEPERATELY
  // and unknown modes write nothing. threshold is used by CURV_SING_INDEX,
  // viewVolume by CURV_SILHOUETTE_INDEX (angles in radians).
  void computeCurvature(double *values, int mode, double threshold,
                        const SbViewVolume &viewVolume) const;

  // Face centroids (WEFace::computeCentroid) indexed by face index, with
  // numFaces entries; entries of unused indices stay (0,0,0).
  std::vector<SbVec3f> computeFaceCentroids() const;

  void setObjectId();
  void clearFlags();
  void clearVertexFlags();
  void clearEdgeFlags();
  void clearFaceFlags();
  void clearVertexFlagBits(int bits);
  void clearEdgeFlagBits(int bits);

  // Mean of the normals of the faces on v's incident edges, each face
  // counted once per incident edge; (0,0,0) when v has no edges.
  static SbVec3f meanFaceNormal(const WEVertex &v);

private:
  friend class WingedEdgeMesh;

  template <class T>
  static T *numbered(T &record, int &count)
  {
    record.index = count++;
    return &record;
  }

  // Scratch stacks of the orientation flood.
  struct Orientation {
    std::vector<std::pair<WEFace *, bool>> twins;
    std::vector<WEFace *> block;
  };

  void linkTwins();
  void orientFrom(WEFace *seed, bool flip, Orientation &flood);
  void closeHole(WEEdge *e, WEVertex *v);
};

class WingedEdgeMesh {
public:
  // A CurvatureMode value (SoGenerateWingedEdge::CurvatureMode).
  enum { DEFAULT_CURVATURE_MODE = 1 };

  std::list<WingedEdgeObject> objects;

  // Draws the stamp from the process-wide mesh counter and registers the
  // mesh as alive.
  WingedEdgeMesh();
  ~WingedEdgeMesh();
  WingedEdgeMesh(const WingedEdgeMesh &) = delete;
  // Deep copy of the objects, curvature mode and threshold; keeps own stamp.
  WingedEdgeMesh &operator=(const WingedEdgeMesh &source);

  // Appends a deep copy of every object of source (indices, counts, links).
  void copyObjects(const WingedEdgeMesh &source);
  // Compacts every object (WingedEdgeObject::compact) after a step that
  // removed records; stamp unchanged.
  void rebuild();
  void clear();

  // Builds one object from indexed triangle strips and appends it.
  // coordIndex/normalIndex hold the strips' entries one after another
  // without -1 separators; stripLengths one length per strip. Entries that
  // are out of range are not trusted: a bad coordinate index skips its
  // triangles, a bad normal index gives a zero input normal.
  void addObjectFromStrips(int objectId, const SoMFVec3f &coordinates, const SoMFInt32 &coordIndex,
                           const SoMFVec3f &normals, const SoMFInt32 &normalIndex,
                           const SoMFInt32 &stripLengths);

  void renumber();
  // Moves every object's records into the first object, renumbered.
  void mergeObjects();
  void clearFlags();

  // Modification steps of SoModifyWingedEdge, each on every object in list
  // order (WingedEdgeModification.cpp; the schemes are units of their own).
  // Modes: 1 Doo-Sabin, 2 Catmull-Clark, 3 Loop, 4 modified Butterfly.
  //
  // Merges all objects into one and welds vertices closer than half the
  // shortest non-zero edge; without such an edge nothing is welded.
  void connectObjects();
  void markSharpEdges(double angleDegrees);
  void polygonate(double angleDegrees);
  // Refinement topology with linear placement (modes 2, 3, 4), then
  // rebuild; 0 steps does nothing.
  void divide(int mode, int steps);
  // Refinement with the scheme's smoothing rules (modes 1 to 4), then
  // rebuild; 0 steps does nothing.
  void subdivide(int mode, int steps);
  // Loop (3) or Butterfly (4) refinement of the faces beside edges whose
  // face normals differ by more than 45 degrees, then rebuild.
  void adaptiveSubdivide(int mode, int steps, bool reposition);
  // Relaxes the vertex positions (no rebuild); 0 steps does nothing.
  void smooth(int steps, double speed);

  int getNumObjects() const;
  // Sums of the list lengths over all objects.
  int getNumFaces() const;
  int getNumEdges() const;
  int getNumVertices() const;

  void setCurvatureMode(int mode) { curvatureMode = mode; }
  int getCurvatureMode() const { return curvatureMode; }
  void setCurvatureThreshold(double t) { curvatureThreshold = t; }
  double getCurvatureThreshold() const { return curvatureThreshold; }
  int getModificationStamp() const { return stamp; }

  // True while a mesh with this address and stamp exists: lets a holder of
  // a remembered, non-owned mesh pointer check that it was not deleted.
  static bool isAlive(const WingedEdgeMesh *mesh, int stamp);

  // Advances whenever the mesh's own operations change existing records
  // (the stamp names the mesh, the revision its state); caches of arrays
  // derived from the records key on both. Code that edits records directly
  // calls markModified() afterwards.
  unsigned getRevision() const { return revision; }
  void markModified() { ++revision; }

private:
  int curvatureMode = DEFAULT_CURVATURE_MODE;
  double curvatureThreshold = 0.01;
  int stamp;
  unsigned revision = 0;
};

// ---------------------------------------------------------------------------

template <class Fn>
bool WEVertex::walkAround(const WEEdge *start, Fn fn, bool clockwise) const
{
  const WEEdge *e = start;
  for (size_t step = 0; step < edges.size(); ++step) {
    e = e->nextAround(this, clockwise);
    if (!e)
      return false;
    if (e == start)
      return true;
    if (!fn(const_cast<WEEdge *>(e)))
      return false;
  }
  return false;
}

// Inline: subdivision steps call it once per new vertex.
inline SbVec3f WingedEdgeObject::meanFaceNormal(const WEVertex &v)
{
  SbVec3f sum(0, 0, 0);
  int count = 0;
  for (const WEEdge *e : v.edges) {
    if (e->face1) {
      sum += e->face1->normal;
      ++count;
    }
    if (e->face2) {
      sum += e->face2->normal;
      ++count;
    }
  }
  return count ? sum / float(count) : SbVec3f(0, 0, 0);
}

template <class Fn>
bool WEFace::walk(Fn fn) const
{
  if (edges.empty())
    return false;
  const WEEdge *first = edges[0];
  const WEEdge *e = first;
  for (size_t step = 0; step < edges.size(); ++step) {
    fn(const_cast<WEEdge *>(e), e->walkCorner(this));
    e = e->walkNext(this);
    if (!e)
      return false;
    if (e == first)
      return true;
  }
  return false;
}

#endif // LUMIVAR_MESH_WINGEDEDGEMESH_H
