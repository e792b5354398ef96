#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"
#include "MeshMath.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

// ---------------------------------------------------------------------------
// Records

void WEEdge::flip()
{
  std::swap(vertex1, vertex2);
  std::swap(prevFace1, nextFace1);
  std::swap(prevFace2, nextFace2);
}

WEVertex *WEEdge::otherVertex(int vertexIndex) const
{
  return vertex1->index == vertexIndex ? vertex2 : vertex1;
}

// On side 1 the walk corner is vertex1, so the next wing shares vertex1 and
// the previous one vertex2; side 2 is the mirror image.
WEEdge *&WEEdge::wing(int side, const WEVertex *v)
{
  if (side == 1)
    return v == vertex1 ? nextFace1 : prevFace1;
  return v == vertex2 ? nextFace2 : prevFace2;
}

WEEdge *WEEdge::wing(int side, const WEVertex *v) const
{
  return const_cast<WEEdge *>(this)->wing(side, v);
}

WEEdge *WEEdge::nextAround(const WEVertex *v, bool clockwise, WEFace **crossed) const
{
  const int side = ((v == vertex1) == clockwise) ? 1 : 2;
  if (crossed)
    *crossed = side == 1 ? face1 : face2;
  return wing(side, v);
}

std::vector<WEVertex *> WEFace::corners() const
{
  std::vector<WEVertex *> result;
  result.reserve(edges.size());
  if (!walk([&](WEEdge *, WEVertex *corner) { result.push_back(corner); }))
    result.clear();
  return result;
}

// ---------------------------------------------------------------------------
// Object: records, numbering, normals, flags

void WingedEdgeObject::removeVertex(WEVertex *v)
{
  vertices.erase(v);
}

void WingedEdgeObject::removeEdge(WEEdge *e)
{
  edges.erase(e);
}

void WingedEdgeObject::removeFace(WEFace *f)
{
  faces.erase(f);
}

void WingedEdgeObject::renumber()
{
  renumberVertices();
  renumberEdges();
  renumberFaces();
}

namespace {

// index := list position, count := list length.
template <class List>
void renumberList(List &list, int &count)
{
  int i = 0;
  for (auto &record : list)
    record.index = i++;
  count = i;
}

} // namespace

void WingedEdgeObject::renumberVertices()
{
  renumberList(vertices, numVertices);
}

void WingedEdgeObject::renumberEdges()
{
  renumberList(edges, numEdges);
}

void WingedEdgeObject::renumberFaces()
{
  renumberList(faces, numFaces);
}

void WingedEdgeObject::computeFaceNormals()
{
  for (WEFace &f : faces)
    lmesh::walkNormal(f);
}

void WingedEdgeObject::computeVertexNormals()
{
  for (WEVertex &v : vertices)
    v.normal = meanFaceNormal(v);
}

void WingedEdgeObject::fillMissingVertexNormals()
{
  for (WEVertex &v : vertices)
    if (v.normal == SbVec3f(0, 0, 0))
      v.normal = meanFaceNormal(v);
}

void WingedEdgeObject::setObjectId()
{
  for (WEVertex &v : vertices)
    v.objectId = objectId;
  for (WEEdge &e : edges)
    e.objectId = objectId;
  for (WEFace &f : faces)
    f.objectId = objectId;
}

void WingedEdgeObject::clearFlags()
{
  clearVertexFlags();
  clearEdgeFlags();
  clearFaceFlags();
}

void WingedEdgeObject::clearVertexFlags()
{
  clearVertexFlagBits(~0);
}

void WingedEdgeObject::clearEdgeFlags()
{
  clearEdgeFlagBits(~0);
}

void WingedEdgeObject::clearFaceFlags()
{
  for (WEFace &f : faces)
    f.flags = 0;
}

void WingedEdgeObject::clearVertexFlagBits(int bits)
{
  for (WEVertex &v : vertices)
    v.flags &= ~bits;
}

void WingedEdgeObject::clearEdgeFlagBits(int bits)
{
  for (WEEdge &e : edges)
    e.flags &= ~bits;
}

// ---------------------------------------------------------------------------
// Mesh: identity and the registry of live meshes

namespace {

int meshCounter = 0;

// Never freed: meshes may be destroyed during static destruction.
std::unordered_map<const WingedEdgeMesh *, int> &liveMeshes()
{
  static auto *registry = new std::unordered_map<const WingedEdgeMesh *, int>;
  return *registry;
}

} // namespace

// ---------------------------------------------------------------------------
// Moving records: copies and compaction

