// Building a winged-edge object from indexed triangle strips: triangles with
// shared strip edges, one vertex per coordinate index, pairing and
// orientation of twin edges, hole closing.
//
// The strips are first built in flat index arrays (StripBuilder below):
// every strip edge is made once per triangle, twins are paired by their
// vertex pair, the parts are oriented and opposite twins merged, holes are
// closed. Only then are the records written, once, in their final order,
// so nothing has to be removed or moved afterwards.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshMath.h"

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// One edge while building: ends, faces and the four wings as indices (-1
// for none), the same fields and rules as WEEdge.
struct BuildEdge {
  int vertex1, vertex2;
  int face1, face2;
  int prevFace1, nextFace1, prevFace2, nextFace2;
};

class StripBuilder {
public:
  enum : std::uint8_t { VISITED = 1, LINKED = 2, PAIRED = 4, FLIPPED = 8 };

  // Vertices: position and the sum of the input normals of their corners.
  std::vector<SbVec3f> position, normal;
  std::vector<int> valence; // live incident edges
  // Faces: three edges in slot order. A twin merged away leaves its slot to
  // the edge it merged into, and the face's merge log remembers the slots in
  // merge order: the face's edge list is the other slots, then those (as a
  // record's list drops the twin and appends its partner).
  std::vector<int> faceEdges;
  std::vector<std::uint8_t> mergeLog; // count in bits 0-1, slots from bit 2 on
  std::vector<SbVec3f> faceNormal;
  std::vector<std::uint8_t> faceFlags;
  std::vector<BuildEdge> edges;
  std::vector<std::uint8_t> edgeFlags;
  std::vector<int> twin;
  size_t numMerged = 0; // twins merged away
  // Parts joined by strip edges and twin pairs (union-find over faces), and
  // whether every twin pair runs opposite ways as made.
  std::vector<int> part;
  bool twinsOpposite = true;

  void reserve(std::size_t triangles, std::size_t vertices)
  {
    faceEdges.reserve(3 * triangles);
    faceNormal.reserve(triangles);
    edges.reserve(3 * triangles);
    position.reserve(vertices);
    normal.reserve(vertices);
    valence.reserve(vertices);
  }

  int numFaces() const { return int(faceNormal.size()); }

  int addVertex(const SbVec3f &p, const SbVec3f &n)
  {
    position.push_back(p);
    normal.push_back(n);
    valence.push_back(0);
    return int(position.size()) - 1;
  }

  // One triangle with the given corner vertices; `sharedEdge` (or -1), made
  // by the strip's previous triangle, becomes the edge in slot `shared`.
  int addTriangle(const int corners[3], int shared, int sharedEdge)
  {
    const int f = numFaces();
    int e[3];
    for (int k = 0; k < 3; ++k) {
      if (sharedEdge >= 0 && k == shared) {
        e[k] = sharedEdge;
      } else {
        e[k] = int(edges.size());
        edges.push_back({corners[k], corners[(k + 1) % 3], f, -1, -1, -1, -1, -1});
        ++valence[size_t(corners[k])];
        ++valence[size_t(corners[(k + 1) % 3])];
      }
    }
    // Slot k walks to slot k + 2 and comes from slot k + 1 (corners c0, c2, c1).
    for (int k = 0; k < 3; ++k) {
      const int prev = e[(k + 1) % 3], next = e[(k + 2) % 3];
      BuildEdge &edge = edges[size_t(e[k])];
      if (e[k] == sharedEdge) {
        edge.face2 = f;
        edge.prevFace2 = prev;
        edge.nextFace2 = next;
      } else {
        edge.prevFace1 = prev;
        edge.nextFace1 = next;
        edge.prevFace2 = next;
        edge.nextFace2 = prev;
      }
      faceEdges.push_back(e[k]);
    }
    const SbVec3f &p0 = position[size_t(corners[0])], &p1 = position[size_t(corners[1])],
                  &p2 = position[size_t(corners[2])];
    if (p1 == p0 || p2 == p0)
      faceNormal.emplace_back(0, 0, 0);
    else
      faceNormal.push_back(lmesh::triangleNormal(p0, p2, p1));
    return f;
  }

