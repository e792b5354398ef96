#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshMath.h"

#include <algorithm>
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

namespace {

// Appends a copy of the record with index := count, and remembers its list
// position for constant-time removal.
template <class T>
T *append(lmesh::RecordList<T> &list, const T &record, int &count,
          typename lmesh::RecordList<T>::iterator T::*self)
{
  list.push_back(record);
  T *added = &list.back();
  added->*self = std::prev(list.end());
  added->index = count++;
  return added;
}

} // namespace

WEVertex *WingedEdgeObject::addVertex(const WEVertex &record)
{
  return append(vertices, record, numVertices, &WEVertex::self_);
}

WEEdge *WingedEdgeObject::addEdge(const WEEdge &record)
{
  return append(edges, record, numEdges, &WEEdge::self_);
}

WEFace *WingedEdgeObject::addFace(const WEFace &record)
{
  return append(faces, record, numFaces, &WEFace::self_);
}

void WingedEdgeObject::removeVertex(WEVertex *v)
{
  vertices.erase(v->self_);
}

void WingedEdgeObject::removeEdge(WEEdge *e)
{
  edges.erase(e->self_);
}

void WingedEdgeObject::removeFace(WEFace *f)
{
  faces.erase(f->self_);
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
  for (WEFace &f : faces) {
    const WEVertex *last[3] = {nullptr, nullptr, nullptr};
    int count = 0;
    f.walk([&](WEEdge *, WEVertex *corner) {
      last[0] = last[1];
      last[1] = last[2];
      last[2] = corner;
      ++count;
    });
    if (count < 3) {
      f.normal.setValue(0, 0, 0);
      continue;
    }
    const SbVec3f &a = last[0]->position, &b = last[1]->position, &c = last[2]->position;
    f.normal = lmesh::triangleNormal(b, c, a);
  }
}

SbVec3f WingedEdgeObject::meanFaceNormal(const WEVertex &v)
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

// Index-addressed translation table from source records to their copies.
template <class T>
class CopyTable {
public:
  template <class List>
  explicit CopyTable(const List &source)
  {
    int largest = -1;
    for (const auto &record : source)
      largest = std::max(largest, record.index);
    table_.assign(size_t(largest + 1), nullptr);
  }
  void set(int index, T *copy)
  {
    if (index >= 0 && size_t(index) < table_.size())
      table_[size_t(index)] = copy;
  }
  template <class S>
  T *operator()(const S *record) const
  {
    if (!record || record->index < 0 || size_t(record->index) >= table_.size())
      return nullptr;
    return table_[size_t(record->index)];
  }

private:
  std::vector<T *> table_;
};

} // namespace

WingedEdgeMesh::WingedEdgeMesh() : stamp(meshCounter++)
{
  liveMeshes()[this] = stamp;
}

WingedEdgeMesh::~WingedEdgeMesh()
{
  clear();
  lmesh::tidyNodes();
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

    CopyTable<WEVertex> vertexOf(src.vertices);
    CopyTable<WEFace> faceOf(src.faces);
    CopyTable<WEEdge> edgeOf(src.edges);
    for (const WEVertex &v : src.vertices) {
      WEVertex *copy = dst.addVertex();
      copy->index = v.index;
      copy->objectId = v.objectId;
      copy->position = v.position;
      copy->normal = v.normal;
      copy->flags = v.flags;
      vertexOf.set(v.index, copy);
    }
    for (const WEFace &f : src.faces) {
      WEFace *copy = dst.addFace();
      copy->index = f.index;
      copy->objectId = f.objectId;
      copy->normal = f.normal;
      copy->flags = f.flags;
      faceOf.set(f.index, copy);
    }
    std::vector<WEEdge *> edgeCopies;
    edgeCopies.reserve(src.edges.size());
    for (const WEEdge &e : src.edges) {
      WEEdge *copy = dst.addEdge();
      copy->index = e.index;
      copy->objectId = e.objectId;
      copy->flags = e.flags;
      edgeOf.set(e.index, copy);
      edgeCopies.push_back(copy);
    }
    auto copy = edgeCopies.begin();
    for (const WEEdge &e : src.edges) {
      WEEdge &c = **copy++;
      c.vertex1 = vertexOf(e.vertex1);
      c.vertex2 = vertexOf(e.vertex2);
      c.face1 = faceOf(e.face1);
      c.face2 = faceOf(e.face2);
      c.prevFace1 = edgeOf(e.prevFace1);
      c.nextFace1 = edgeOf(e.nextFace1);
      c.prevFace2 = edgeOf(e.prevFace2);
      c.nextFace2 = edgeOf(e.nextFace2);
    }
    auto translateEdges = [&](const std::vector<WEEdge *> &from, std::vector<WEEdge *> &to) {
      to.reserve(from.size());
      for (const WEEdge *e : from)
        to.push_back(edgeOf(e));
    };
    auto v = dst.vertices.begin();
    for (const WEVertex &s : src.vertices)
      translateEdges(s.edges, (v++)->edges);
    auto f = dst.faces.begin();
    for (const WEFace &s : src.faces)
      translateEdges(s.edges, (f++)->edges);
    // addX counted while copying; the copy keeps the source's counts.
    dst.numVertices = src.numVertices;
    dst.numEdges = src.numEdges;
    dst.numFaces = src.numFaces;
  }
}

void WingedEdgeMesh::rebuild()
{
  WingedEdgeMesh temporary;
  temporary = *this;
  clear();
  copyObjects(temporary);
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
