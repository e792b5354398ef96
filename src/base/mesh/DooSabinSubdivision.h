#ifndef LUMIVAR_MESH_DOOSABINSUBDIVISION_H
#define LUMIVAR_MESH_DOOSABINSUBDIVISION_H

// Doo-Sabin refinement of a winged-edge object of any polygons.

class WingedEdgeObject;

namespace lmesh {

// One step: every corner V of every face F gets a new vertex at
// (V + centroid(F) + the midpoints of F's two edges at V) / 4. The new faces
// are, in this order: one per old face (its corners' new vertices), one
// quadrilateral per two-faced edge, one per vertex whose edges all have two
// faces (so a border is cut back). All old records are replaced; the new
// ones are numbered in creation order. No border or sharp rules.
void dooSabinStep(WingedEdgeObject &object);

// `steps` steps, then triangulation and face and vertex normals; 0 steps
// does nothing, a negative count only the closing operations.
// Returns true when the object is left compact (no removed record, no edge
// list that WingedEdgeObject::compact would shrink).
bool dooSabinSubdivide(WingedEdgeObject &object, int steps);

} // namespace lmesh

#endif // LUMIVAR_MESH_DOOSABINSUBDIVISION_H