  // The edges made by face f, in the order its corners list them: for
  // corner k (the start of slot k) the edge arriving at it, then the edge
  // leaving it, fn(corner, edge). An edge made by f still sits in its slot
  // and runs from its corner as made, or the other way when flipped.
  template <class Fn>
  void forEachCornerEdge(int f, Fn fn) const
  {
    const int *e = &faceEdges[3 * size_t(f)];
    for (int k = 0; k < 3; ++k) {
      const int arriving = e[(k + 2) % 3], leaving = e[k];
      if (edges[size_t(arriving)].face1 == f)
        fn(madeEnd(arriving, 2), arriving);
      if (edges[size_t(leaving)].face1 == f)
        fn(madeEnd(leaving, 1), leaving);
    }
  }
  // End 1 or 2 of edge e as it was made.
  int madeEnd(int e, int end) const
  {
    const BuildEdge &edge = edges[size_t(e)];
    const bool flipped = edgeFlags[size_t(e)] & FLIPPED;
    return (end == 1) != flipped ? edge.vertex1 : edge.vertex2;
  }

  void finish();

  // Writes the records into the (empty) object.
  void emit(WingedEdgeObject &object) const;

private:
  static int walkCorner(const BuildEdge &e, int f) { return e.face1 == f ? e.vertex1 : e.vertex2; }
  static int walkNext(const BuildEdge &e, int f) { return e.face1 == f ? e.nextFace1 : e.nextFace2; }
  static void flip(BuildEdge &e)
  {
    std::swap(e.vertex1, e.vertex2);
    std::swap(e.prevFace1, e.nextFace1);
    std::swap(e.prevFace2, e.nextFace2);
  }
  static int &wing(BuildEdge &e, int side, int v)
  {
    if (side == 1)
      return v == e.vertex1 ? e.nextFace1 : e.prevFace1;
    return v == e.vertex2 ? e.nextFace2 : e.prevFace2;
  }
  bool isBorder(int e) const
  {
    return edges[size_t(e)].face1 < 0 || edges[size_t(e)].face2 < 0;
  }

  void pairTwins(std::vector<int> &start, std::vector<int> &single);
  void orient();
  int partOf(int f)
  {
    while (part[size_t(f)] != f) {
      part[size_t(f)] = part[size_t(part[size_t(f)])];
      f = part[size_t(f)];
    }
    return f;
  }
  void join(int f, int g)
  {
    f = partOf(f);
    g = partOf(g);
    if (f != g)
      part[size_t(std::max(f, g))] = std::min(f, g);
  }
  bool seedFlips(int f) const;
  void orientFrom(int seed, bool flip, std::vector<std::pair<int, bool>> &twins,
                  std::vector<int> &block);
  void mergeTwins(const std::vector<int> &start, const std::vector<int> &single);
  void closeHoles();
  void closeHole(int e, int v);
};

// Twins: single-faced edges between the same two vertices, gathered at the
// end with the lower index in the order that vertex lists its edges (start
// and single: per vertex, a range of edges). Exactly two make a pair; three
// or more are not a 2-manifold (reported once from each end).
void StripBuilder::pairTwins(std::vector<int> &start, std::vector<int> &single)
{
  const size_t numVertices = position.size();
  start.assign(numVertices + 1, 0);
  for (const BuildEdge &e : edges)
    if (e.face2 < 0)
      ++start[size_t(std::min(e.vertex1, e.vertex2)) + 1];
  for (size_t v = 0; v < numVertices; ++v)
    start[v + 1] += start[v];
  single.resize(size_t(start[numVertices]));
  {
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int f = 0; f < numFaces(); ++f)
      forEachCornerEdge(f, [&](int corner, int e) {
        const BuildEdge &edge = edges[size_t(e)];
        if (edge.face2 < 0 && std::min(edge.vertex1, edge.vertex2) == corner)
          single[size_t(fill[size_t(corner)]++)] = e;
      });
  }

  twin.assign(edges.size(), -1);
  part.resize(size_t(numFaces()));
  for (int f = 0; f < numFaces(); ++f)
    part[size_t(f)] = f;
  std::vector<std::pair<int, int>> scratch;
  auto otherEnd = [&](int e, int v) {
    const BuildEdge &edge = edges[size_t(e)];
    return edge.vertex1 == v ? edge.vertex2 : edge.vertex1;
  };
  auto group = [&](int first, int second, int count) {
    if (count > 2) {
      std::printf("Error: This is not a 2-manifold!\n");
      std::printf("Error: This is not a 2-manifold!\n");
    } else if (count == 2) {
      twin[size_t(first)] = second;
      twin[size_t(second)] = first;
      const BuildEdge &a = edges[size_t(first)], &b = edges[size_t(second)];
      twinsOpposite = twinsOpposite && a.vertex1 == b.vertex2;
      join(a.face1, b.face1);
    }
  };
  for (size_t v = 0; v < numVertices; ++v) {
    const int *list = single.data() + start[v];
    const size_t n = size_t(start[v + 1] - start[v]);
    if (n < 2)
      continue;
    if (n <= 32) {
      int other[32];
      for (size_t i = 0; i < n; ++i)
        other[i] = otherEnd(list[i], int(v));
      for (size_t i = 0; i < n; ++i) {
        const int x = other[i];
        if (std::find(other, other + i, x) != other + i)
          continue;
        int count = 1, second = -1;
        for (size_t j = i + 1; j < n; ++j)
          if (other[j] == x && count++ == 1)
            second = list[j];
        group(list[i], second, count);
      }
      continue;
    }
    scratch.clear();
    for (size_t i = 0; i < n; ++i)
      scratch.emplace_back(otherEnd(list[i], int(v)), int(i));
    std::sort(scratch.begin(), scratch.end());
    for (size_t i = 0; i < scratch.size();) {
      size_t j = i + 1;
      while (j < scratch.size() && scratch[j].first == scratch[i].first)
        ++j;
      group(list[scratch[i].second], j - i > 1 ? list[scratch[i + 1].second] : -1, int(j - i));
      i = j;
    }
  }
  std::fflush(stdout);
}

