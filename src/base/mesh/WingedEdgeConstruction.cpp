// Building a winged-edge object from indexed triangle strips: triangles with
// shared strip edges, one vertex per coordinate index, pairing and
// orientation of twin edges, hole closing.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshMath.h"

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

void WingedEdgeMesh::addObjectFromStrips(int objectId, const SoMFVec3f &coordinates,
                                         const SoMFInt32 &coordIndex, const SoMFVec3f &normals,
                                         const SoMFInt32 &normalIndex,
                                         const SoMFInt32 &stripLengths)
{
  markModified();
  objects.emplace_back();
  WingedEdgeObject &object = objects.back();
  object.objectId = objectId;

  const int numEntries = coordIndex.getNum();
  const int numCoords = coordinates.getNum();
  const int numNormals = normals.getNum();
  const int numNormalIndices = normalIndex.getNum();
  const int32_t *coordEntries = coordIndex.getValues(0);
  const int32_t *normalEntries = normalIndex.getValues(0);
  const SbVec3f *coordValues = coordinates.getValues(0);
  const SbVec3f *normalValues = normals.getValues(0);
  // Entries come from files: anything out of range is rejected here.
  auto corner = [&](long entry, WECorner &c) {
    if (entry < 0 || entry >= numEntries)
      return false;
    const int ci = coordEntries[entry];
    if (ci < 0 || ci >= numCoords)
      return false;
    c.index = ci;
    c.position = coordValues[ci];
    const int ni = entry < numNormalIndices ? normalEntries[entry] : -1;
    c.normal = (ni >= 0 && ni < numNormals) ? normalValues[ni] : SbVec3f(0, 0, 0);
    return true;
  };

  std::vector<WEVertex *> vertexOf(size_t(std::max(0, numCoords)), nullptr);
  long p = 0;
  for (int s = 0; s < stripLengths.getNum(); ++s) {
    const long n = std::max(0, stripLengths[s]);
    WEFace *last = nullptr;
    bool odd = false;
    for (long j = 2; j < n && p + j < numEntries; ++j, odd = !odd) {
      const long first = odd ? p + j : p + j - 2, step = odd ? -1 : 1;
      WECorner c[3];
      bool valid = true;
      for (int k = 0; k < 3; ++k)
        valid = corner(first + k * step, c[k]) && valid;
      if (!valid || c[0].index == c[1].index || c[1].index == c[2].index ||
          c[0].index == c[2].index) {
        last = nullptr;
        continue;
      }
      // The strip edge shared with the previous triangle sits in slot 0 of
      // an even triangle and in slot 1 of an odd one.
      last = object.addTriangle(c, odd ? 1 : 0, last, vertexOf);
    }
    p += n;
  }

  object.finishStrips();
  object.compact(); // drop the slots of the twin edges merged away
}

WEFace *WingedEdgeObject::addTriangle(const WECorner c[3], int shared, WEFace *last,
                                      std::vector<WEVertex *> &vertexOf)
{
  WEEdge *sharedEdge = nullptr;
  WEVertex *corners[3] = {nullptr, nullptr, nullptr};
  if (last && shared >= 0 && shared < 3 && last->edges.size() == 3) {
    sharedEdge = last->edges[size_t(shared)];
    corners[shared] = sharedEdge->vertex2;
    corners[(shared + 1) % 3] = sharedEdge->vertex1;
  }
  // A corner not taken over from the strip's previous triangle adds its
  // input normal to the vertex of its coordinate, in building order.
  for (int k = 0; k < 3; ++k) {
    if (corners[k])
      continue;
    WEVertex *&v = vertexOf[size_t(c[k].index)];
    if (v) {
      v->normal += c[k].normal;
    } else {
      v = addVertex();
      v->edges.reserve(6); // the usual valence: one allocation at most
      v->objectId = objectId;
      v->position = c[k].position;
      v->normal = c[k].normal;
    }
    corners[k] = v;
  }

  WEFace *face = addFace();
  face->objectId = objectId;
  face->edges.reserve(3);
  WEEdge *e[3];
  for (int k = 0; k < 3; ++k) {
    if (sharedEdge && k == shared) {
      e[k] = sharedEdge;
      continue;
    }
    e[k] = addEdge();
    e[k]->objectId = objectId;
    e[k]->vertex1 = corners[k];
    e[k]->vertex2 = corners[(k + 1) % 3];
    e[k]->face1 = face;
  }
  // Slot k walks to slot k + 2 and comes from slot k + 1 (corners c0, c2, c1).
  for (int k = 0; k < 3; ++k) {
    WEEdge *prev = e[(k + 1) % 3], *next = e[(k + 2) % 3];
    if (e[k] == sharedEdge) {
      sharedEdge->face2 = face;
      sharedEdge->prevFace2 = prev;
      sharedEdge->nextFace2 = next;
    } else {
      e[k]->prevFace1 = prev;
      e[k]->nextFace1 = next;
      e[k]->prevFace2 = next;
      e[k]->nextFace2 = prev;
    }
    face->edges.push_back(e[k]);
  }

  const SbVec3f &p0 = corners[0]->position, &p1 = corners[1]->position, &p2 = corners[2]->position;
  if (p1 == p0 || p2 == p0)
    face->normal.setValue(0, 0, 0);
  else
    face->normal = lmesh::triangleNormal(p0, p2, p1);

  // Each corner lists the edge arriving at it, then the edge leaving it.
  for (int k = 0; k < 3; ++k) {
    for (WEEdge *edge : {e[(k + 2) % 3], e[k]}) {
      if (edge != sharedEdge)
        corners[k]->edges.push_back(edge);
    }
  }
  return face;
}

