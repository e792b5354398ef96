#ifndef LUMIVAR_EDGES_SFCOMPSILORTHO_H
#define LUMIVAR_EDGES_SFCOMPSILORTHO_H

#include <Lumivar/edges/SfCompSilhouette.h>

// Silhouette strategies for orthographic views: the zig-zag repair measures
// how edge-on a triangle is against the view direction.
class SfCompSilOrtho : public SfCompSilhouette {
public:
  SfCompSilOrtho();
  virtual ~SfCompSilOrtho();

protected:
  virtual void repairZigZag();
  // Brute force: faces classified by the side of their normal along the view
  // direction, edges between the two kinds collected; counted and repaired
  // only when `countAndRepair`.
  void computeBruteForce(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                         WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey,
                         bool countAndRepair);
};

#endif // LUMIVAR_EDGES_SFCOMPSILORTHO_H