// The seed of a part is turned so that its normal follows the input
// normals of its corners.
bool StripBuilder::seedFlips(int f) const
{
  const int *fe = &faceEdges[3 * size_t(f)];
  const BuildEdge &e = edges[size_t(fe[0])];
  const int r = walkCorner(e, f);
  const int c = r == e.vertex1 ? e.vertex2 : e.vertex1;
  const int next = walkNext(e, f);
  const int k = next >= 0 ? walkCorner(edges[size_t(next)], f) : r;
  SbVec3f s(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    const BuildEdge &edge = edges[size_t(fe[i])];
    s += normal[size_t(edge.vertex1)] + normal[size_t(edge.vertex2)];
  }
  const SbVec3f g =
      lmesh::triangleNormal(position[size_t(r)], position[size_t(c)], position[size_t(k)]);
  return g.dot(s) >= 0.0f;
}

// Orientation: flood every part from its first face, the seed turned after
// its input normals. When every twin pair runs opposite ways, the flood
// turns each part as its seed, whatever the order: the parts come from the
// union-find and are turned in passes over the arrays.
void StripBuilder::orient()
{
  if (twinsOpposite) {
    for (const BuildEdge &e : edges)
      if (e.face2 >= 0)
        join(e.face1, e.face2);
    // A part's first face is its seed; part[] then names the part's seed.
    std::vector<std::uint8_t> flips(size_t(numFaces()), 0);
    for (int f = 0; f < numFaces(); ++f) {
      const int seed = partOf(f);
      if (seed == f)
        flips[size_t(f)] = seedFlips(f);
      else if (flips[size_t(seed)])
        flips[size_t(f)] = 1;
      if (flips[size_t(f)])
        faceNormal[size_t(f)].negate();
    }
    for (size_t i = 0; i < edges.size(); ++i)
      if (flips[size_t(edges[i].face1)]) {
        flip(edges[i]);
        edgeFlags[i] ^= FLIPPED;
      }
    return;
  }
  faceFlags.assign(size_t(numFaces()), 0);
  std::vector<std::pair<int, bool>> twins;
  std::vector<int> block;
  for (int f = 0; f < numFaces(); ++f)
    if (!(faceFlags[size_t(f)] & VISITED))
      orientFrom(f, seedFlips(f), twins, block);
}

