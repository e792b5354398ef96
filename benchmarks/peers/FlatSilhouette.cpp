// Kept apart from the peers' sources: their build flags (CGAL's
// -frounding-math) must not reach this loop.

#include "FlatSilhouette.h"

namespace peers {

// Face and edge indices are used as slots, so the arrays grow to the largest index seen across all
// objects; a face index that never appears keeps a zero normal and so always counts as
// back-facing.
FlatSilhouette::FlatSilhouette(const WingedEdgeMesh &mesh)
{
  for (const WingedEdgeObject &object : mesh.objects) {
    for (const WEFace &f : object.faces) {
      if (size_t(f.index) >= faceNormal.size())
        faceNormal.resize(size_t(f.index) + 1);
      faceNormal[size_t(f.index)] = f.normal;
    }
    for (const WEEdge &e : object.edges) {
      if (size_t(e.index) >= edgeFaces.size())
        edgeFaces.resize(size_t(e.index) + 1, {-1, -1});
      // A missing face is stored as -1, and run never reports such an edge.
      edgeFaces[size_t(e.index)] = {e.face1 ? e.face1->index : -1,
                                    e.face2 ? e.face2->index : -1};
    }
  }
  front.resize(faceNormal.size());
}

size_t FlatSilhouette::run(const SbVec3f &direction)
{
  output.clear();
  const float dx = direction[0], dy = direction[1], dz = direction[2];
  const size_t faces = faceNormal.size();
  for (size_t f = 0; f < faces; ++f) {
    const SbVec3f &n = faceNormal[f];
    // A face seen exactly edge-on, with a dot product of zero, counts as back-facing.
    front[f] = n[0] * dx + n[1] * dy + n[2] * dz > 0.0f;
  }
  const size_t edges = edgeFaces.size();
  for (size_t e = 0; e < edges; ++e) {
    const std::array<int32_t, 2> &pair = edgeFaces[e];
    if (pair[0] >= 0 && pair[1] >= 0 && front[size_t(pair[0])] != front[size_t(pair[1])])
      output.push_back(int32_t(e));
  }
  return output.size();
}

} // namespace peers
