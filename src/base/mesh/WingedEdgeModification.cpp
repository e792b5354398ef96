// The modification steps of the mesh: each runs a unit of its own on every
// object.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Lumivar/mesh/CatmullClarkSubdivision.h>
#include <Lumivar/mesh/DooSabinSubdivision.h>
#include <Lumivar/mesh/Polygonation.h>
#include <Lumivar/mesh/Smoothing.h>
#include <Lumivar/mesh/TriangleSubdivision.h>

#include <cmath>
#include <cstdio>

namespace {

enum { DOO_SABIN = 1, CATMULL_CLARK = 2, LOOP = 3, BUTTERFLY = 4 };

// One refinement of an object; dividing (no reposition) has no Doo-Sabin
// form. False for a mode that does nothing. `compact` tells whether the
// scheme left the object compact (nothing for rebuild to do).
bool refine(WingedEdgeObject &object, int mode, int steps, bool reposition, bool &compact)
{
  switch (mode) {
  case DOO_SABIN:
    if (reposition)
      compact = lmesh::dooSabinSubdivide(object, steps);
    return reposition;
  case CATMULL_CLARK:
    compact = lmesh::catmullClarkSubdivide(object, steps, reposition);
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

// The largest mesh a refinement may make. A face takes some 250 bytes with
// its share of edges and vertices, and a step holds the old and the new
// records for a moment: ten million faces need a few GB.
const double kMaxRefinedFaces = 1e7;

// Faces of the object after `steps` uniform refinements of the mode and the
// closing triangulation (an upper bound for Doo-Sabin at borders); stops
// counting once beyond the limit. F faces, E edges, S face sides (the sum of
// the faces' corner counts).
double refinedFaces(const WingedEdgeObject &object, int mode, int steps, bool reposition)
{
  double F = double(object.faces.size()), E = double(object.edges.size()), S = 0;
  double V = double(object.vertices.size());
  for (const WEFace &f : object.faces)
    S += double(f.edges.size());
  switch (mode) {
  case LOOP:
  case BUTTERFLY:
    // Fan triangulation first, then each triangle becomes four.
    E += S - 3 * F;
    F = S - 2 * F;
    for (int i = 0; i < steps && F <= kMaxRefinedFaces; ++i) {
      E = 2 * E + 3 * F;
      F *= 4;
    }
    return F;
  case CATMULL_CLARK:
    // A quadrilateral per face side; then two triangles per quadrilateral.
    for (int i = 0; i < steps && S - 2 * F <= kMaxRefinedFaces; ++i) {
      const double sides = S;
      E = 2 * E + S;
      F = sides;
      S = 4 * sides;
    }
    return S - 2 * F;
  case DOO_SABIN:
    if (!reposition)
      return F;
    // A face per face, edge and vertex; a corner per face side.
    for (int i = 0; i < steps && S - 2 * F <= kMaxRefinedFaces; ++i) {
      const double faces = F + E + V, sides = S + 6 * E;
      V = S;
      E = S + 2 * E;
      F = faces;
      S = sides;
    }
    return S - 2 * F;
  }
  return F;
}

// Faces of the whole mesh after a uniform refinement.
double refinedFaces(const WingedEdgeMesh &mesh, int mode, int steps, bool reposition)
{
  double faces = 0;
  for (const WingedEdgeObject &object : mesh.objects)
    faces += refinedFaces(object, mode, steps, reposition);
  return faces;
}

// Runs refine(object, compact) on every object with faces, then rebuilds
// the mesh; refine returns false for a mode it does not know, which leaves
// the mesh as it is. Where every object's refinement reports it left the
// object compact, there is nothing to rebuild. A refinement whose result
// (`faces`) would exceed the size limit is refused with a console line.
template <class Refine>
void refineObjects(WingedEdgeMesh &mesh, int steps, double faces, Refine refine)
{
  if (steps == 0)
    return;
  if (faces > kMaxRefinedFaces) {
    std::printf("Refinement refused: %d step(s) would make more than %.0f faces\n", steps,
                kMaxRefinedFaces);
    std::fflush(stdout);
    return;
  }
  bool refined = false, compact = true;
  for (WingedEdgeObject &object : mesh.objects) {
    bool left = false;
    if (!object.faces.empty())
      refined = refine(object, left) || refined;
    compact = compact && left;
  }
  if (refined && !compact)
    mesh.rebuild();
}

} // namespace

void WingedEdgeMesh::connectObjects()
{
  markModified();
  // A zero-length edge would give a weld distance of 0, so the shortest
  // edge is taken among those of non-zero length; an edge with a non-finite
  // end has no length.
  double shortest = 0.0;
  for (const WingedEdgeObject &object : objects)
    for (const WEEdge &e : object.edges) {
      const SbVec3f &a = e.vertex1->position, &b = e.vertex2->position;
      const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
      const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (length > 0.0 && std::isfinite(length) && (shortest == 0.0 || length < shortest))
        shortest = length;
    }
  if (objects.empty())
    return;
  mergeObjects();
  if (shortest > 0.0)
    objects.front().weldVertices(0.5 * shortest);
}

void WingedEdgeMesh::markSharpEdges(double angleDegrees)
{
  markModified();
  for (WingedEdgeObject &object : objects)
    lmesh::markSharpEdges(object, angleDegrees);
}

void WingedEdgeMesh::polygonate(double angleDegrees)
{
  markModified();
  for (WingedEdgeObject &object : objects)
    lmesh::polygonate(object, angleDegrees);
}

void WingedEdgeMesh::divide(int mode, int steps)
{
  markModified();
  refineObjects(*this, steps, refinedFaces(*this, mode, steps, false),
                [&](WingedEdgeObject &o, bool &compact) {
                  return refine(o, mode, steps, false, compact);
                });
}

void WingedEdgeMesh::subdivide(int mode, int steps)
{
  markModified();
  refineObjects(*this, steps, refinedFaces(*this, mode, steps, true),
                [&](WingedEdgeObject &o, bool &compact) {
                  return refine(o, mode, steps, true, compact);
                });
}

void WingedEdgeMesh::adaptiveSubdivide(int mode, int steps, bool reposition)
{
  markModified();
  if (mode != LOOP && mode != BUTTERFLY)
    return;
  const lmesh::TriangleScheme scheme =
      mode == LOOP ? lmesh::TriangleScheme::Loop : lmesh::TriangleScheme::Butterfly;
  // Only where the surface bends: the size is checked before every step
  // (within the limit less the other objects' faces) instead of up front.
  const double total = double(getNumFaces());
  refineObjects(*this, steps, 0.0, [&](WingedEdgeObject &object, bool &) {
    const double others = total - double(object.faces.size());
    lmesh::triangleSubdivide(object, scheme, steps, reposition, true, 45.0,
                             kMaxRefinedFaces - others);
    return true;
  });
}

void WingedEdgeMesh::smooth(int steps, double speed)
{
  markModified();
  for (WingedEdgeObject &object : objects)
    lmesh::smoothObject(object, steps, speed, false);
}