// Faces joined by an edge linked inside a strip share that edge, so they
// turn together: such a block is oriented whole before any twin is followed
// out of it. A twin leading back into a block oriented the other way only
// leaves that twin pair unlinked.
void StripBuilder::orientFrom(int seed, bool flip, std::vector<std::pair<int, bool>> &twins,
                              std::vector<int> &block)
{
  twins.assign(1, {seed, flip});
  while (!twins.empty()) {
    const int first = twins.back().first;
    const bool flipping = twins.back().second;
    twins.pop_back();
    if (faceFlags[size_t(first)] & VISITED)
      continue;
    faceFlags[size_t(first)] |= VISITED;
    block.assign(1, first);
    while (!block.empty()) {
      const int f = block.back();
      block.pop_back();
      if (flipping)
        faceNormal[size_t(f)].negate();
      const int *fe = &faceEdges[3 * size_t(f)];
      for (int i = 0; i < 3; ++i) {
        if (flipping && !(edgeFlags[size_t(fe[i])] & VISITED)) {
          StripBuilder::flip(edges[size_t(fe[i])]);
          edgeFlags[size_t(fe[i])] ^= FLIPPED;
        }
        edgeFlags[size_t(fe[i])] |= VISITED;
      }
      for (int i = 0; i < 3; ++i) {
        const BuildEdge &e = edges[size_t(fe[i])];
        if (e.face1 >= 0 && e.face2 >= 0) {
          const int other = f == e.face1 ? e.face2 : e.face1;
          if (!(faceFlags[size_t(other)] & VISITED)) {
            faceFlags[size_t(other)] |= VISITED;
            block.push_back(other);
          }
          continue;
        }
        const int t = twin[size_t(fe[i])];
        if (t >= 0) {
          const BuildEdge &te = edges[size_t(t)];
          if (te.face1 >= 0 && !(faceFlags[size_t(te.face1)] & VISITED))
            twins.emplace_back(te.face1, e.vertex1 != te.vertex2);
        }
      }
    }
  }
}

// Merges each pair of twins that run opposite ways into one edge: the pair
// in the order its lower end lists it, the edge that end lists first stays.
void StripBuilder::mergeTwins(const std::vector<int> &start, const std::vector<int> &single)
{
  for (size_t v = 0; v + 1 < start.size(); ++v) {
    for (int i = start[v]; i < start[v + 1]; ++i) {
      const int ai = single[size_t(i)];
      const int bi = twin[size_t(ai)];
      if (bi < 0 || (edgeFlags[size_t(ai)] & PAIRED))
        continue;
      edgeFlags[size_t(ai)] |= PAIRED;
      edgeFlags[size_t(bi)] |= PAIRED;
      BuildEdge &a = edges[size_t(ai)], &b = edges[size_t(bi)];
      if (a.vertex1 != b.vertex2 || a.vertex2 != b.vertex1)
        continue;
      const int face = b.face1;
      a.face2 = face;
      a.prevFace2 = b.prevFace1;
      a.nextFace2 = b.nextFace1;
      int *fe = &faceEdges[3 * size_t(face)];
      const int slot = int(std::find(fe, fe + 3, bi) - fe);
      fe[slot] = ai;
      std::uint8_t &log = mergeLog[size_t(face)];
      const int merged = log & 3;
      log = std::uint8_t((log & ~3) | (slot << (2 + 2 * merged)) | (merged + 1));
      for (int n : {b.prevFace1, b.nextFace1}) {
        if (n < 0)
          continue;
        BuildEdge &ne = edges[size_t(n)];
        for (int *w : {&ne.prevFace1, &ne.nextFace1, &ne.prevFace2, &ne.nextFace2})
          if (*w == bi)
            *w = ai;
      }
      --valence[size_t(b.vertex1)];
      --valence[size_t(b.vertex2)];
      b.face2 = a.face1;
      edgeFlags[size_t(bi)] |= LINKED;
      ++numMerged;
    }
  }
  // No wing may keep pointing at a merged-away edge: a border edge whose
  // closed hole wings named one falls back to the wings of its own face.
  for (size_t i = 0; i < edges.size(); ++i) {
    BuildEdge &e = edges[i];
    if (e.face2 >= 0 || (edgeFlags[i] & LINKED))
      continue;
    if (e.prevFace2 >= 0 && (edgeFlags[size_t(e.prevFace2)] & LINKED))
      e.prevFace2 = e.nextFace1;
    if (e.nextFace2 >= 0 && (edgeFlags[size_t(e.nextFace2)] & LINKED))
      e.nextFace2 = e.prevFace1;
  }
}

void StripBuilder::closeHoles()
{
  for (size_t i = 0; i < edges.size(); ++i) {
    if ((edgeFlags[i] & LINKED) || !isBorder(int(i)))
      continue;
    closeHole(int(i), edges[i].vertex1);
    closeHole(int(i), edges[i].vertex2);
  }
}

