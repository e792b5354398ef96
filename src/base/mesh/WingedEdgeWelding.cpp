// Operations that join or cut existing winged-edge objects: merging all
// objects into one, welding close vertices, fan triangulation.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"
#include "MeshMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

void WingedEdgeMesh::mergeObjects()
{
  markModified();
  if (objects.empty())
    return;
  WingedEdgeObject &first = objects.front();
  first.renumber();
  int numVertices = first.numVertices, numEdges = first.numEdges, numFaces = first.numFaces;
  while (objects.size() > 1) {
    WingedEdgeObject &other = *std::next(objects.begin());
    for (WEVertex &v : other.vertices)
      v.index = numVertices++;
    for (WEFace &f : other.faces)
      f.index = numFaces++;
    for (WEEdge &e : other.edges)
      e.index = numEdges++;
    // Splicing keeps the records (and their list positions) where they are.
    first.vertices.splice(first.vertices.end(), other.vertices);
    first.faces.splice(first.faces.end(), other.faces);
    first.edges.splice(first.edges.end(), other.edges);
    objects.erase(std::next(objects.begin()));
  }
  first.numVertices = numVertices;
  first.numEdges = numEdges;
  first.numFaces = numFaces;
  first.setObjectId();
}

namespace {

bool isFinite(const SbVec3f &p)
{
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// Uniform grid over the bounding box of the finite positions with cells at
// least d wide, so that two vertices within d of each other lie in
// neighbouring cells. Cell counts per axis are capped so that the 64-bit key
// cannot overflow. Non-finite positions have no cell.
class WeldGrid {
public:
  WeldGrid(const lmesh::RecordList<WEVertex> &vertices, double d)
  {
    SbVec3f lo(0, 0, 0), hi(0, 0, 0);
    bool first = true;
    for (const WEVertex &v : vertices) {
      if (!isFinite(v.position))
        continue;
      for (int a = 0; a < 3; ++a) {
        lo[a] = first ? v.position[a] : std::min(lo[a], v.position[a]);
        hi[a] = first ? v.position[a] : std::max(hi[a], v.position[a]);
      }
      first = false;
    }
    const int64_t kMaxCells = int64_t(1) << 20;
    for (int a = 0; a < 3; ++a) {
      min_[a] = lo[a];
      const double extent = double(hi[a]) - double(lo[a]);
      int64_t n = 1;
      if (extent > 0) {
        const double cells = d > 0 ? std::floor(extent / d) : double(kMaxCells);
        n = cells < 1 ? 1 : cells >= double(kMaxCells) ? kMaxCells : int64_t(cells);
      }
      count_[a] = n;
      size_[a] = extent > 0 ? extent / double(n) : 0.0;
    }
  }

  // Cell coordinate of p along each axis.
  void cell(const SbVec3f &p, int64_t c[3]) const
  {
    for (int a = 0; a < 3; ++a) {
      c[a] = 0;
      if (size_[a] > 0)
        c[a] = std::min(count_[a] - 1,
                        std::max<int64_t>(0, int64_t((double(p[a]) - min_[a]) / size_[a])));
    }
  }

  bool inside(const int64_t c[3]) const
  {
    for (int a = 0; a < 3; ++a)
      if (c[a] < 0 || c[a] >= count_[a])
        return false;
    return true;
  }

  uint64_t key(const int64_t c[3]) const
  {
    return uint64_t((c[0] * count_[1] + c[1]) * count_[2] + c[2]);
  }

private:
  double min_[3];
  double size_[3];
  int64_t count_[3];
};

// The 27 neighbouring cell offsets: the cell itself first, then the layers
// dk = -1, 0, +1, each with dj and di running -1, 0, +1.
struct NeighbourOffsets {
  int d[27][3];
  NeighbourOffsets()
  {
    int n = 0;
    d[n][0] = d[n][1] = d[n][2] = 0;
    for (int dk = -1; dk <= 1; ++dk)
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di)
          if (di || dj || dk) {
            ++n;
            d[n][0] = di;
            d[n][1] = dj;
            d[n][2] = dk;
          }
  }
};

// True when v has an edge to the vertex that now carries `index`: joining
// them would collapse that edge.
bool hasEdgeTo(const WEVertex &v, int index)
{
  for (const WEEdge *e : v.edges)
    if (e->otherVertex(&v)->index == index)
      return true;
  return false;
}

} // namespace

