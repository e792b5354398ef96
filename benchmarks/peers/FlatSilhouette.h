#ifndef LUMIVAR_BENCHMARKS_FLATSILHOUETTE_H
#define LUMIVAR_BENCHMARKS_FLATSILHOUETTE_H

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <array>
#include <cstdint>
#include <vector>

namespace peers {

// The same classification over flat arrays: a face normal per face index, a
// face pair per edge index (-1 for none); an edge is a silhouette edge when
// its two faces lie on different sides of the view direction.
struct FlatSilhouette {
  std::vector<SbVec3f> faceNormal;
  std::vector<std::array<int32_t, 2>> edgeFaces;
  std::vector<uint8_t> front;
  std::vector<int32_t> output;

  // Copies the face normals and face pairs out of the mesh.
  explicit FlatSilhouette(const WingedEdgeMesh &mesh);
  // The silhouette edge indices for the view direction into output; returns
  // their number.
  size_t run(const SbVec3f &direction);
};

} // namespace peers

#endif // LUMIVAR_BENCHMARKS_FLATSILHOUETTE_H