// As WingedEdgeObject::closeHole: turns about v from the border edge e
// through its faces to the next border edge b and links e and b on their
// open sides; at most valence steps.
void StripBuilder::closeHole(int e, int v)
{
  BuildEdge &edge = edges[size_t(e)];
  const int openSide = edge.face1 >= 0 ? 2 : 1;
  const bool clockwise = (v == edge.vertex1) == (openSide == 2);
  int b = -1, at = e;
  for (int step = 0; step < valence[size_t(v)]; ++step) {
    BuildEdge &x = edges[size_t(at)];
    at = wing(x, ((v == x.vertex1) == clockwise) ? 1 : 2, v);
    if (at < 0 || at == e)
      break;
    if (isBorder(at)) {
      b = at;
      break;
    }
  }
  if (b < 0)
    return;
  wing(edge, openSide, v) = b;
  BuildEdge &border = edges[size_t(b)];
  wing(border, border.face1 >= 0 ? 2 : 1, v) = e;
}

void StripBuilder::finish()
{
  edgeFlags.assign(edges.size(), 0);
  for (SbVec3f &n : normal)
    n = lmesh::normalized(n);
  mergeLog.assign(size_t(numFaces()), 0);
  std::vector<int> start, single;
  pairTwins(start, single);
  orient();
  mergeTwins(start, single);
  closeHoles();
  // Only what the records are written from stays.
  for (auto *unused : {&twin, &start, &single, &part})
    std::vector<int>().swap(*unused);
  std::vector<SbVec3f>().swap(normal);
  std::vector<std::uint8_t>().swap(faceFlags);
}