// After the strips: every record is new, flags and visit stamps are clear,
// vertex, edge and face indices are list positions, objectIds are set.
// Building touches no large scratch arrays: fresh memory costs a page fault
// per page, which is more than the passes over the records.
void WingedEdgeObject::finishStrips()
{
  for (WEVertex &v : vertices)
    v.normal = lmesh::normalized(v.normal);
  linkTwins();
  for (WEFace &f : faces)
    f.flags = 0;
  // Deleted twins go; the rest are renumbered and their holes closed. The
  // hole walk only follows wings, which no longer name deleted edges.
  int i = 0;
  for (auto it = edges.begin(); it != edges.end();) {
    WEEdge &e = *it++;
    if (e.flags & WEEdge::LINKED) {
      removeEdge(&e);
      continue;
    }
    e.flags = 0;
    e.visitStamp = 0;
    e.index = i++;
    if (e.isBorder()) {
      closeHole(&e, e.vertex1);
      closeHole(&e, e.vertex2);
    }
  }
  numEdges = i;
  numVertices = int(vertices.size());
  numFaces = int(faces.size());
  computeVertexNormals();
}

void WingedEdgeObject::mergeDuplicateVertices()
{
  int largest = -1;
  for (const WEVertex &v : vertices)
    largest = std::max(largest, v.index);
  std::vector<WEVertex *> survivor(size_t(largest + 1), nullptr);
  auto survivorOf = [&](WEVertex *v) {
    return v->index >= 0 ? survivor[size_t(v->index)] : v;
  };
  for (WEVertex &v : vertices)
    if (v.index >= 0 && !survivor[size_t(v.index)])
      survivor[size_t(v.index)] = &v;
  for (WEEdge &e : edges) {
    e.vertex1 = survivorOf(e.vertex1);
    e.vertex2 = survivorOf(e.vertex2);
  }
  for (auto it = vertices.begin(); it != vertices.end();) {
    WEVertex &v = *it++;
    WEVertex *keep = survivorOf(&v);
    if (keep == &v)
      continue;
    keep->edges.insert(keep->edges.end(), v.edges.begin(), v.edges.end());
    keep->normal += v.normal;
    removeVertex(&v);
  }
  int i = 0;
  for (WEVertex &v : vertices) {
    v.index = i++;
    v.normal = lmesh::normalized(v.normal);
  }
}

void WingedEdgeObject::linkEdges()
{
  clearVertexFlags();
  clearFaceFlags();
  for (WEEdge &e : edges) {
    e.flags = 0;
    e.visitStamp = 0;
  }
  renumberEdges();
  linkTwins();
  for (auto it = edges.begin(); it != edges.end();) {
    WEEdge &e = *it++;
    if (e.flags & WEEdge::LINKED)
      removeEdge(&e);
  }
  for (WEEdge &e : edges) {
    e.flags = 0;
    e.visitStamp = 0;
  }
  clearFaceFlags();
}

