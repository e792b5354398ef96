/*
 * Implements the silhouette set and the sight points. The set is an entry-ordered edge list keyed
 * by edge index through a direct table, with a map for indices outside the table. remove nulls an
 * order entry instead of shifting the list. output walks the order to reset exactly what was
 * entered.
 */
#include <Lumivar/edges/SilhouetteCore.h>

#include <Inventor/SbViewVolume.h>

#include <algorithm>

void SilhouetteSet::resize(const WingedEdgeMesh &mesh)
{
  int faces = 0, vertices = 0;
  size_t edges = 0;
  for (const WingedEdgeObject &object : mesh.objects) {
    faces = std::max(faces, object.numFaces);
    vertices = std::max(vertices, object.numVertices);
    // The edge table covers the larger of the declared edge count and the actual list size, over
    // all objects.
    edges = std::max({edges, size_t(std::max(object.numEdges, 0)), object.edges.size()});
  }
  faceCounts.assign(size_t(faces) + 1, 0);
  vertexCounts.assign(size_t(vertices) + 1, 0);
  // Entries left from another mesh are forgotten, not touched: that mesh
  // may be gone.
  order_.clear();
  overflow_.clear();
  size_ = 0;
  table_.assign(edges + 1, 0);
}

size_t *SilhouetteSet::slot(int index)
{
  if (index >= 0 && size_t(index) < table_.size())
    return &table_[size_t(index)];
  const auto found = overflow_.find(index);
  return found == overflow_.end() ? nullptr : &found->second;
}

size_t *SilhouetteSet::insertSlot(int index)
{
  if (index >= 0 && size_t(index) < table_.size())
    return &table_[size_t(index)];
  return &overflow_[index];
}

bool SilhouetteSet::add(WEEdge *e)
{
  size_t *position = insertSlot(e->index);
  if (*position)
    return false;
  // After the push, the stored position is order_.size(), one above the edge's place in order_.
  // The first edge gets 1, so 0 means absent.
  order_.push_back(e);
  *position = order_.size();
  ++size_;
  return true;
}

bool SilhouetteSet::addCounted(WEEdge *e)
{
  if (!add(e))
    return false;
  count(e, 1);
  return true;
}

bool SilhouetteSet::enter(WEEdge *e, int mark, bool counted)
{
  const bool fresh = counted ? addCounted(e) : add(e);
  // An edge whose index another edge holds (a malformed mesh) stays unmarked.
  if (fresh || contains(e))
    e->flags |= mark;
  return fresh;
}

bool SilhouetteSet::remove(const WEEdge *e)
{
  size_t *position = slot(e->index);
  // Also refused when the slot belongs to a different edge that shares the index.
  if (!position || !*position || order_[*position - 1] != e)
    return false;
  order_[*position - 1] = nullptr;
  *position = 0;
  --size_;
  return true;
}

bool SilhouetteSet::contains(const WEEdge *e) const
{
  size_t position = 0;
  if (e->index >= 0 && size_t(e->index) < table_.size()) {
    position = table_[size_t(e->index)];
  } else {
    const auto found = overflow_.find(e->index);
    position = found == overflow_.end() ? 0 : found->second;
  }
  return position && order_[position - 1] == e;
}

void SilhouetteSet::output(std::vector<WEEdge *> &out)
{
  for (WEEdge *e : order_) {
    if (!e)
      continue;
    out.push_back(e);
    e->flags = 0;
    vertexCount(e->vertex1) = 0;
    vertexCount(e->vertex2) = 0;
    if (e->face1)
      faceCount(e->face1) = 0;
    if (e->face2)
      faceCount(e->face2) = 0;
    // Zeroing each used slot, and clearing overflow_, leaves table_ all 0 for the next object
    // without a full refill.
    if (size_t *position = slot(e->index))
      *position = 0;
  }
  order_.clear();
  overflow_.clear();
  size_ = 0;
}

void SightPoints::update(const SbViewVolume &viewVolume, const SbMatrix &modelMatrix, bool frozen)
{
  // Frozen skips the update only after a first computation, so the points are always set before
  // use.
  if (frozen && computed)
    return;
  const SbMatrix inverse = modelMatrix.inverse();
  inverse.multVecMatrix(viewVolume.getSightPoint(0.0f), point0);
  inverse.multVecMatrix(viewVolume.getSightPoint(1.0f), point1);
  computed = true;
}

SbVec3f SightPoints::direction() const
{
  SbVec3f d = point1 - point0;
  const float length = d.length();
  // For example, point0 (0,0,0) and point1 (0,0,2) give (0,0,1).
  return length > 0.0f ? d / length : SbVec3f(0, 0, 0);
}
