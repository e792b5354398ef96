#ifndef LUMIVAR_MESH_CATMULLCLARKSUBDIVISION_H
#define LUMIVAR_MESH_CATMULLCLARKSUBDIVISION_H

// Catmull-Clark refinement of a winged-edge object of any polygons.

class WingedEdgeObject;

namespace lmesh {

// One step: every face with k corners becomes k quadrilaterals (corner, edge
// point, face point, edge point); the old faces are removed and the faces
// renumbered. New vertices: the face points (centroids) in face order, then
// the edge points in edge order; the old edge record keeps the half from
// its vertex1. With reposition the Catmull-Clark rules place the points: a
// border vertex with exactly two border edges moves along the border, a
// sharp vertex (WEVertex::ON_SHARP_EDGE) with exactly two sharp edges along
// them, any other border or sharp vertex stays; border and sharp edges get
// their midpoints. Without it points are centroids and midpoints and no old
// vertex moves. Sharp marks carry over to both halves and the edge point.
void catmullClarkStep(WingedEdgeObject &object, bool reposition);

// `steps` steps, then triangulation and face and vertex normals; 0 steps
// does nothing, a negative count only the closing operations. Returns true
// when the object is left compact (no removed record, no edge list that
// WingedEdgeObject::compact would shrink), so that compacting can be
// skipped.
bool catmullClarkSubdivide(WingedEdgeObject &object, int steps, bool reposition);

} // namespace lmesh

#endif // LUMIVAR_MESH_CATMULLCLARKSUBDIVISION_H
