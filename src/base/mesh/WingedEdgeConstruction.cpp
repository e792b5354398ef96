// Building a winged-edge object from indexed triangle strips: triangles with
// shared strip edges, merging of vertices by coordinate index, pairing and
// orientation of twin edges, hole closing.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshMath.h"

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <algorithm>
#include <cstdio>
#include <utility>

void WingedEdgeMesh::addObjectFromStrips(int objectId, const SoMFVec3f &coordinates,
                                         const SoMFInt32 &coordIndex, const SoMFVec3f &normals,
                                         const SoMFInt32 &normalIndex,
                                         const SoMFInt32 &stripLengths)
{
  objects.emplace_back();
  WingedEdgeObject &object = objects.back();
  object.objectId = objectId;

  const int numEntries = coordIndex.getNum();
  const int numCoords = coordinates.getNum();
  const int numNormals = normals.getNum();
  // Entries come from files: anything out of range is rejected here.
  auto corner = [&](int entry, WECorner &c) {
    if (entry < 0 || entry >= numEntries)
      return false;
    const int ci = coordIndex[entry];
    if (ci < 0 || ci >= numCoords)
      return false;
    c.index = ci;
    c.position = coordinates[ci];
    const int ni = entry < normalIndex.getNum() ? normalIndex[entry] : -1;
    c.normal = (ni >= 0 && ni < numNormals) ? normals[ni] : SbVec3f(0, 0, 0);
    return true;
  };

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
        valid = corner(int(first + k * step), c[k]) && valid;
      if (!valid || c[0].index == c[1].index || c[1].index == c[2].index ||
          c[0].index == c[2].index) {
        last = nullptr;
        continue;
      }
      // The strip edge shared with the previous triangle sits in slot 0 of
      // an even triangle and in slot 1 of an odd one.
      last = object.addTriangle(c, odd ? 1 : 0, last);
    }
    p += n;
  }

  object.mergeDuplicateVertices();
  object.linkEdges();
  object.updateCounts();
  object.setObjectId();
  object.computeVertexNormals();
  object.renumber();
  object.compact(); // drop the slots of merged vertices and twin edges
}

