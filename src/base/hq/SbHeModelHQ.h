#ifndef LUMIVAR_HQ_SBHEMODELHQ_H
#define LUMIVAR_HQ_SBHEMODELHQ_H

// The HQ pipeline's triangle model: an indexed half-edge structure built
// from a winged-edge mesh by fan-triangulating every face. It gives
// constant-time access to a vertex's fan, to a triangle's neighbours and to
// barycentric coordinates.
//
// Records are counted in the pools hePool, vtxPool and triPool. The model
// owns them all: `vertices`, `triangles` and `halfEdges` (border half-edges
// included). They live in blocks of the model (a few allocations per build
// instead of one per record) and keep their addresses until clear().
//
// After build():
// - each triangle's three half-edges form a `next` cycle c0->c1->c2->c0;
// - every triangle half-edge has a `twin`; where no triangle runs the edge
//   the other way, a border half-edge (null triangle, next, nextAround) is
//   its twin;
// - following `nextAround` from a vertex's `edge` visits its outgoing
//   half-edges counter-clockwise: back to `edge` at an interior vertex, to
//   the outgoing border half-edge (nextAround null) at a border vertex.
//   Non-manifold input may break these chains: walk them with RingWalk,
//   which always ends.

#include <Lumivar/hq/Pool.h>

#include <Inventor/SbLinear.h>

#include <vector>

class WingedEdgeMesh;

class SbHeModelHQ {
public:
  struct Vertex;
  struct Triangle;
  struct HalfEdge;

  struct Vertex {
    int id = 0;                     // index in `vertices`
    SbVec3f position{0, 0, 0};
    SbVec3f normal{0, 0, 0};        // normalized sum of the adjacent triangle normals
    HalfEdge *edge = nullptr;       // one outgoing half-edge; null without triangles

    // Outgoing half-edges met from `edge` along nextAround, `edge` included,
    // until a null link or the return to `edge` (RingWalk's bounds apply);
    // 0 without an edge. The neighbour count of a manifold fan.
    int ringLength() const;
  };

  struct Triangle {
    int id = 0;                     // index in `triangles`
    Vertex *corners[3] = {nullptr, nullptr, nullptr};
    HalfEdge *edge = nullptr;       // c0 -> c1
    SbVec3f normal{0, 0, 0};        // normalized (c1 - c0) x (c2 - c0); 0 for zero area

    // Coordinates of point projected along the normal onto the triangle's
    // plane: the projection is c0 + u (c1 - c0) + v (c2 - c0), weights
    // 1 - u - v, u, v. A triangle without area gives u = v = 1/3.
    void barycentric(const SbVec3f &point, float &u, float &v) const;
  };

  struct HalfEdge {
    Vertex *vertex = nullptr;       // target
    HalfEdge *nextAround = nullptr; // next outgoing half-edge of the origin; null on borders
    HalfEdge *next = nullptr;       // next half-edge of the triangle; null on borders
    HalfEdge *twin = nullptr;       // the same edge the other way
    Triangle *triangle = nullptr;   // null on border half-edges

    // The vertex this half-edge leaves from (null when its links are
    // missing, which only broken input causes).
    Vertex *origin() const;
  };

  // Walks the outgoing half-edges of a vertex: `edge` first, then along
  // nextAround. Ends at a null link, on return to `edge` (closed() is then
  // true), or at any other half-edge met before, so non-manifold fans
  // cannot loop. Every ring walk of the HQ pipeline uses it.
  //   for (SbHeModelHQ::RingWalk w(vertex); w.current(); w.advance()) ...
  class RingWalk {
  public:
    explicit RingWalk(const Vertex &vertex);
    HalfEdge *current() const { return current_; }
    void advance();
    // True once the walk came back to the start.
    bool closed() const { return closed_; }

  private:
    bool seen(const HalfEdge *h) const;

    HalfEdge *start_;
    HalfEdge *current_;
    bool closed_ = false;
    // Half-edges visited after the start, to catch revisits; small inline
    // buffer, spilled to the heap on huge fans.
    enum { INLINE = 24 };
    const HalfEdge *inline_[INLINE];
    int count_ = 0;
    std::vector<const HalfEdge *> spill_;
  };

  static Pool &hePool;
  static Pool &vtxPool;
  static Pool &triPool;

  std::vector<Triangle *> triangles;
  std::vector<Vertex *> vertices;
  std::vector<HalfEdge *> halfEdges; // owns every half-edge
  bool linked = false;
  int maxVertexId = -1;
  int maxTriangleId = -1;
  int stamp = 0;
  SbVec3f bboxMin{0, 0, 0};
  SbVec3f bboxMax{0, 0, 0};

  // An empty model with a fresh stamp.
  SbHeModelHQ();
  ~SbHeModelHQ();
  SbHeModelHQ(const SbHeModelHQ &) = delete;
  SbHeModelHQ &operator=(const SbHeModelHQ &) = delete;

  // Replaces the contents by the fan triangulation of every face of the
  // mesh (objects, vertices and faces in list order; ids run on across
  // objects), then links twins and computes normals. Faces whose walk does
  // not close or that name a vertex not in their object are skipped.
  void build(const WingedEdgeMesh &mesh);
  // Frees every record; a model that held anything (or was linked) gets a
  // new stamp.
  void clear();

  // Low-level building, used by build(): append records, then linkTwins().
  Vertex *addVertex(const SbVec3f &position, int id);
  // Corners are indices into `vertices`; creates the half-edges c0->c1,
  // c1->c2, c2->c0 as a `next` cycle. Returns null for a bad index.
  Triangle *addTriangle(int i0, int i1, int i2, int id);
  // A half-edge origin -> target of the triangle (null: border), owned;
  // origin's `edge` when it has none yet.
  HalfEdge *addHalfEdge(Vertex *origin, Vertex *target, Triangle *triangle);
  // Twins, fans (nextAround), border half-edges and vertex edges; then
  // computeNormals() and linked := true. Twins are found through a
  // per-vertex table of the outgoing triangle half-edges keyed by target
  // id; where two triangles run the same directed edge (non-manifold or
  // inconsistently oriented input) the later-created one is found.
  void linkTwins();
  void computeNormals();

  // The half-edge from vertex originId to vertex targetId met on the
  // origin's ring walk, or null (also before linking).
  HalfEdge *findHalfEdge(int originId, int targetId) const;

private:
  PoolArena<Vertex> vertexStore_;
  PoolArena<Triangle> triangleStore_;
  PoolArena<HalfEdge> halfEdgeStore_;
};

#endif // LUMIVAR_HQ_SBHEMODELHQ_H
