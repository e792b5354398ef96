/*
 * Caches flat per-object copies of normals, first corners and edge-to-face-slot pairs, so one
 * frame's side test and change scan are two linear loops. sync ties the cache to one mesh state.
 * arraysFor checks each entry against its object's record counts and end addresses and rebuilds it
 * on mismatch. The collect methods fill the per-slot side bytes, then collectChanges enters each
 * edge whose two slots differ. Corners are built only when a perspective collect first needs them.
 */
#include <Lumivar/edges/SilhouetteArrays.h>

#include <algorithm>
#include <limits>
#include <unordered_map>

void SilhouetteArrays::sync(const WingedEdgeMesh &source)
{
  // With the same mesh address, stamp, revision and object count the entries are kept; arraysFor
  // still checks each one.
  if (&source == mesh && source.getModificationStamp() == stamp &&
      source.getRevision() == revision && objects.size() == source.objects.size())
    return;
  // Records of another mesh state may be gone: forget, never read, them.
  objects.assign(source.objects.size(), ObjectArrays());
  mesh = &source;
  stamp = source.getModificationStamp();
  revision = source.getRevision();
}

bool SilhouetteArrays::matches(const ObjectArrays &arrays, const WingedEdgeObject &object)
{
  // An entry matches only when it was built from this very object, with equal face and edge counts
  // and the same first and last record addresses. For example, a face added to the object changes
  // faceCount and fails here.
  if (!arrays.built || arrays.object != &object || arrays.faceCount != object.faces.size() ||
      arrays.edgeCount != object.edges.size())
    return false;
  const void *ends[4] = {nullptr, nullptr, nullptr, nullptr};
  if (!object.faces.empty()) {
    ends[0] = &object.faces.front();
    ends[1] = &object.faces.back();
  }
  if (!object.edges.empty()) {
    ends[2] = &object.edges.front();
    ends[3] = &object.edges.back();
  }
  for (int k = 0; k < 4; ++k)
    if (ends[k] != arrays.ends[k])
      return false;
  return true;
}

SilhouetteArrays::ObjectArrays &SilhouetteArrays::arraysFor(WingedEdgeObject &object, int position)
{
  // A negative position folds into slot 0. A position past the end grows the table with empty
  // entries.
  if (position < 0)
    position = 0;
  if (size_t(position) >= objects.size())
    objects.resize(size_t(position) + 1);
  ObjectArrays &arrays = objects[size_t(position)];
  // The entry is reset to defaults first, so no vector from an earlier build (corners included)
  // survives.
  if (!matches(arrays, object)) {
    arrays = ObjectArrays();
    build(arrays, object);
  }
  return arrays;
}

void SilhouetteArrays::build(ObjectArrays &arrays, WingedEdgeObject &object)
{
  ++builds;
  arrays.object = &object;
  arrays.faceCount = object.faces.size();
  arrays.edgeCount = object.edges.size();
  if (!object.faces.empty()) {
    arrays.ends[0] = &object.faces.front();
    arrays.ends[1] = &object.faces.back();
  }
  if (!object.edges.empty()) {
    arrays.ends[2] = &object.edges.front();
    arrays.ends[3] = &object.edges.back();
  }

  // Face slots: list order. Faces are found by index where indices are
  // unique and in range, else (and for faces of other objects, which a
  // malformed mesh may link) through a map.
  std::vector<int32_t> byIndex(size_t(std::max(object.numFaces, 0)) + 1, -1);
  std::unordered_map<const WEFace *, int32_t> others;
  auto addSlot = [&](const WEFace *f) {
    const int32_t slot = int32_t(arrays.faceAt.size());
    arrays.faceAt.push_back(f);
    for (int k = 0; k < 3; ++k)
      arrays.normals.push_back(f->normal[k]);
    return slot;
  };
  arrays.faceAt.reserve(object.faces.size());
  arrays.normals.reserve(3 * object.faces.size());
  for (const WEFace &f : object.faces) {
    const int32_t slot = addSlot(&f);
    // The first face with a given in-range index takes the direct slot; duplicates and
    // out-of-range indices go to the map. For example, indices 0,1,1 give byIndex[0]=0 and
    // byIndex[1]=1, and the second face with index 1 maps to slot 2.
    if (f.index >= 0 && size_t(f.index) < byIndex.size() && byIndex[size_t(f.index)] < 0)
      byIndex[size_t(f.index)] = slot;
    else
      others.emplace(&f, slot);
  }
  auto slotOf = [&](const WEFace *f) {
    if (f->index >= 0 && size_t(f->index) < byIndex.size()) {
      const int32_t slot = byIndex[size_t(f->index)];
      // The slot is used only if it holds f itself, since another face may share that index.
      if (slot >= 0 && arrays.faceAt[size_t(slot)] == f)
        return slot;
    }
    const auto found = others.find(f);
    if (found != others.end())
      return found->second;
    // A face outside the object's list gets a fresh slot at the end, so faceAt and normals can be
    // longer than the face list.
    const int32_t slot = addSlot(f);
    others.emplace(f, slot);
    return slot;
  };

  arrays.pairs.reserve(2 * object.edges.size());
  arrays.edges.reserve(object.edges.size());
  for (WEEdge &e : object.edges) {
    // Edges with fewer than two faces have no pair to compare. Skipping them keeps pairs
    // index-aligned with edges: pair k sits at 2k and 2k+1.
    if (!e.face1 || !e.face2)
      continue;
    arrays.pairs.push_back(slotOf(e.face1));
    arrays.pairs.push_back(slotOf(e.face2));
    arrays.edges.push_back(&e);
  }
  // Sized after slotOf may have appended outside faces, so every pair index stays within side.
  arrays.side.assign(arrays.faceAt.size(), 0);
  arrays.built = true;
}

