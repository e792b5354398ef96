// Building a winged-edge object from indexed triangle strips: triangles with
// shared strip edges, one vertex per coordinate index, pairing and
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
      v->objectId = objectId;
      v->position = c[k].position;
      v->normal = c[k].normal;
    }
    corners[k] = v;
  }

  WEFace *face = addFace();
  face->objectId = objectId;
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

// After the strips: every record is new, flags are clear, vertex, edge and
// face indices are list positions, objectIds are set.
void WingedEdgeObject::finishStrips()
{
  for (WEVertex &v : vertices)
    v.normal = lmesh::normalized(v.normal);
  std::vector<char> dead;
  linkTwins(dead);
  // Deleted twins go; the rest are renumbered and their holes closed. The
  // hole walk only follows wings, which no longer name deleted edges.
  int i = 0;
  for (auto it = edges.begin(); it != edges.end();) {
    WEEdge &e = *it++;
    if (dead[size_t(e.index)]) {
      removeEdge(&e);
      continue;
    }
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
  // The twin search reads no flags, but the object leaves with all of them
  // clear.
  clearFlags();
  renumberEdges();
  std::vector<char> dead;
  linkTwins(dead);
  for (auto it = edges.begin(); it != edges.end();) {
    WEEdge &e = *it++;
    if (dead[size_t(e.index)])
      removeEdge(&e);
  }
}

// Edge indices are list positions on entry; dead[edge index] != 0 marks the
// twins merged away, still in the list for the caller to remove.
void WingedEdgeObject::linkTwins(std::vector<char> &dead)
{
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
  const size_t numEdgeSlots = edges.size();
  std::vector<WEEdge *> twin(numEdgeSlots, nullptr);
  for (const auto &pair : pairs) {
    twin[size_t(pair.first->index)] = pair.second;
    twin[size_t(pair.second->index)] = pair.first;
  }

  // 3. Orientation: flood every part from its first face, the seed turned
  // so that its normal follows the input normals of its corners.
  int largestFace = -1;
  for (const WEFace &f : faces)
    largestFace = std::max(largestFace, f.index);
  Orientation flood{twin, std::vector<char>(size_t(largestFace + 1), 0),
                    std::vector<char>(numEdgeSlots, 0), {}, {}};
  for (WEFace &f : faces) {
    if (flood.faceSeen[size_t(f.index)] || f.edges.empty())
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

  // 4. Merge each pair of twins that run opposite ways into one edge.
  dead.assign(numEdgeSlots, 0);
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
    dead[size_t(b->index)] = 1;
  }
  // No wing may keep pointing at a deleted edge: a border edge whose closed
  // hole wings named one falls back to the wings of its own face.
  for (WEEdge &e : edges) {
    if (e.face2 || dead[size_t(e.index)])
      continue;
    if (e.prevFace2 && dead[size_t(e.prevFace2->index)])
      e.prevFace2 = e.nextFace1;
    if (e.nextFace2 && dead[size_t(e.nextFace2->index)])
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
    char &firstSeen = flood.faceSeen[size_t(first->index)];
    if (firstSeen)
      continue;
    firstSeen = 1;
    block.assign(1, first);
    while (!block.empty()) {
      WEFace *f = block.back();
      block.pop_back();
      if (flipping)
        f->normal.negate();
      for (WEEdge *e : f->edges) {
        char &edgeSeen = flood.edgeSeen[size_t(e->index)];
        if (flipping && !edgeSeen)
          e->flip();
        edgeSeen = 1;
      }
      for (WEEdge *e : f->edges) {
        if (e->face1 && e->face2) {
          WEFace *other = e->otherFace(f);
          if (other && !flood.faceSeen[size_t(other->index)]) {
            flood.faceSeen[size_t(other->index)] = 1;
            block.push_back(other);
          }
          continue;
        }
        WEEdge *t = flood.twin[size_t(e->index)];
        if (t && t->face1 && !flood.faceSeen[size_t(t->face1->index)])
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