void WingedEdgeObject::weldVertices(double distance)
{
  if (vertices.empty())
    return;
  renumberVertices();
  const WeldGrid grid(vertices, distance);
  const NeighbourOffsets offsets;
  // Every cell keeps all the unwelded vertices that fall into it.
  std::unordered_map<uint64_t, std::vector<WEVertex *>> cells;
  cells.reserve(vertices.size());

  for (WEVertex &v : vertices) {
    // A position that earlier steps pushed beyond the float range (or NaN)
    // has no place in the grid and is welded to nothing.
    if (!isFinite(v.position))
      continue;
    int64_t c[3];
    grid.cell(v.position, c);
    WEVertex *target = nullptr;
    for (int n = 0; n < 27 && !target; ++n) {
      const int64_t nc[3] = {c[0] + offsets.d[n][0], c[1] + offsets.d[n][1],
                             c[2] + offsets.d[n][2]};
      if (!grid.inside(nc))
        continue;
      const auto found = cells.find(grid.key(nc));
      if (found == cells.end())
        continue;
      for (WEVertex *q : found->second) {
        if ((q->position - v.position).length() <= distance && !hasEdgeTo(v, q->index)) {
          target = q;
          break;
        }
      }
    }
    if (target)
      v.index = target->index;
    else
      cells[grid.key(c)].push_back(&v);
  }

  mergeDuplicateVertices();
  linkEdges();
  renumber();
  updateCounts();
}

namespace {

using lmesh::EdgeSide;

// Makes the three edge sides the walk of triangle f, in this order.
void setTriangle(WEFace *f, EdgeSide a, EdgeSide b, EdgeSide c)
{
  lmesh::setTriangleWalk(f, a, b, c);
  const SbVec3f &p0 = a.corner()->position, &p1 = b.corner()->position, &p2 = c.corner()->position;
  f->normal = lmesh::triangleNormal(p0, p1, p2);
}

// The first k such that the walk meets the corner of side k - 1 (the one
// before side k, cyclically) exactly once; walk.size() when every corner
// comes twice or more.
size_t firstSingleCorner(const std::vector<EdgeSide> &walk)
{
  const size_t n = walk.size();
  std::vector<const WEVertex *> sorted;
  sorted.reserve(n);
  for (const EdgeSide &side : walk)
    sorted.push_back(side.corner());
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
    return 0;
  for (size_t k = 0; k < n; ++k) {
    const WEVertex *corner = walk[(k + n - 1) % n].corner();
    const auto range = std::equal_range(sorted.begin(), sorted.end(), corner);
    if (range.second - range.first == 1)
      return k;
  }
  return n;
}

} // namespace

void WingedEdgeObject::triangulateFaces()
{
  const size_t initialFaces = faces.size();
  auto it = faces.begin();
  WEEdge edgeRecord;
  edgeRecord.objectId = objectId;
  std::vector<EdgeSide> diagonal;
  for (size_t i = 0; i < initialFaces; ++i) {
    WEFace &face = *it++;
    const size_t n = face.edges.size();
    if (n <= 3)
      continue;
    // The walk: edge i has corner w[i] and runs from w[i - 1] to w[i].
    std::vector<EdgeSide> walk;
    walk.reserve(n);
    bool spur = false;
    const bool closed = face.walk([&](WEEdge *e, WEVertex *) {
      spur = spur || e->face1 == e->face2;
      walk.push_back({e, e->face1 == &face ? 1 : 2});
    });
    if (!closed || spur || walk.size() != n)
      continue;
    WEVertex *fan = walk[0].edge->otherVertex(walk[0].corner());
    if (fan != walk[n - 1].corner())
      continue;
    // A merged face may pass a vertex twice; a fan from there would make a
    // diagonal from the vertex to itself. The fan starts at the first corner
    // (from the usual one on) that the walk meets once; without one the face
    // stays as it is.
    const size_t start = firstSingleCorner(walk);
    if (start == n)
      continue;
    if (start != 0) {
      std::rotate(walk.begin(), walk.begin() + long(start), walk.end());
      fan = walk[n - 1].corner();
    }

    diagonal.resize(n);
    lmesh::fanWalk(*this, &face, walk.data(), n, fan, edgeRecord, diagonal.data(),
                   [this] { return addFace(); }, setTriangle);
  }
  setObjectId();
}
