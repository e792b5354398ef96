#ifndef LUMIVAR_EDGES_SILHOUETTEREPAIR_H
#define LUMIVAR_EDGES_SILHOUETTEREPAIR_H

// The two repairs of a collected silhouette, shared by the silhouette
// strategies and the stand-alone silhouette node (each calls them under its
// own switches). Both work on one object's SilhouetteSet and the marks of
// SilhouetteCore.h; points and directions are in the mesh's object space.

#include <Inventor/SbLinear.h>

#include <cstddef>

class SilhouetteSet;
struct WEEdge;
struct WEVertex;

namespace silhouette {

// Triangle repair: triangles all of whose edges are counted silhouette
// edges ("chunk triangles") form clusters; from each place where the
// silhouette leaves a cluster, a chain walk follows it route by route and
// drops the route it rates farthest from `eye`, so small loops around
// triangles disappear and the nearer route stays. Edits the set, its counts
// and the marks; chunk triangles keep FaceMark::CHUNK_TRIANGLE. Walks are
// null-checked and bounded, so broken or non-manifold links end a walk
// (its routes are kept) instead of looping.
void repairTriangles(SilhouetteSet &set, const SbVec3f &eye);

// One chain walk of the triangle repair, from the exit edge `start` at
// `corner`, at most `stepLimit` steps. Sets EdgeMark::KEEP on the chunk
// edges it walks and clears it again on the route it rates farthest.
// Returns false when the walk was cut short (a walked edge met again, a
// missing link, or the step limit); its routes then keep their marks.
bool walkChain(WEEdge *start, WEVertex *corner, const SbVec3f &eye, size_t stepLimit);

// Zig-zag repair: where the silhouette runs along two edges p, q of a
// triangle that is nearly edge-on (criterion <= 0.03) and their apex has no
// other silhouette edge, the silhouette moves to the triangle's third edge.
// Perspective criterion: |normal . normalize(eye - P)|, P the vertex1 of the
// triangle's first edge; orthographic: |normal . direction| (unit length).
void repairZigZagPerspective(SilhouetteSet &set, const SbVec3f &eye);
void repairZigZagOrthographic(SilhouetteSet &set, const SbVec3f &direction);

// The zig-zag criterion bound (inclusive).
constexpr double kZigZagLimit = 0.03;

} // namespace silhouette

#endif // LUMIVAR_EDGES_SILHOUETTEREPAIR_H
