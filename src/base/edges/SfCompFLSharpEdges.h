#ifndef LUMIVAR_EDGES_SFCOMPFLSHARPEDGES_H
#define LUMIVAR_EDGES_SFCOMPFLSHARPEDGES_H

#include <Lumivar/edges/SfCompFeatureLines.h>

// Sharp edges: two-faced edges whose faces meet at less than the angle
// (SfCompFeatureLines::isSharp), cached per object until the mesh stamp,
// its revision or the angle changes.
class SfCompFLSharpEdges : public SfCompFeatureLines {
public:
  SfCompFLSharpEdges();
  virtual ~SfCompFLSharpEdges();

  virtual void computeEdges(WingedEdgeMesh *mesh, WEEdgeList *output, int shapeKey);

private:
  float cachedAngle;
  double cachedCosine;
};

#endif // LUMIVAR_EDGES_SFCOMPFLSHARPEDGES_H
