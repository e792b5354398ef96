/*
 * Builds a half-edge triangle model from a winged-edge mesh and walks its vertex fans. build()
 * sizes the stores, adds each object's vertices, fan-triangulates each face through addTriangle
 * and addHalfEdge, and then calls linkTwins. linkTwins renumbers the vertices and indexes the
 * outgoing half-edges in an OutgoingTable. It uses that table to set twins, fan links, border
 * half-edges and vertex edges, then computes normals. Records come from shared static pools into
 * this model's arenas, and clear() returns them. RingWalk stops on revisits so that broken fans
 * cannot loop.
 */
#include <Lumivar/hq/SbHeModelHQ.h>

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/HqServices.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <cmath>
#include <cstdint>

// These pool references are static, so every model draws from the same pools; the arenas below
// hold one model's share.
Pool &SbHeModelHQ::hePool = hqpool::heModelHalfEdges;
Pool &SbHeModelHQ::vtxPool = hqpool::heModelVertices;
Pool &SbHeModelHQ::triPool = hqpool::heModelTriangles;

namespace {

// Unit vector, or (0,0,0) for a zero or non-finite vector (SbVec3f's own
// normalize warns on zero length).
SbVec3f unit(const SbVec3f &v)
{
  // The negated comparison also catches a NaN length, and isfinite catches an infinite one.
  const float length = v.length();
  if (!(length > 0.0f) || !std::isfinite(length))
    return SbVec3f(0, 0, 0);
  return v / length;
}

} // namespace

// ---------------------------------------------------------------------------
// Records

SbHeModelHQ::Vertex *SbHeModelHQ::HalfEdge::origin() const
{
  // In a triangle cycle origin -> target -> third -> origin, two steps of next reach the half-edge
  // ending at this origin; a border half-edge has no next, so its twin's target is used.
  if (next && next->next)
    return next->next->vertex;
  return twin ? twin->vertex : nullptr;
}

int SbHeModelHQ::Vertex::ringLength() const
{
  int length = 0;
  for (RingWalk walk(*this); walk.current(); walk.advance())
    ++length;
  return length;
}

void SbHeModelHQ::Triangle::barycentric(const SbVec3f &point, float &u, float &v) const
{
  // Solves point - c0 = u e1 + v e2 + t normal by Cramer's rule. For c0 = (0,0,0), c1 = (1,0,0),
  // c2 = (0,1,0), normal (0,0,1) and point (0.25,0.5,7): q = (-1,0,0) and d = -1, so u = 0.25 and
  // v = 0.5, and the height 7 drops out.
  const SbVec3f c0 = corners[0]->position;
  const SbVec3f e1 = corners[1]->position - c0;
  const SbVec3f e2 = corners[2]->position - c0;
  const SbVec3f q = normal.cross(e2);
  const float d = e1.dot(q);
  const SbVec3f r = point - c0;
  // d is 0 when the normal is zero, which is what computeNormals gives a zero-area triangle.
  if (d != 0.0f && std::isfinite(d)) {
    u = r.dot(q) / d;
    v = normal.dot(r.cross(e1)) / d;
    if (std::isfinite(u) && std::isfinite(v))
      return;
  }
  // No area (or no usable normal): the centre is the only sound answer.
  u = v = 1.0f / 3.0f;
}

// A vertex without an edge starts with a null current, so the walk visits nothing.
SbHeModelHQ::RingWalk::RingWalk(const Vertex &vertex) : start_(vertex.edge), current_(vertex.edge)
{
}

bool SbHeModelHQ::RingWalk::seen(const HalfEdge *h) const
{
  // Once count_ passes INLINE, only the first INLINE visits are in the buffer and the rest are in
  // spill_.
  const int inlineCount = count_ < INLINE ? count_ : INLINE;
  for (int i = 0; i < inlineCount; ++i)
    if (inline_[i] == h)
      return true;
  for (const HalfEdge *s : spill_)
    if (s == h)
      return true;
  return false;
}