namespace {

bool isSingleFaced(const WEEdge *e)
{
  return !(e->face1 && e->face2);
}

// While the twins are linked, an edge's visit stamp holds its twin.
WEEdge *twinOf(const WEEdge *e)
{
  return reinterpret_cast<WEEdge *>(std::uintptr_t(e->visitStamp));
}

void setTwin(WEEdge *e, WEEdge *twin)
{
  e->visitStamp = std::uint64_t(reinterpret_cast<std::uintptr_t>(twin));
}

// A run of single-faced edges of one vertex towards one neighbour.
struct TwinGroup {
  WEEdge *first;
  WEEdge *second; // null for a group of one
  int count;
  size_t position; // of first in the vertex's edge list
};

// The single-faced edges of v grouped by their other end, in the order the
// other ends first appear in v.edges, into `groups` (cleared first). Small
// edge lists are scanned in place; long ones are sorted in `scratch`.
void twinGroups(const WEVertex &v, std::vector<TwinGroup> &groups,
                std::vector<std::pair<const WEVertex *, size_t>> &scratch)
{
  groups.clear();
  const size_t n = v.edges.size();
  if (n <= 32) {
    // The other end of each single-faced edge, null for the others.
    const WEVertex *other[32];
    for (size_t i = 0; i < n; ++i)
      other[i] = isSingleFaced(v.edges[i]) ? v.edges[i]->otherVertex(&v) : nullptr;
    for (size_t i = 0; i < n; ++i) {
      const WEVertex *x = other[i];
      if (!x || std::find(other, other + i, x) != other + i)
        continue;
      TwinGroup group{v.edges[i], nullptr, 1, i};
      for (size_t j = i + 1; j < n; ++j)
        if (other[j] == x && group.count++ == 1)
          group.second = v.edges[j];
      groups.push_back(group);
    }
    return;
  }
  scratch.clear();
  for (size_t i = 0; i < n; ++i)
    if (isSingleFaced(v.edges[i]))
      scratch.emplace_back(v.edges[i]->otherVertex(&v), i);
  std::sort(scratch.begin(), scratch.end());
  for (size_t i = 0; i < scratch.size();) {
    size_t j = i + 1;
    while (j < scratch.size() && scratch[j].first == scratch[i].first)
      ++j;
    groups.push_back({v.edges[scratch[i].second],
                      j - i > 1 ? v.edges[scratch[i + 1].second] : nullptr, int(j - i),
                      scratch[i].second});
    i = j;
  }
  std::sort(groups.begin(), groups.end(), [](const TwinGroup &a, const TwinGroup &b) {
    return a.position < b.position;
  });
}

} // namespace

// Edge indices are list positions and flags and visit stamps are clear on
// entry. Afterwards the twins merged away carry WEEdge::LINKED (still in the
// list for the caller to remove); the other edges and the faces carry
// VISITED and the edges a stale visit stamp, for the caller to clear.
void WingedEdgeObject::linkTwins()
{
  std::vector<TwinGroup> groups;
  std::vector<std::pair<const WEVertex *, size_t>> scratch;

  // 1. Twins: per vertex, the single-faced edges towards each neighbour.
  // Exactly two make a pair; three or more are not a 2-manifold (reported
  // from both ends).
  for (WEVertex &v : vertices) {
    twinGroups(v, groups, scratch);
    for (const TwinGroup &group : groups) {
      if (group.count > 2) {
        std::printf("Error: This is not a 2-manifold!\n");
      } else if (group.count == 2) {
        setTwin(group.first, group.second);
        setTwin(group.second, group.first);
      }
    }
  }
  std::fflush(stdout);

  // 2. Orientation: flood every part from its first face, the seed turned
  // so that its normal follows the input normals of its corners.
  Orientation flood;
  for (WEFace &f : faces) {
    if (f.flags & WEFace::VISITED || f.edges.empty())
      continue;
    WEEdge *e = f.edges[0];
    const WEVertex *r = e->walkCorner(&f);
    const WEVertex *c = e->otherVertex(r);
    const WEEdge *next = e->walkNext(&f);
    const WEVertex *k = next ? next->walkCorner(&f) : r;
    SbVec3f s(0, 0, 0);
    for (const WEEdge *edge : f.edges)
      s += edge->vertex1->normal + edge->vertex2->normal;
    const SbVec3f g = lmesh::triangleNormal(r->position, c->position, k->position);
    orientFrom(&f, g.dot(s) >= 0.0f, flood);
  }

  // 3. Merge each pair of twins that run opposite ways into one edge, pairs
  // in the order of step 1 (the vertex met first decides). The orientation
  // changed no face links and no edge lists, so the same groups come out;
  // a merged pair has left the groups of its other end.
  std::vector<std::pair<WEEdge *, WEEdge *>> pairs;
  for (WEVertex &v : vertices) {
    twinGroups(v, groups, scratch);
    pairs.clear();
    for (const TwinGroup &group : groups)
      if (group.count == 2)
        pairs.emplace_back(group.first, group.second);
    for (const auto &pair : pairs) {
      WEEdge *a = pair.first, *b = pair.second;
      if (a->face2 || b->face2 || a->vertex1 != b->vertex2 || a->vertex2 != b->vertex1)
        continue;
      WEFace *face = b->face1;
      a->face2 = face;
      a->prevFace2 = b->prevFace1;
      a->nextFace2 = b->nextFace1;
      face->edges.erase(std::remove(face->edges.begin(), face->edges.end(), b),
                        face->edges.end());
      face->edges.push_back(a);
      for (WEEdge *n : {b->prevFace1, b->nextFace1}) {
        if (!n)
          continue;
        for (WEEdge **w : {&n->prevFace1, &n->nextFace1, &n->prevFace2, &n->nextFace2})
          if (*w == b)
            *w = a;
      }
      for (WEVertex *end : {b->vertex1, b->vertex2})
        end->edges.erase(std::remove(end->edges.begin(), end->edges.end(), b),
                         end->edges.end());
      b->face2 = a->face1;
      b->flags |= WEEdge::LINKED;
    }
  }
  // No wing may keep pointing at a deleted edge: a border edge whose closed
  // hole wings named one falls back to the wings of its own face.
  for (WEEdge &e : edges) {
    if (e.face2 || (e.flags & WEEdge::LINKED))
      continue;
    if (e.prevFace2 && (e.prevFace2->flags & WEEdge::LINKED))
      e.prevFace2 = e.nextFace1;
    if (e.nextFace2 && (e.nextFace2->flags & WEEdge::LINKED))
      e.nextFace2 = e.prevFace1;
  }
}

