#ifndef LUMIVAR_EDGES_SFCOMPSILPERSP_H
#define LUMIVAR_EDGES_SFCOMPSILPERSP_H

#include <Lumivar/edges/SfCompSilhouette.h>

// Silhouette strategies for perspective views: the zig-zag repair measures
// how edge-on a triangle is from the eye (sight point 0).
class SfCompSilPersp : public SfCompSilhouette {
public:
  SfCompSilPersp();
  virtual ~SfCompSilPersp();

protected:
  virtual void repairZigZag();
  // Brute force: faces classified towards / away from the eye, edges
  // between the two kinds collected, counted and repaired.
  void computeBruteForce(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                         WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);
};

#endif // LUMIVAR_EDGES_SFCOMPSILPERSP_H