void SbHeModelHQ::RingWalk::advance()
{
  if (!current_)
    return;
  HalfEdge *next = current_->nextAround;
  // The start half-edge is never stored, so the return to it is checked here, before seen(), and
  // marks the ring closed.
  if (next == start_) {
    closed_ = true;
    current_ = nullptr;
    return;
  }
  if (!next || seen(next)) {
    current_ = nullptr;
    return;
  }
  // The inline buffer fills first; only fans longer than INLINE touch the heap.
  if (count_ < INLINE)
    inline_[count_] = next;
  else
    spill_.push_back(next);
  ++count_;
  current_ = next;
}

// ---------------------------------------------------------------------------
// Model

SbHeModelHQ::SbHeModelHQ()
{
  nextStampHQ(stamp);
}

SbHeModelHQ::~SbHeModelHQ()
{
  clear();
}

void SbHeModelHQ::clear()
{
  // An empty, unlinked model returns early and keeps its stamp.
  if (triangles.empty() && vertices.empty() && halfEdges.empty() && !linked)
    return;
  // The pointer vectors are cleared after the records go back to the pools.
  hePool.releaseAll(halfEdgeStore_);
  vtxPool.releaseAll(vertexStore_);
  triPool.releaseAll(triangleStore_);
  halfEdges.clear();
  vertices.clear();
  triangles.clear();
  linked = false;
  // A maxVertexId of -1 also makes the next addVertex restart the bounding box.
  maxVertexId = -1;
  maxTriangleId = -1;
  nextStampHQ(stamp);
}

SbHeModelHQ::Vertex *SbHeModelHQ::addVertex(const SbVec3f &position, int id)
{
  Vertex *vertex = vtxPool.allocateFrom(vertexStore_);
  vertex->id = id;
  vertex->position = position;
  // maxVertexId < 0 stands for "no vertex yet", so the first position becomes both corners of the
  // box.
  if (maxVertexId < 0) {
    bboxMin = bboxMax = position;
  } else {
    for (int k = 0; k < 3; ++k) {
      if (position[k] < bboxMin[k])
        bboxMin[k] = position[k];
      if (position[k] > bboxMax[k])
        bboxMax[k] = position[k];
    }
  }
  vertices.push_back(vertex);
  // This is the id just added; build hands out increasing ids, so there it is also the largest.
  maxVertexId = id;
  return vertex;
}

SbHeModelHQ::Triangle *SbHeModelHQ::addTriangle(int i0, int i1, int i2, int id)
{
  const int n = int(vertices.size());
  // Corners are checked as positions in `vertices`, not as ids.
  if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n)
    return nullptr;
  Triangle *triangle = triPool.allocateFrom(triangleStore_);
  triangle->id = id;
  triangle->corners[0] = vertices[i0];
  triangle->corners[1] = vertices[i1];
  triangle->corners[2] = vertices[i2];
  triangles.push_back(triangle);
  // Each half-edge leaves corner k for corner k+1; linkTwins may later replace the origin's edge
  // picked here.
  HalfEdge *h0 = addHalfEdge(triangle->corners[0], triangle->corners[1], triangle);
  HalfEdge *h1 = addHalfEdge(triangle->corners[1], triangle->corners[2], triangle);
  HalfEdge *h2 = addHalfEdge(triangle->corners[2], triangle->corners[0], triangle);
  // The cycle is linked here, not through the index, so that every triangle
  // keeps its own half-edges even where a later triangle runs the same
  // directed edge (non-manifold or inconsistently oriented input).
  h0->next = h1;
  h1->next = h2;
  h2->next = h0;
  triangle->edge = h0;
  maxTriangleId = id;
  return triangle;
}

SbHeModelHQ::HalfEdge *SbHeModelHQ::addHalfEdge(Vertex *origin, Vertex *target,
                                                 Triangle *triangle)
{
  HalfEdge *h = hePool.allocateFrom(halfEdgeStore_);
  h->vertex = target;
  h->triangle = triangle;
  halfEdges.push_back(h);
  if (!origin->edge)
    origin->edge = h;
  return h;
}

