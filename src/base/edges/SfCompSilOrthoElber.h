#ifndef LUMIVAR_EDGES_SFCOMPSILORTHOELBER_H
#define LUMIVAR_EDGES_SFCOMPSILORTHOELBER_H

#include <Lumivar/edges/GaussMap.h>
#include <Lumivar/edges/SfCompSilOrtho.h>

// Orthographic silhouettes through a Gauss map (GaussMap.h): the arcs of an
// object's edges are built once per mesh, when the object is first
// searched; each computation then only intersects the view's great circle
// with them (through the cell grids when the mesh has more than 40000
// faces). Finds the edges SfCompSilOrthoBF finds, then repairs them. Faces
// are not classified.
class SfCompSilOrthoElber : public SfCompSilOrtho {
public:
  SfCompSilOrthoElber();
  virtual ~SfCompSilOrthoElber();

  virtual void computeEdges(const SbViewVolume *viewVolume, const SbMatrix *modelMatrix,
                            WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);

  const GaussMap &getGaussMap() const { return gaussMap; }

private:
  GaussMap gaussMap;
  WEEdgeList found;
};

#endif // LUMIVAR_EDGES_SFCOMPSILORTHOELBER_H
