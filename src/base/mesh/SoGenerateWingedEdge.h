#ifndef LUMIVAR_MESH_SOGENERATEWINGEDEDGE_H
#define LUMIVAR_MESH_SOGENERATEWINGEDEDGE_H

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSubNode.h>

class SoNodeSensor;
class SoSensor;
class WingedEdgeMesh;

// Group that turns the indexed triangle strips below it into a
// WingedEdgeMesh in world coordinates, one object per strip set, and
// publishes it in SoWingedEdgeElement before traversing its children. The
// mesh is rebuilt (under a new stamp) whenever anything below the node or
// one of its fields changes.
class SoGenerateWingedEdge : public SoGroup {
  typedef SoGroup inherited;
  SO_NODE_HEADER(SoGenerateWingedEdge);

public:
  static void initClass(void);
  SoGenerateWingedEdge(void);

  // The per-vertex curvature measure consumers compute.
  enum CurvatureMode {
    CURV_AVERAGE = 1,
    CURV_MIN = 2,
    CURV_MAX = 3,
    CURV_MEAN = 4,
    CURV_GAUSS = 5,
    CURV_MAXABS = 6,
    CURV_MINABS = 7,
    CURV_MINMAX_SEPERATELY = 8,
    CURV_SHAPE_INDEX = 9,
    CURV_MODIFIED_SHAPE_INDEX = 10,
    CURV_SCALED_MODIFIED_SHAPE_INDEX = 11,
    CURV_FOLD_INDEX = 12,
    CURV_SING_INDEX = 13,
    CURV_SILHOUETTE_INDEX = 22
  };

  SoSFFloat threshold;          // copied into the mesh's curvature threshold
  SoSFBool doBuildWingedEdge;   // FALSE publishes an empty mesh
  SoSFEnum curvatureMode;       // copied into the mesh's curvature mode

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void getBoundingBox(SoGetBoundingBoxAction *action);
  virtual void pick(SoPickAction *action);

  // Sets the curvatureMode field (which regenerates the mesh).
  void setCurvatureMode(int mode);

  static void nodeChangedCB(void *data, SoSensor *sensor);
  void generateWingedEdge(void);

protected:
  virtual ~SoGenerateWingedEdge();

private:
  WingedEdgeMesh *mesh;
  SoNodeSensor *sensor;
};

#endif // LUMIVAR_MESH_SOGENERATEWINGEDEDGE_H