namespace {

// The outgoing triangle half-edges of every vertex, by target id: a
// compressed table (one run per origin) instead of a hash map, small and
// read in nearly the order it was written.
class OutgoingTable {
public:
  // Counting sort: first count half-edges per origin id into start_[id + 1], then make prefix
  // sums. For one triangle over ids 0, 1, 2 this gives start_ = [0,1,2,3], and origin id's run is
  // entries_[start_[id] .. start_[id+1]).
  explicit OutgoingTable(const std::vector<SbHeModelHQ::Triangle *> &triangles, size_t vertexCount)
      : start_(vertexCount + 1, 0)
  {
    for (const SbHeModelHQ::Triangle *t : triangles)
      for (const SbHeModelHQ::Vertex *c : t->corners)
        ++start_[size_t(c->id) + 1];
    for (size_t i = 1; i < start_.size(); ++i)
      start_[i] += start_[i - 1];
    entries_.resize(start_.back());
    // fill holds one write cursor per origin, starting at each run's start.
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (SbHeModelHQ::Triangle *t : triangles) {
      SbHeModelHQ::HalfEdge *h = t->edge;
      // Half-edge k of the cycle leaves corners[k], so its entry goes into that corner's run,
      // keyed by the half-edge's target.
      for (int k = 0; k < 3; ++k, h = h->next)
        entries_[fill[size_t(t->corners[k]->id)]++] = {h->vertex->id, h};
    }
  }

  // The last-created half-edge origin -> target, or null.
  SbHeModelHQ::HalfEdge *find(int origin, int target) const
  {
    // Scanning a run backwards returns the entry written last, which is the later triangle in list
    // order.
    for (uint32_t i = start_[size_t(origin) + 1]; i > start_[size_t(origin)]; --i)
      if (entries_[i - 1].target == target)
        return entries_[i - 1].halfEdge;
    return nullptr;
  }

private:
  struct Entry {
    int target;
    SbHeModelHQ::HalfEdge *halfEdge;
  };
  std::vector<uint32_t> start_;
  std::vector<Entry> entries_;
};

} // namespace

void SbHeModelHQ::linkTwins()
{
  // Vertex ids index `vertices` (addVertex gives consecutive ids).
  for (size_t i = 0; i < vertices.size(); ++i)
    vertices[i]->id = int(i);
  // The table is built once, before any border half-edges exist, so it holds only triangle
  // half-edges.
  const OutgoingTable outgoing(triangles, vertices.size());
  // From the last triangle down, so that the lowest-id triangle's choice of
  // a vertex's `edge` is the one that stays.
  for (auto it = triangles.rbegin(); it != triangles.rend(); ++it) {
    Triangle *t = *it;
    Vertex *const *c = t->corners;
    // a[k] runs c[k] -> c[k+1], and b[k] runs c[k+1] -> c[k], the twin candidate from a
    // neighbouring triangle.
    HalfEdge *a[3] = {t->edge, t->edge->next, t->edge->next->next};
    HalfEdge *b[3] = {outgoing.find(c[1]->id, c[0]->id), outgoing.find(c[2]->id, c[1]->id),
                      outgoing.find(c[0]->id, c[2]->id)};
    for (int k = 0; k < 3; ++k) {
      // p is the corner before k. a[p] runs c[p] -> c[k], and b[p] runs c[k] -> c[p], the
      // half-edge that follows a[k] around c[k]. For k = 0: p = 2, a[2] is c2 -> c0 and b[2] is c0
      // -> c2.
      const int p = (k + 2) % 3;
      // A half-edge whose edge no triangle runs the other way starts the
      // vertex's fan, so that nextAround reaches the border last.
      if (!b[k])
        c[k]->edge = a[k];
      if (!b[p]) {
        // The new border half-edge gets no next and no nextAround, so the fan of c[k] ends on it.
        HalfEdge *border = addHalfEdge(c[k], c[p], nullptr);
        border->twin = a[p];
        a[p]->twin = border;
        a[k]->nextAround = border;
      } else {
        a[k]->nextAround = b[p];
      }
      // A border twin made earlier in this loop is kept; only a still-null twin takes b[k], which
      // may itself be null until the next corner's step makes the border half-edge.
      if (!a[k]->twin)
        a[k]->twin = b[k];
    }
  }
  // Normals are computed only after linking, and linked is set last.
  computeNormals();
  linked = true;
}

