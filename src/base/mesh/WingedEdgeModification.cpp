// The modification steps of the mesh: each runs a unit of its own on every
// object.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Lumivar/mesh/CatmullClarkSubdivision.h>
#include <Lumivar/mesh/DooSabinSubdivision.h>
#include <Lumivar/mesh/Polygonation.h>
#include <Lumivar/mesh/Smoothing.h>
#include <Lumivar/mesh/TriangleSubdivision.h>

namespace {

enum { DOO_SABIN = 1, CATMULL_CLARK = 2, LOOP = 3, BUTTERFLY = 4 };

// One refinement of an object; dividing (no reposition) has no Doo-Sabin
// form. False for a mode that does nothing.
bool refine(WingedEdgeObject &object, int mode, int steps, bool reposition)
{
  switch (mode) {
  case DOO_SABIN:
    if (reposition)
      lmesh::dooSabinSubdivide(object, steps);
    return reposition;
  case CATMULL_CLARK:
    lmesh::catmullClarkSubdivide(object, steps, reposition);
    return true;
  case LOOP:
  case BUTTERFLY:
    lmesh::triangleSubdivide(object,
                             mode == LOOP ? lmesh::TriangleScheme::Loop
                                          : lmesh::TriangleScheme::Butterfly,
                             steps, reposition);
    return true;
  }
  return false;
}

// Runs refine on every object, then rebuilds the mesh; refine returns false
// for a mode it does not know, which leaves the mesh as it is.
template <class Refine>
void refineObjects(WingedEdgeMesh &mesh, int steps, Refine refine)
{
  if (steps == 0)
    return;
  bool refined = false;
  for (WingedEdgeObject &object : mesh.objects)
    refined = refine(object) || refined;
  if (refined)
    mesh.rebuild();
}

} // namespace

void WingedEdgeMesh::connectObjects()
{
  // A zero-length edge would give a weld distance of 0, so the shortest
  // edge is taken among those of non-zero length.
  float shortest = 0.0f;
  for (const WingedEdgeObject &object : objects)
    for (const WEEdge &e : object.edges) {
      const float length = (e.vertex1->position - e.vertex2->position).length();
      if (length > 0.0f && (shortest == 0.0f || length < shortest))
        shortest = length;
    }
  if (objects.empty())
    return;
  mergeObjects();
  if (shortest > 0.0f)
    objects.front().weldVertices(0.5 * double(shortest));
}

void WingedEdgeMesh::markSharpEdges(double angleDegrees)
{
  for (WingedEdgeObject &object : objects)
    lmesh::markSharpEdges(object, angleDegrees);
}

void WingedEdgeMesh::polygonate(double angleDegrees)
{
  for (WingedEdgeObject &object : objects)
    lmesh::polygonate(object, angleDegrees);
}

void WingedEdgeMesh::divide(int mode, int steps)
{
  refineObjects(*this, steps, [&](WingedEdgeObject &o) { return refine(o, mode, steps, false); });
}

void WingedEdgeMesh::subdivide(int mode, int steps)
{
  refineObjects(*this, steps, [&](WingedEdgeObject &o) { return refine(o, mode, steps, true); });
}

void WingedEdgeMesh::adaptiveSubdivide(int mode, int steps, bool reposition)
{
  if (mode != LOOP && mode != BUTTERFLY)
    return;
  const lmesh::TriangleScheme scheme =
      mode == LOOP ? lmesh::TriangleScheme::Loop : lmesh::TriangleScheme::Butterfly;
  refineObjects(*this, steps, [&](WingedEdgeObject &object) {
    lmesh::triangleSubdivide(object, scheme, steps, reposition, true, 45.0);
    return true;
  });
}

void WingedEdgeMesh::smooth(int steps, double speed)
{
  for (WingedEdgeObject &object : objects)
    lmesh::smoothObject(object, steps, speed, false);
}
