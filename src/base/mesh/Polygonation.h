#ifndef LUMIVAR_MESH_POLYGONATION_H
#define LUMIVAR_MESH_POLYGONATION_H

// Face merging and sharp-edge marking on a winged-edge object.

class WingedEdgeObject;

namespace lmesh {

// Merges neighbouring faces whose normals differ by at most angleDegrees,
// going once through the edge list: the shared edge is removed, the second
// face's edges join the first face, whose normal becomes the normalized sum
// of both. Edges left dangling inside the merged face (spurs) are removed
// with their free ends. Faces that share more than one run of edges are
// not merged, since the result would enclose a hole. Faces may afterwards
// have any number of corners and need not be convex; indices are kept
// (the counts stay upper bounds).
void polygonate(WingedEdgeObject &object, double angleDegrees);

// Marks border edges, and edges whose face normals differ by more than
// 180 - angleDegrees, as sharp (WEEdge::SHARP) and their ends with
// WEVertex::ON_SHARP_EDGE. Marks already set stay.
void markSharpEdges(WingedEdgeObject &object, double angleDegrees);

} // namespace lmesh

#endif // LUMIVAR_MESH_POLYGONATION_H
