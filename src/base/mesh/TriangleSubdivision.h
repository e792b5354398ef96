#ifndef LUMIVAR_MESH_TRIANGLESUBDIVISION_H
#define LUMIVAR_MESH_TRIANGLESUBDIVISION_H

// Loop and modified Butterfly refinement of a winged-edge object, uniform
// or adaptive (only where the surface bends), and the adaptive selection.

class WingedEdgeObject;

namespace lmesh {

enum class TriangleScheme { Loop, Butterfly };

// Selects the faces to refine next: recomputes the face normals, then sets
// WEFace::SELECTED on both faces of every two-faced edge whose face normals
// differ by more than thresholdDegrees, and clears it on all other faces.
void selectFacesAdaptive(WingedEdgeObject &object, double thresholdDegrees);

// One refinement step of a triangle mesh. Every edge is split at its edge
// point (uniform), or only the edges of selected faces (adaptive); each
// refined triangle becomes four, and an unselected triangle with split edges
// is cut so that no edge point lies inside a neighbour's edge. With
// reposition, Loop moves the old vertices (of selected faces) and edge
// points follow the scheme's stencils; without it edge points are
// midpoints. Border and sharp (WEEdge::SHARP) edges are creases for Loop,
// borders for Butterfly. Clears vertex bits 1, 2, 16 and edge bits 4, 8, 64.
void triangleSubdivisionStep(WingedEdgeObject &object, TriangleScheme scheme, bool reposition,
                             bool adaptive);

// Triangulates and renumbers, runs `steps` steps (adaptive: each after
// selectFacesAdaptive with the threshold), then recomputes face and vertex
// normals. 0 steps does nothing; a negative count runs only the
// triangulation, renumbering and normals. An adaptive step that could take
// the object beyond maxFaces (four times its faces) is not made: the steps
// end there with a console line.
void triangleSubdivide(WingedEdgeObject &object, TriangleScheme scheme, int steps, bool reposition,
                       bool adaptive = false, double thresholdDegrees = 45.0,
                       double maxFaces = 1e300);

} // namespace lmesh

#endif // LUMIVAR_MESH_TRIANGLESUBDIVISION_H