// Records are made in place and numbered as they come (indices are list
// positions): vertices, edges, faces, then the edges' links and the vertex
// edge lists.
void StripBuilder::emit(WingedEdgeObject &object) const
{
  const int objectId = object.objectId;
  std::vector<WEVertex *> vertexAt(position.size());
  std::vector<WEEdge *> edgeAt(edges.size(), nullptr);
  std::vector<WEFace *> faceAt(static_cast<size_t>(numFaces()));
  int numVertices = 0, numEdges = 0;
  object.vertices.reserve(position.size());
  object.edges.reserve(edges.size() - numMerged);
  object.faces.reserve(size_t(numFaces()));
  for (size_t v = 0; v < position.size(); ++v) {
    WEVertex &record = object.vertices.emplace_back();
    record.index = numVertices++;
    record.objectId = objectId;
    record.position = position[v];
    record.edges.reserve(size_t(valence[v]));
    vertexAt[v] = &record;
  }
  // Copying a record made on the stack writes it in a few wide stores.
  WEEdge made;
  made.objectId = objectId;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (edgeFlags[i] & LINKED)
      continue;
    made.index = numEdges++;
    made.vertex1 = vertexAt[size_t(edges[i].vertex1)];
    made.vertex2 = vertexAt[size_t(edges[i].vertex2)];
    edgeAt[i] = &object.edges.emplace_back(made);
  }
  for (int f = 0; f < numFaces(); ++f) {
    WEFace &record = object.faces.emplace_back();
    record.index = f;
    record.objectId = objectId;
    record.normal = faceNormal[size_t(f)];
    const int *fe = &faceEdges[3 * size_t(f)];
    const int log = mergeLog[size_t(f)], merged = log & 3;
    if (merged == 0) {
      for (int k = 0; k < 3; ++k)
        record.edges.push_back(edgeAt[size_t(fe[k])]);
    } else {
      bool wasMerged[3] = {false, false, false};
      for (int m = 0; m < merged; ++m)
        wasMerged[(log >> (2 + 2 * m)) & 3] = true;
      for (int k = 0; k < 3; ++k)
        if (!wasMerged[k])
          record.edges.push_back(edgeAt[size_t(fe[k])]);
      for (int m = 0; m < merged; ++m)
        record.edges.push_back(edgeAt[size_t(fe[(log >> (2 + 2 * m)) & 3])]);
    }
    faceAt[size_t(f)] = &record;
  }
  object.numVertices = numVertices;
  object.numEdges = numEdges;
  object.numFaces = numFaces();

  auto edgeRecord = [&](int e) { return e < 0 ? nullptr : edgeAt[size_t(e)]; };
  for (size_t i = 0; i < edges.size(); ++i) {
    WEEdge *record = edgeAt[i];
    if (!record)
      continue;
    const BuildEdge &e = edges[i];
    record->face1 = e.face1 < 0 ? nullptr : faceAt[size_t(e.face1)];
    record->face2 = e.face2 < 0 ? nullptr : faceAt[size_t(e.face2)];
    record->prevFace1 = edgeRecord(e.prevFace1);
    record->nextFace1 = edgeRecord(e.nextFace1);
    record->prevFace2 = edgeRecord(e.prevFace2);
    record->nextFace2 = edgeRecord(e.nextFace2);
  }

  // Vertex edge lists in the order the corners listed them, and the vertex
  // normals (WingedEdgeObject::meanFaceNormal) summed in that same order.
  std::vector<int> count(position.size(), 0);
  for (int f = 0; f < numFaces(); ++f)
    forEachCornerEdge(f, [&](int corner, int e) {
      if (edgeFlags[size_t(e)] & LINKED)
        return;
      WEVertex &vertex = *vertexAt[size_t(corner)];
      vertex.edges.push_back(edgeAt[size_t(e)]);
      const BuildEdge &edge = edges[size_t(e)];
      vertex.normal += faceNormal[size_t(edge.face1)];
      ++count[size_t(corner)];
      if (edge.face2 >= 0) {
        vertex.normal += faceNormal[size_t(edge.face2)];
        ++count[size_t(corner)];
      }
    });
  for (size_t v = 0; v < position.size(); ++v) {
    SbVec3f &n = vertexAt[v]->normal;
    n = count[v] ? n / float(count[v]) : SbVec3f(0, 0, 0);
  }
}

} // namespace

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
  auto coordinateAt = [&](long entry) {
    if (entry < 0 || entry >= numEntries)
      return -1;
    const int ci = coordEntries[entry];
    return ci >= 0 && ci < numCoords ? ci : -1;
  };
  auto normalAt = [&](long entry) {
    const int ni = entry < numNormalIndices ? normalEntries[entry] : -1;
    return (ni >= 0 && ni < numNormals) ? normalValues[ni] : SbVec3f(0, 0, 0);
  };

  StripBuilder builder;
  size_t triangles = 0;
  for (long s = 0, p = 0; s < stripLengths.getNum() && p < numEntries; ++s) {
    const long n = std::max(0, stripLengths[int(s)]);
    triangles += size_t(std::max(0L, std::min(n, numEntries - p) - 2));
    p += n;
  }
  builder.reserve(triangles, std::min(size_t(std::max(0, numCoords)), 3 * triangles));
  std::vector<int> vertexOf(size_t(std::max(0, numCoords)), -1);
  long p = 0;
  for (int s = 0; s < stripLengths.getNum(); ++s) {
    const long n = std::max(0, stripLengths[s]);
    int last = -1;
    bool odd = false;
    for (long j = 2; j < n && p + j < numEntries; ++j, odd = !odd) {
      const long first = odd ? p + j : p + j - 2, step = odd ? -1 : 1;
      int ci[3];
      for (int k = 0; k < 3; ++k)
        ci[k] = coordinateAt(first + k * step);
      if (ci[0] < 0 || ci[1] < 0 || ci[2] < 0 || ci[0] == ci[1] || ci[1] == ci[2] ||
          ci[0] == ci[2]) {
        last = -1;
        continue;
      }
      // The strip edge shared with the previous triangle sits in slot 0 of
      // an even triangle and in slot 1 of an odd one; its ends are taken
      // over as they are.
      const int shared = odd ? 1 : 0;
      int corners[3] = {-1, -1, -1};
      int sharedEdge = -1;
      if (last >= 0) {
        sharedEdge = builder.faceEdges[3 * size_t(last) + size_t(shared)];
        corners[shared] = builder.edges[size_t(sharedEdge)].vertex2;
        corners[(shared + 1) % 3] = builder.edges[size_t(sharedEdge)].vertex1;
      }
      // A corner not taken over adds its input normal to the vertex of its
      // coordinate, in building order.
      for (int k = 0; k < 3; ++k) {
        if (corners[k] >= 0)
          continue;
        int &v = vertexOf[size_t(ci[k])];
        if (v >= 0)
          builder.normal[size_t(v)] += normalAt(first + k * step);
        else
          v = builder.addVertex(coordValues[ci[k]], normalAt(first + k * step));
        corners[k] = v;
      }
      last = builder.addTriangle(corners, shared, sharedEdge);
    }
    p += n;
  }

  std::vector<int>().swap(vertexOf);
  builder.finish();
  builder.emit(object);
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
