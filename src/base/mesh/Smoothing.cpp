/*
 * Moves the vertices of a winged-edge object towards the centroids of their surrounding faces, one
 * pass at a time. Each pass reads only the positions from before the pass and collects the new
 * ones in a table indexed by vertex index, so the order in which vertices are visited does not
 * change the result. The table is written back at the end of the pass. The driver repeats passes
 * and then refreshes the face normals.
 */
#include <Lumivar/mesh/Smoothing.h>

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include "MeshEditing.h"

#include <cstdio>

namespace lmesh {

void smoothStep(WingedEdgeObject &object, double speed, bool fix)
{
  std::printf("ping ");
  std::fflush(stdout);
  const std::vector<SbVec3f> centroids = object.computeFaceCentroids();
  // The table is sized by tableSize so that every v.index fits, and it is then filled with the old
  // positions; the displacements are added against those fixed values.
  std::vector<SbVec3f> table(tableSize(object.vertices, object.numVertices), SbVec3f(0, 0, 0));
  for (const WEVertex &v : object.vertices)
    table[size_t(v.index)] = v.position;
  for (const WEVertex &v : object.vertices) {
    const size_t n = v.edges.size();
    if (n == 0)
      continue;
    SbVec3f sum(0, 0, 0);
    int count = 0;
    for (const WEEdge *e : v.edges)
      for (const WEFace *f : {e->face1, e->face2})
        if (f) {
          sum += centroids[size_t(f->index)];
          ++count;
        }
    if (count == 0)
      continue;
    const SbVec3f d = (v.position - sum / float(count)) * float(speed);
    // With n = 3 edges, share is 0.25: V loses 0.75 d and each of its three neighbours gains 0.25
    // d, so the moves cancel in the sum of positions.
    const float share = 1.0f / float(n + 1);
    table[size_t(v.index)] -= d * (float(n) * share);
    for (const WEEdge *e : v.edges)
      table[size_t(e->otherVertex(&v)->index)] += d * share;
  }
  for (WEVertex &v : object.vertices)
    if (!fix || v.flags == 0)
      v.position = table[size_t(v.index)];
  std::printf("pong ");
  std::fflush(stdout);
}

void smoothObject(WingedEdgeObject &object, int steps, double speed, bool fix)
{
  // A negative count also skips the loop, but face normals are still recomputed.
  if (steps == 0)
    return;
  for (int i = 0; i < steps; ++i)
    smoothStep(object, speed, fix);
  object.computeFaceNormals();
}

} // namespace lmesh