namespace {

// Where the records of one store went (copies, or new places after
// compaction), addressed by slot number. Links to records that are not live
// records of the store become null.
template <class T>
class Relocation {
public:
  explicit Relocation(const lmesh::RecordStore<T> &store)
      : store_(store), bases_(store.slotBases()), table_(store.slotCount(), nullptr)
  {
  }
  void set(std::size_t slot, T *to) { table_[slot] = to; }
  void set(const T *from, T *to) { table_[std::size_t(store_.slotNumber(from, bases_))] = to; }
  T *operator()(const T *from) const
  {
    const std::ptrdiff_t slot = store_.slotNumber(from, bases_);
    return slot < 0 ? nullptr : table_[std::size_t(slot)];
  }

private:
  const lmesh::RecordStore<T> &store_;
  std::vector<std::size_t> bases_;
  std::vector<T *> table_;
};

// Translates the links of the object's records; a null relocation leaves
// links to that kind of record as they are.
void relink(WingedEdgeObject &o, const Relocation<WEVertex> *vertexTo,
            const Relocation<WEEdge> *edgeTo, const Relocation<WEFace> *faceTo)
{
  for (WEEdge &e : o.edges) {
    if (vertexTo) {
      e.vertex1 = (*vertexTo)(e.vertex1);
      e.vertex2 = (*vertexTo)(e.vertex2);
    }
    if (faceTo) {
      e.face1 = (*faceTo)(e.face1);
      e.face2 = (*faceTo)(e.face2);
    }
    if (edgeTo) {
      e.prevFace1 = (*edgeTo)(e.prevFace1);
      e.nextFace1 = (*edgeTo)(e.nextFace1);
      e.prevFace2 = (*edgeTo)(e.prevFace2);
      e.nextFace2 = (*edgeTo)(e.nextFace2);
    }
  }
  if (!edgeTo)
    return;
  for (WEVertex &v : o.vertices)
    for (WEEdge *&e : v.edges)
      e = (*edgeTo)(e);
  for (WEFace &f : o.faces)
    for (WEEdge *&e : f.edges)
      e = (*edgeTo)(e);
}

template <class T>
std::unique_ptr<Relocation<T>> planCompaction(const lmesh::RecordStore<T> &store)
{
  if (!store.hasDead())
    return nullptr;
  auto moves = std::make_unique<Relocation<T>>(store);
  store.planCompaction([&](std::size_t slot, T *to) { moves->set(slot, to); });
  return moves;
}

} // namespace

void WingedEdgeObject::compact()
{
  // Lists that grew while building (twins, merged vertices) and shrank
  // again move back into their records.
  // (Only when some list of that kind is on the heap at all: the pass
  // touches every record.)
  if (WEVertex::EdgeList::listsOnHeap())
    for (WEVertex &v : vertices)
      v.edges.shrink_to_fit();
  if (WEFace::EdgeList::listsOnHeap())
    for (WEFace &f : faces)
      f.edges.shrink_to_fit();
  const auto vertexTo = planCompaction(vertices);
  const auto edgeTo = planCompaction(edges);
  const auto faceTo = planCompaction(faces);
  if (!vertexTo && !edgeTo && !faceTo)
    return;
  // Links first, while every record is still where its links say.
  relink(*this, vertexTo.get(), edgeTo.get(), faceTo.get());
  vertices.compact();
  edges.compact();
  faces.compact();
}

WingedEdgeMesh::WingedEdgeMesh() : stamp(meshCounter++)
{
  liveMeshes()[this] = stamp;
}

WingedEdgeMesh::~WingedEdgeMesh()
{
  clear();
  liveMeshes().erase(this);
}

bool WingedEdgeMesh::isAlive(const WingedEdgeMesh *mesh, int stamp)
{
  const auto found = liveMeshes().find(mesh);
  return found != liveMeshes().end() && found->second == stamp;
}

WingedEdgeMesh &WingedEdgeMesh::operator=(const WingedEdgeMesh &source)
{
  if (this == &source)
    return *this;
  clear();
  copyObjects(source);
  curvatureMode = source.curvatureMode;
  curvatureThreshold = source.curvatureThreshold;
  return *this;
}

void WingedEdgeMesh::copyObjects(const WingedEdgeMesh &source)
{
  markModified();
  for (const WingedEdgeObject &src : source.objects) {
    objects.emplace_back();
    WingedEdgeObject &dst = objects.back();
    dst.objectId = src.objectId;
    // Copy the records as they are, then translate the copied links.
    Relocation<WEVertex> vertexTo(src.vertices);
    Relocation<WEEdge> edgeTo(src.edges);
    Relocation<WEFace> faceTo(src.faces);
    for (const WEVertex &v : src.vertices)
      vertexTo.set(&v, &dst.vertices.push_back(v));
    for (const WEFace &f : src.faces)
      faceTo.set(&f, &dst.faces.push_back(f));
    for (const WEEdge &e : src.edges) {
      WEEdge &copy = dst.edges.push_back(e);
      copy.visitStamp = 0;
      edgeTo.set(&e, &copy);
    }
    relink(dst, &vertexTo, &edgeTo, &faceTo);
    dst.numVertices = src.numVertices;
    dst.numEdges = src.numEdges;
    dst.numFaces = src.numFaces;
  }
}

void WingedEdgeMesh::rebuild()
{
  // Rebuilding used to copy through a temporary mesh, which drew a stamp;
  // drawing one still keeps the stamps of later meshes where they were.
  ++meshCounter;
  for (WingedEdgeObject &o : objects)
    o.compact();
}

void WingedEdgeMesh::clear()
{
  markModified();
  objects.clear();
}

void WingedEdgeMesh::renumber()
{
  for (WingedEdgeObject &o : objects)
    o.renumberVertices();
  for (WingedEdgeObject &o : objects)
    o.renumberEdges();
  for (WingedEdgeObject &o : objects)
    o.renumberFaces();
}

void WingedEdgeMesh::clearFlags()
{
  for (WingedEdgeObject &o : objects)
    o.clearFlags();
}

int WingedEdgeMesh::getNumObjects() const
{
  return int(objects.size());
}

int WingedEdgeMesh::getNumFaces() const
{
  size_t n = 0;
  for (const WingedEdgeObject &o : objects)
    n += o.faces.size();
  return int(n);
}

int WingedEdgeMesh::getNumEdges() const
{
  size_t n = 0;
  for (const WingedEdgeObject &o : objects)
    n += o.edges.size();
  return int(n);
}

int WingedEdgeMesh::getNumVertices() const
{
  size_t n = 0;
  for (const WingedEdgeObject &o : objects)
    n += o.vertices.size();
  return int(n);
}