void SilhouetteArrays::buildCorners(ObjectArrays &arrays)
{
  const float none = std::numeric_limits<float>::quiet_NaN();
  arrays.corners.assign(3 * arrays.faceAt.size(), none);
  for (size_t slot = 0; slot < arrays.faceAt.size(); ++slot) {
    const WEFace &f = *arrays.faceAt[slot];
    // The corner is vertex1 of the face's first edge. A face with no edges or no such vertex keeps
    // NaN.
    const WEEdge *first = f.edges.empty() ? nullptr : f.edges[0];
    if (first && first->vertex1)
      for (int k = 0; k < 3; ++k)
        arrays.corners[3 * slot + size_t(k)] = first->vertex1->position[k];
  }
  arrays.cornersBuilt = true;
}

void SilhouetteArrays::collectChanges(const ObjectArrays &arrays, SilhouetteSet &set, bool count)
{
  const uint8_t *side = arrays.side.data();
  const int32_t *pairs = arrays.pairs.data();
  const size_t edges = arrays.edges.size();
  // Each two-faced edge is checked once, in list order, so entry order follows the edge list.
  for (size_t k = 0; k < edges; ++k)
    if (side[pairs[2 * k]] != side[pairs[2 * k + 1]])
      set.enter(arrays.edges[k], EdgeMark::SILHOUETTE, count);
}

void SilhouetteArrays::collectOrthographic(WingedEdgeObject &object, int position,
                                           const SbVec3f &direction, SilhouetteSet &set,
                                           bool count)
{
  ObjectArrays &arrays = arraysFor(object, position);
  // The same float operations as positiveAlong: n . d > 0.
  const float d0 = direction[0], d1 = direction[1], d2 = direction[2];
  const float *n = arrays.normals.data();
  uint8_t *side = arrays.side.data();
  const size_t faces = arrays.side.size();
  // A face seen exactly edge-on (dot 0) gets side 0, the same as a face turned away.
  for (size_t f = 0; f < faces; ++f, n += 3)
    side[f] = n[0] * d0 + n[1] * d1 + n[2] * d2 > 0.0f;
  collectChanges(arrays, set, count);
}

void SilhouetteArrays::collectPerspective(WingedEdgeObject &object, int position,
                                          const SbVec3f &eye, SilhouetteSet &set, bool count)
{
  ObjectArrays &arrays = arraysFor(object, position);
  if (!arrays.cornersBuilt)
    buildCorners(arrays);
  // normal . (eye - P) > 0 as classifyPerspective computes it; a missing
  // corner is NaN and compares false.
  const float e0 = eye[0], e1 = eye[1], e2 = eye[2];
  const float *n = arrays.normals.data();
  const float *p = arrays.corners.data();
  uint8_t *side = arrays.side.data();
  const size_t faces = arrays.side.size();
  // Same loop as the orthographic one, with eye minus the cached corner taking the place of the
  // fixed direction.
  for (size_t f = 0; f < faces; ++f, n += 3, p += 3)
    side[f] = n[0] * (e0 - p[0]) + n[1] * (e1 - p[1]) + n[2] * (e2 - p[2]) > 0.0f;
  collectChanges(arrays, set, count);
}
