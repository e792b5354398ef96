#ifndef LUMIVAR_EDGES_SFCOMPSILHOUETTE_H
#define LUMIVAR_EDGES_SFCOMPSILHOUETTE_H

#include <Lumivar/edges/SfCompEdge.h>
#include <Lumivar/edges/SilhouetteArrays.h>
#include <Lumivar/edges/SilhouetteCore.h>

// Base of the silhouette strategies: repair switches, the counters of the
// silhouette set (sized per mesh), the object-space sight points and the
// frame of one computation. Computes nothing itself.
//
// A computation: sight points (kept while the class-wide camera-static flag
// is set), counters sized when the mesh stamp or revision changes, then
// per selected object: collect (the strategy's own step), triangle repair,
// zig-zag repair (each when switched on), output. Output edges leave with flags 0;
// the counters are all 0 after every computation.
class SfCompSilhouette : public SfCompEdge {
public:
  SfCompSilhouette();
  virtual ~SfCompSilhouette();

  // Forwards to computeEdges.
  virtual void compute(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                       WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);
  // The strategy's computation; nothing in this class.
  virtual void computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                            WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);

  void setRepairModes(const int &triangle, const int &zigZag);
  int getTriangleRepair() const { return triangleRepair; }
  int getZigZagRepair() const { return zigZagRepair; }

  // While non-zero, every silhouette strategy keeps the sight points of its
  // last computation (the view is frozen while the camera moves).
  static int sCameraStatic;
  static int isCameraStatic() { return sCameraStatic; }

  // Sizes the counters for the mesh unless its stamp and revision are the
  // ones they were sized for; TRUE when they were rebuilt.
  bool prepareBuckets(const WingedEdgeMesh &mesh);

  // The silhouette set and its counters (all 0 between computations).
  const SilhouetteSet &getSilhouetteSet() const { return silhouette; }
  const SightPoints &getSightPoints() const { return sight; }
  // The flat arrays the brute-force classification reads.
  const SilhouetteArrays &getArrays() const { return arrays; }

protected:
  // Checks the arguments, updates the sight points and the counters;
  // `rebuilt` tells whether the counters were sized for a new mesh.
  bool beginComputation(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                        WingedEdgeMesh *mesh, WEEdgeList *output, bool &rebuilt);
  // The repairs that are switched on, then the output of the object.
  void finishObject(WEEdgeList &output);
  // The zig-zag repair of the projection kind; nothing here.
  virtual void repairZigZag();

  int triangleRepair;
  int zigZagRepair;
  int meshStamp;
  unsigned meshRevision;
  SilhouetteSet silhouette;
  SightPoints sight;
  SilhouetteArrays arrays;
};

#endif // LUMIVAR_EDGES_SFCOMPSILHOUETTE_H