SbHeModelHQ::HalfEdge *SbHeModelHQ::findHalfEdge(int originId, int targetId) const
{
  if (originId < 0 || size_t(originId) >= vertices.size())
    return nullptr;
  // The search costs one ring walk of the origin, so it is bounded by the fan length.
  for (RingWalk walk(*vertices[size_t(originId)]); walk.current(); walk.advance())
    if (walk.current()->vertex->id == targetId)
      return walk.current();
  return nullptr;
}

void SbHeModelHQ::computeNormals()
{
  // Each triangle adds its unit normal, so large and small triangles count the same; a zero-area
  // triangle adds nothing.
  for (Vertex *v : vertices)
    v->normal.setValue(0, 0, 0);
  for (Triangle *t : triangles) {
    const SbVec3f &p0 = t->corners[0]->position;
    t->normal = unit((t->corners[1]->position - p0).cross(t->corners[2]->position - p0));
    for (Vertex *c : t->corners)
      c->normal += t->normal;
  }
  for (Vertex *v : vertices)
    v->normal = unit(v->normal);
}

void SbHeModelHQ::build(const WingedEdgeMesh &mesh)
{
  clear();
  int nextVertexId = 0;
  int nextTriangleId = 0;
  // Room for everything: triangles per face, half-edges per triangle and
  // border edge.
  size_t vertexCount = 0, triangleCount = 0, borderCount = 0;
  // A face with m edges fans into m - 2 triangles with three half-edges each, and each border edge
  // gets one border half-edge. A quad, for example, gives 2 triangles and 6 half-edges.
  for (const WingedEdgeObject &object : mesh.objects) {
    vertexCount += object.vertices.size();
    for (const WEFace &face : object.faces)
      triangleCount += face.edges.size() > 2 ? face.edges.size() - 2 : 0;
    for (const WEEdge &edge : object.edges)
      borderCount += edge.isBorder();
  }
  vertices.reserve(vertexCount);
  triangles.reserve(triangleCount);
  halfEdges.reserve(3 * triangleCount + borderCount);
  vertexStore_.reserve(vertexCount);
  triangleStore_.reserve(triangleCount);
  halfEdgeStore_.reserve(3 * triangleCount + borderCount);

  // The map is rebuilt for each object, so a face can only name vertices of its own object.
  std::vector<int> modelId; // winged-edge vertex index -> model vertex id
  std::vector<int> walk;
  for (const WingedEdgeObject &object : mesh.objects) {
    int maxIndex = -1;
    for (const WEVertex &v : object.vertices)
      if (v.index > maxIndex)
        maxIndex = v.index;
    // An object whose indices are all negative gets an empty map, and all its faces are skipped.
    modelId.assign(size_t(maxIndex + 1), -1);
    for (const WEVertex &v : object.vertices) {
      addVertex(v.position, nextVertexId);
      // Vertices with a negative index are still added, but no face can reach them.
      if (v.index >= 0)
        modelId[size_t(v.index)] = nextVertexId;
      ++nextVertexId;
    }
    for (const WEFace &face : object.faces) {
      walk.clear();
      bool known = true;
      // The callback runs once per corner; face.walk reports whether the walk closed.
      const bool closed = face.walk([&](WEEdge *, WEVertex *corner) {
        const int index = corner ? corner->index : -1;
        // Indices outside 0..maxIndex, or with no model vertex, mark the face unknown.
        const int id = (index >= 0 && index <= maxIndex) ? modelId[size_t(index)] : -1;
        if (id < 0)
          known = false;
        walk.push_back(id);
      });
      if (!closed || !known)
        continue;
      // Fans from the first corner: a,b,c,d gives (a,b,c) and (a,c,d); a walk of fewer than three
      // corners gives none.
      for (size_t i = 1; i + 1 < walk.size(); ++i)
        addTriangle(walk[0], walk[i], walk[i + 1], nextTriangleId++);
    }
  }
  linkTwins();
}
