#ifndef LUMIVAR_MESH_SOMODIFYWINGEDEDGE_H
#define LUMIVAR_MESH_SOMODIFYWINGEDEDGE_H

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

class SoNodeSensor;
class SoSensor;
class WingedEdgeMesh;

// Publishes a modified copy of the current WingedEdgeMesh for the nodes
// after it. The copy runs a fixed pipeline: connect objects, polygonate,
// mark sharp edges, divide, adaptive subdivision, subdivision, smoothing,
// clear flags. The input mesh is never changed. The copy is rebuilt (under
// a new stamp) when a traversal meets an input with another stamp, and at
// the first traversal after any field change.
class SoModifyWingedEdge : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoModifyWingedEdge);

public:
  static void initClass(void);
  SoModifyWingedEdge(void);

  // Schemes. The fields accept any value set through the programming
  // interface; the names registered per field are a subset (4 has none
  // for dividing and subdivision but runs the modified Butterfly scheme).
  enum SubdivisionMode {
    SUBDIVIDE_DOO_SABIN = 1,
    SUBDIVIDE_CATMULL_CLARK = 2,
    SUBDIVIDE_LOOP = 3,
    SUBDIVIDE_MODIFIED_BUTTERFLY = 4
  };

  SoSFBool connectObjects;            // join all parts and weld close vertices
  SoSFEnum dividingMode;              // scheme of the dividing step (topology only)
  SoSFInt32 dividingSteps;
  SoSFBool polygonationMode;          // merge nearly coplanar neighbouring faces
  SoSFFloat sharpAngle;               // degrees
  SoSFFloat smoothingSpeed;
  SoSFInt32 smoothingSteps;
  SoSFEnum subdivisionMode;
  SoSFInt32 subdivisionSteps;
  SoSFInt32 adaptiveSubdivisionSteps;
  SoSFEnum adaptiveSubdivisionMode;
  SoSFBool useSharpAngles;            // mark sharp edges before subdividing

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void pick(SoPickAction *action);
  virtual void getBoundingBox(SoGetBoundingBoxAction *action);

  static void nodeChangedCB(void *data, SoSensor *sensor);
  // Runs the pipeline on a copy of input into a new result mesh.
  void modifyWingedEdge(const WingedEdgeMesh &input);

protected:
  virtual ~SoModifyWingedEdge();

private:
  WingedEdgeMesh *result;
  // Stamp of the input the result was made from; -1 forces a rebuild.
  int inputStamp;
  SoNodeSensor *sensor;
};

#endif // LUMIVAR_MESH_SOMODIFYWINGEDEDGE_H
