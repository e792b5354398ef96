#ifndef LUMIVAR_MESH_SOWINGEDEDGE_H
#define LUMIVAR_MESH_SOWINGEDEDGE_H

#include <Inventor/SbColor.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSubNode.h>

#include <cstdint>
#include <functional>
#include <vector>

class SoNodeSensor;
class SoSensor;
class SoState;
class WingedEdgeMesh;

// Shows the current mesh (SoWingedEdgeElement): edges, flat faces, faces
// coloured by the mesh's curvature measure, a depth-only pass or principal
// directions. With sendLines, the line modes append the mesh edges to the
// coordinate path (SoCoordinateElement + SoLineCoordinateIndexElement) as
// one two-point polyline per edge, after the lines already there, instead
// of drawing them. Each drawing is compiled into a display list per GL
// context and replayed until the mesh, the mode or a field changes.
class SoWingedEdge : public SoShape {
  typedef SoShape inherited;
  SO_NODE_HEADER(SoWingedEdge);

public:
  static void initClass(void);
  SoWingedEdge(void);

  enum VisualizationMode {
    NO_EXPLICIT_VISUAL_MODE = -1,
    VIS_MODE_NOTHING = 0,
    VIS_MODE_LINES = 1,
    VIS_MODE_FACES = 2,
    VIS_MODE_COLORED_FACES = 3,
    VIS_MODE_Z_BUFFER = 4,
    VIS_MODE_TAGGED_LINES = 5,
    VIS_MODE_THREE_COLORED_FACES = 6,
    VIS_MODE_DIRECTION_LINES = 7,
    VIS_MODE_SKELETON_LINES = 8
  };

  SoSFBool sendLines;      // line modes: append the edges to the state instead of drawing
  SoSFBool hideBackfaces;  // line modes: fill the depth buffer with the faces first
  SoSFFloat lineWidth;     // GL line width and point size
  SoSFBool antialiasing;   // smooth lines and points with alpha blending
  SoSFBool fillLineCracks; // draw the ends of every segment as points too
  SoSFEnum visualizationMode;

  // Colour of drawn lines. Not a field: it does not rebuild lines already
  // compiled, which keep their colour until the next rebuild.
  void setLineColor(float r, float g, float b);

  virtual void GLRender(SoGLRenderAction *action);
  // The current mesh, or null.
  virtual WingedEdgeMesh *getWingedEdge(SoState *state);

  static void nodeChangedCB(void *data, SoSensor *sensor);
  // Prints "SoWingedEdge: new visualization" and marks every compiled
  // drawing stale.
  void invalidateVisualization(void);

protected:
  virtual ~SoWingedEdge();
  virtual void computeBBox(SoAction *action, SbBox3f &box, SbVec3f &center);
  virtual void generatePrimitives(SoAction *action);

private:
  enum ListId { LINES_LIST, FACES_LIST, COLORED_FACES_LIST, DIRECTION_LINES_LIST,
                THREE_COLORED_FACES_LIST, NUM_LISTS };
  // The display lists of one GL context and the generation each was
  // compiled in (0: never).
  struct ContextLists {
    uint32_t context;
    unsigned int base;
    uint64_t built[NUM_LISTS];
  };

  void drawLines(SoState *state, const WingedEdgeMesh &mesh, bool tagged);
  void drawFaces(SoState *state, const WingedEdgeMesh &mesh);
  void drawColoredFaces(SoState *state, const WingedEdgeMesh &mesh);
  void drawThreeColoredFaces(SoState *state, const WingedEdgeMesh &mesh);
  void drawDirectionLines(SoState *state, const WingedEdgeMesh &mesh);
  void sendLinesToState(SoState *state, const WingedEdgeMesh &mesh, bool tagged);
  void depthPrePass(SoState *state, const WingedEdgeMesh &mesh);
  // Calls list `id` of the current context, compiling it with emit() first
  // when it is stale; inside an open display list (a render cache being
  // built) a stale list is emitted directly instead.
  void replay(SoState *state, ListId id, const std::function<void()> &emit);
  ContextLists &listsOf(SoState *state);
  static void deleteLists(void *base, uint32_t context);

  // Sent-line buffers: the copied incoming line set followed by the mesh
  // edges, and the mesh part kept between traversals.
  std::vector<SbVec3f> coordinateBuffer;
  std::vector<int32_t> indexBuffer;
  std::vector<SbVec3f> meshVertexBuffer;
  std::vector<int32_t> meshIndexBuffer; // 0-based into meshVertexBuffer, -1 ends
  uint64_t meshPartGeneration;

  std::vector<ContextLists> contexts;
  uint64_t generation; // advanced by every invalidation
  SbColor lineColor;
  SbColor faceColor;
  int lastMode;
  bool lastSendLines;
  bool lastHideBackfaces;
  int lastStamp;
  SoNodeSensor *sensor;
};

#endif // LUMIVAR_MESH_SOWINGEDEDGE_H