// The flood of orientKeep/orientFlip, with explicit stacks so that large
// parts cannot overflow the call stack. Faces joined by an edge linked inside
// a strip share that edge record, so they must turn together: such a block is
// oriented whole before any twin is followed out of it. A twin leading back
// into a block oriented the other way (a non-orientable or non-manifold
// part) then only leaves that twin pair unlinked; it can no longer split a
// block and leave a face whose walk does not close.
void WingedEdgeObject::orientFrom(WEFace *seed, bool flip, Orientation &flood)
{
  auto &twins = flood.twins;
  auto &block = flood.block;
  twins.assign(1, {seed, flip});
  while (!twins.empty()) {
    WEFace *first = twins.back().first;
    const bool flipping = twins.back().second;
    twins.pop_back();
    if (first->flags & WEFace::VISITED)
      continue;
    first->flags |= WEFace::VISITED;
    block.assign(1, first);
    while (!block.empty()) {
      WEFace *f = block.back();
      block.pop_back();
      if (flipping)
        f->normal.negate();
      for (WEEdge *e : f->edges) {
        if (flipping && !(e->flags & WEEdge::VISITED))
          e->flip();
        e->flags |= WEEdge::VISITED;
      }
      for (WEEdge *e : f->edges) {
        if (e->face1 && e->face2) {
          WEFace *other = e->otherFace(f);
          if (other && !(other->flags & WEFace::VISITED)) {
            other->flags |= WEFace::VISITED;
            block.push_back(other);
          }
          continue;
        }
        WEEdge *t = twinOf(e);
        if (t && t->face1 && !(t->face1->flags & WEFace::VISITED))
          twins.emplace_back(t->face1, e->vertex1 != t->vertex2);
      }
    }
  }
}

void WingedEdgeObject::updateCounts()
{
  renumberEdges();
  int largestVertex = -1, largestFace = -1;
  for (const WEVertex &v : vertices)
    largestVertex = std::max(largestVertex, v.index);
  for (const WEFace &f : faces)
    largestFace = std::max(largestFace, f.index);
  numVertices = largestVertex + 1;
  numFaces = largestFace + 1;

  for (WEEdge &e : edges) {
    if (!e.isBorder())
      continue;
    closeHole(&e, e.vertex1);
    closeHole(&e, e.vertex2);
  }
  fillMissingVertexNormals();
}

// Turns about v from the border edge e through its faces to the next border
// edge b and links e and b on their open sides.
void WingedEdgeObject::closeHole(WEEdge *e, WEVertex *v)
{
  const int openSide = e->face1 ? 2 : 1;
  // Leave e through its face, not through the hole.
  const bool clockwise = (v == e->vertex1) == (openSide == 2);
  WEEdge *b = nullptr;
  v->walkAround(e, [&](WEEdge *edge) {
    if (!edge->isBorder())
      return true;
    b = edge;
    return false;
  }, clockwise);
  if (!b)
    return;
  e->wing(openSide, v) = b;
  b->wing(b->face1 ? 2 : 1, v) = e;
}
