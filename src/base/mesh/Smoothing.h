#ifndef LUMIVAR_MESH_SMOOTHING_H
#define LUMIVAR_MESH_SMOOTHING_H

// Relaxation of the vertex positions of a winged-edge object towards the
// centroids of their faces, keeping the sum of all positions.

class WingedEdgeObject;

namespace lmesh {

// One pass, from the positions before it: each vertex V with n edges takes
// C, the mean of the centroids of the faces on its edges (once per edge and
// side), and d = (V - C) * speed; V loses d * n / (n + 1) and each neighbour
// gains d / (n + 1). A vertex without edges stays. With fix only vertices
// whose flags are 0 are moved. Writes "ping " before and "pong " after it.
void smoothStep(WingedEdgeObject &object, double speed, bool fix);

// `steps` passes, then face normals (vertex normals are left as they are);
// 0 steps does nothing.
void smoothObject(WingedEdgeObject &object, int steps, double speed, bool fix);

} // namespace lmesh

#endif // LUMIVAR_MESH_SMOOTHING_H
