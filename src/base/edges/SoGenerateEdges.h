#ifndef LUMIVAR_EDGES_SOGENERATEEDGES_H
#define LUMIVAR_EDGES_SOGENERATEEDGES_H

#include <Lumivar/edges/LineSetIndices.h>
#include <Lumivar/edges/SfCompEdge.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

class SoAction;
class SoState;
class SoStroke;
class WingedEdgeMesh;

// Base of the edge generator nodes: they let a strategy find edges of the
// current mesh (SoWingedEdgeElement) and append each edge to the current
// stroke as a two-vertex polyline with its edge kind (SoGSEdgeID: 0 taken-
// over line, 1 silhouette, 2 border, 3 sharp; -1 at separators), object id
// (SoGSObjectID) and vertex normals (SoGSNormal). The first generator of a
// render traversal that finds no stroke refills the shared stroke, taking
// the current coordinate-path line set over as kind 0. Strokes are made in
// SoGLRenderAction only.
class SoGenerateEdges : public SoNode {
  typedef SoNode inherited;
  SO_NODE_ABSTRACT_HEADER(SoGenerateEdges);

public:
  static void initClass(void);

  // Share coordinates equal to any earlier coordinate of the stroke and
  // skip an edge whose segment already stands in it (either direction).
  SoSFBool mDifferentStrokesOnly;

  // The current mesh; null when there is none or the element is not
  // enabled in the action.
  virtual WingedEdgeMesh *getWingedEdge(SoState *state);

  // getStroke, addEdges, setStroke.
  void generateStrokes(SoState *state, WingedEdgeMesh *mesh, const WEEdgeList &edges);
  // The stroke of SoStrokeElement, or the shared stroke refilled by
  // fillStrokeFromLines.
  void getStroke(SoState *state);
  // For a generator whose computation is off: in a render traversal that
  // has a line set and no stroke yet, the line set is still taken over, so
  // that it reaches the stroke pipeline whatever edge kinds are chosen.
  void takeOverLineSet(SoAction *action);
  // Puts the current line set (SoCoordinateElement, SoLineCoordinateIndexElement)
  // into the freshly reset stroke as edge kind 0, object id -2, normal
  // (0,0,0); a line set not ended by -1 gets one. An index outside the
  // coordinates ends its polyline there (one console line, not repeated
  // while the same line set comes back).
  void fillStrokeFromLines(SoState *state);
  // Appends each edge as vertex, vertex, separator. Coordinates are shared
  // per mesh vertex; with mDifferentStrokesOnly also with equal earlier
  // coordinates, and segments already in the stroke are skipped. Other
  // attributes the stroke carries are padded with their separator value to
  // the length of the index list.
  void addEdges(WingedEdgeMesh *mesh, const WEEdgeList &edges);
  // Makes the node's stroke current in SoStrokeElement.
  void setStroke(SoState *state);

  int getEdgeType(void) const { return edgeType; }
  int getMeshId(void) const { return meshId; }
  void setMeshId(int id) { meshId = id; }

protected:
  explicit SoGenerateEdges(int edgeType);
  virtual ~SoGenerateEdges();

  int meshId;
  int edgeType;
  SoStroke *stroke;

private:
  BadLineSetIndexReport badIndexReport;
};

#endif // LUMIVAR_EDGES_SOGENERATEEDGES_H