WEFace *WingedEdgeObject::addTriangle(const WECorner c[3], int shared, WEFace *last)
{
  WEEdge *sharedEdge = nullptr;
  WEVertex *corners[3] = {nullptr, nullptr, nullptr};
  if (last && shared >= 0 && shared < 3 && last->edges.size() == 3) {
    sharedEdge = last->edges[size_t(shared)];
    corners[shared] = sharedEdge->vertex2;
    corners[(shared + 1) % 3] = sharedEdge->vertex1;
  }
  for (int k = 0; k < 3; ++k) {
    if (corners[k])
      continue;
    WEVertex *v = addVertex();
    v->edges.reserve(4);
    v->index = c[k].index;
    v->position = c[k].position;
    v->normal = c[k].normal;
    corners[k] = v;
  }

  WEFace *face = addFace();
  WEEdge *e[3];
  for (int k = 0; k < 3; ++k) {
    if (sharedEdge && k == shared) {
      e[k] = sharedEdge;
      continue;
    }
    e[k] = addEdge();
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
      sharedEdge->flags |= WEEdge::LINKED;
    } else {
      e[k]->prevFace1 = prev;
      e[k]->nextFace1 = next;
      e[k]->prevFace2 = next;
      e[k]->nextFace2 = prev;
    }
  }
  face->edges.assign(e, e + 3);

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
  // The flood below relies on its own marks; flags left by earlier work would
  // stop it.
  clearFlags();
  renumberEdges();
  int largest = -1;
  for (const WEVertex &v : vertices)
    largest = std::max(largest, v.index);

  // 1. Twin collection: per vertex, the single-faced edges towards each
  // neighbour. Exactly two make a pair; three or more are not a 2-manifold.
  struct Towards {
    WEEdge *first = nullptr;
    WEEdge *second = nullptr;
    int count = 0;
  };
  std::vector<Towards> towards(size_t(largest + 1));
  std::vector<int> touched;
  std::vector<std::pair<WEEdge *, WEEdge *>> pairs;
  for (WEVertex &v : vertices) {
    for (WEEdge *e : v.edges) {
      if (e->face1 && e->face2)
        continue;
      const int x = e->otherVertex(&v)->index;
      if (x < 0 || x > largest)
        continue;
      Towards &t = towards[size_t(x)];
      if (t.count == 0) {
        touched.push_back(x);
        t.first = e;
      } else if (t.count == 1) {
        t.second = e;
      }
      ++t.count;
    }
    for (int x : touched) {
      Towards &t = towards[size_t(x)];
      if (t.count > 2)
        std::printf("Error: This is not a 2-manifold!\n");
      else if (t.count == 2)
        pairs.emplace_back(t.first, t.second);
      t = Towards();
    }
    touched.clear();
  }
  std::fflush(stdout);

  // 2. Twin table, by edge index, both ways.
  std::vector<WEEdge *> twin(edges.size(), nullptr);
  for (const auto &pair : pairs) {
    twin[size_t(pair.first->index)] = pair.second;
    twin[size_t(pair.second->index)] = pair.first;
  }

  // 3. Orientation: flood every part from its first face, the seed turned
  // so that its normal follows the input normals of its corners.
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
    orientFrom(&f, g.dot(s) >= 0.0f, twin);
  }

  // 4.
  clearFlags();

  // 5. Merge each pair of twins that run opposite ways into one edge.
  for (const auto &pair : pairs) {
    WEEdge *a = pair.first, *b = pair.second;
    if (a->face2 || b->face2 || a->vertex1 != b->vertex2 || a->vertex2 != b->vertex1)
      continue;
    WEFace *face = b->face1;
    a->face2 = face;
    a->prevFace2 = b->prevFace1;
    a->nextFace2 = b->nextFace1;
    face->edges.erase(std::remove(face->edges.begin(), face->edges.end(), b), face->edges.end());
    face->edges.push_back(a);
    for (WEEdge *n : {b->prevFace1, b->nextFace1}) {
      if (!n)
        continue;
      for (WEEdge **w : {&n->prevFace1, &n->nextFace1, &n->prevFace2, &n->nextFace2})
        if (*w == b)
          *w = a;
    }
    for (WEVertex *v : {b->vertex1, b->vertex2})
      v->edges.erase(std::remove(v->edges.begin(), v->edges.end(), b), v->edges.end());
    b->face2 = a->face1;
    b->flags |= WEEdge::LINKED;
  }
  // No wing may keep pointing at a deleted edge: a border edge whose closed
  // hole wings named one falls back to the wings of its own face.
  for (WEEdge &e : edges) {
    if (e.flags || e.face2)
      continue;
    if (e.prevFace2 && e.prevFace2->flags)
      e.prevFace2 = e.nextFace1;
    if (e.nextFace2 && e.nextFace2->flags)
      e.nextFace2 = e.prevFace1;
  }
  for (auto it = edges.begin(); it != edges.end();) {
    WEEdge &e = *it++;
    if (e.flags)
      removeEdge(&e);
  }
}

// The flood of orientKeep/orientFlip, with explicit stacks so that large
// parts cannot overflow the call stack. Faces joined by an edge linked inside
// a strip share that edge record, so they must turn together: such a block is
// oriented whole before any twin is followed out of it. A twin leading back
// into a block oriented the other way (a non-orientable or non-manifold
// part) then only leaves that twin pair unlinked; it can no longer split a
// block and leave a face whose walk does not close.
void WingedEdgeObject::orientFrom(WEFace *seed, bool flip, const std::vector<WEEdge *> &twin)
{
  std::vector<std::pair<WEFace *, bool>> twins{{seed, flip}};
  std::vector<WEFace *> block;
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
        WEEdge *t = twin[size_t(e->index)];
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
