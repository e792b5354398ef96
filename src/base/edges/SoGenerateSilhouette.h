#ifndef LUMIVAR_EDGES_SOGENERATESILHOUETTE_H
#define LUMIVAR_EDGES_SOGENERATESILHOUETTE_H

#include <Lumivar/edges/GaussMap.h>
#include <Lumivar/edges/LineSetIndices.h>
#include <Lumivar/edges/SfCompEdge.h>
#include <Lumivar/edges/SilhouetteArrays.h>
#include <Lumivar/edges/SilhouetteCore.h>

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <vector>

class SoState;
class WingedEdgeMesh;

// Stand-alone edge extractor for the coordinate-path line pipeline. During
// rendering it appends the border edges, the silhouette edges and (on
// request) the sharp edges of the current mesh as two-point lines to the
// current line set: SoCoordinateElement and SoLineCoordinateIndexElement
// get the previous coordinates and lines followed by the new ones.
// Perspective views are classified by brute force, orthographic ones
// searched through a Gauss map; the repairs run only when their stop
// switches are FALSE. Border and sharp lists and the Gauss map are built
// per object when first needed and kept until the mesh, the sharp angle or
// the projection kind changes.
class SoGenerateSilhouette : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoGenerateSilhouette);

public:
  static void initClass(void);
  SoGenerateSilhouette(void);

  SoSFBool doComputation;     // the node does nothing while FALSE
  SoSFColor color;            // not read
  SoSFBool displaySharpEdges;
  SoSFFloat sharpEdgesAngle;  // degrees, with displaySharpEdges
  SoSFInt32 shapeKey;         // object id to restrict to; -1 = all objects
  SoSFBool cameraStatic;      // keep the sight points of the last computation
  SoSFBool stopTriangleRepair;
  SoSFBool stopZigZagRepair;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);

  // The current mesh; null when there is none or the element is not
  // enabled in the action.
  virtual WingedEdgeMesh *getWingedEdge(SoState *state);

  // Appends the edges of the selected objects to `edges`: rebuilds the
  // cached lists when the threshold angle (0: no sharp edges) or the
  // projection kind changed, then extracts for the projection kind.
  void computeSilhouette(float threshold, const SbViewVolume &viewVolume,
                         const SbMatrix &modelMatrix, WingedEdgeMesh *mesh, WEEdgeList &edges,
                         int key);
  void computePerspective(const SbViewVolume &viewVolume, const SbMatrix &modelMatrix,
                          WingedEdgeMesh *mesh, WEEdgeList &edges, int key);
  void computeOrthographic(const SbViewVolume &viewVolume, const SbMatrix &modelMatrix,
                           WingedEdgeMesh *mesh, WEEdgeList &edges, int key);
  // The repairs under the node's switches (skipped while the stop field is
  // TRUE).
  void repairTriangles(const SbVec3f &eye);
  void repairZigZagPerspective(const SbVec3f &eye);
  void repairZigZagOrthographic(const SbVec3f &direction);

protected:
  virtual ~SoGenerateSilhouette();

private:
  // Forgets the lists and the Gauss map; sizes the counters for the mesh.
  void prepare(WingedEdgeMesh &mesh, bool orthographic);
  // Border and sharp lists of the object in `slot`, built when first asked.
  void prepareObject(WingedEdgeObject &object, int slot);
  // Border edges entered with the border mark, counted.
  void enterBorderEdges(int slot);
  // The line set of the state followed by the edges, into the node's
  // buffers, made current.
  void writeLines(SoState *state, const WEEdgeList &edges);

  SoMFVec3f coordinateBuffer;
  int indexCount;
  SoMFInt32 indexBuffer;
  double lastThreshold;
  int lastProjectionType;
  SightPoints sight;
  SilhouetteSet silhouette;
  SilhouetteArrays arrays;
  std::vector<std::vector<WEEdge *>> sharpEdges;  // per object slot
  std::vector<std::vector<WEEdge *>> borderEdges; // per object slot
  std::vector<bool> objectPrepared;
  GaussMap gaussMap;
  WEEdgeList found;
  int lastMeshStamp;
  unsigned lastMeshRevision;
  bool precomputed;
  BadLineSetIndexReport badIndexReport;
};

#endif // LUMIVAR_EDGES_SOGENERATESILHOUETTE_H
