#ifndef LUMIVAR_EDGES_SFCOMPFEATURELINES_H
#define LUMIVAR_EDGES_SFCOMPFEATURELINES_H

#include <Lumivar/edges/SfCompEdge.h>

#include <functional>
#include <vector>

struct WEEdge;
class WingedEdgeObject;

// Base of the view-independent edge strategies (border and sharp edges).
// Each caches the edges it found per object until the mesh (or the sharp
// angle) changes; an object is scanned the first time it is selected, so
// changing the shape key finds every object's edges. Output edges leave
// with flags 0. Computes nothing itself.
class SfCompFeatureLines : public SfCompEdge {
public:
  SfCompFeatureLines();
  virtual ~SfCompFeatureLines();

  // Ignores the view volume and the model matrix; forwards to computeEdges.
  virtual void compute(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                       WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);
  virtual void computeEdges(WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);

  // The sharp-edge angle in degrees (read by SfCompFLSharpEdges).
  void setAngle(float degrees) { angle = degrees; }
  float getAngle() const { return angle; }

  // An edge with face1 or face2 missing.
  static bool isBorder(const WEEdge &e);
  // cos((180 - degrees) degrees) in double precision: faces whose normals'
  // dot product is below it meet at less than `degrees`.
  static double sharpCosine(float degrees);
  // A two-faced edge whose face normals' dot product is below `cosine`; a
  // product that does not compare (NaN) counts as below.
  static bool isSharp(const WEEdge &e, double cosine);

protected:
  // Drops every cached list.
  void clearCache();
  // For each selected object: scans its edges with `test` unless its list
  // is cached, then appends the list to output with flags 0.
  void collectCached(WingedEdgeMesh &mesh, WEEdgeList &output, int shapeKey,
                     const std::function<bool(const WEEdge &)> &test);

  // Remembers the mesh's stamp and revision; true when either differs from
  // the ones remembered before.
  bool meshChanged(const WingedEdgeMesh &mesh);

  float angle;
  int meshStamp;
  unsigned meshRevision;

private:
  // Per object (by its place in the mesh), its edges once scanned.
  std::vector<std::vector<WEEdge *>> edgeCache;
  std::vector<bool> cacheValid;
};

#endif // LUMIVAR_EDGES_SFCOMPFEATURELINES_H
