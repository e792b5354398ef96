#ifndef LUMIVAR_TESTS_MESHFIXTURES_H
#define LUMIVAR_TESTS_MESHFIXTURES_H

// Small meshes for tests, built the way the generator builds them (from
// triangle strips through WingedEdgeMesh::addObjectFromStrips), plus a
// builder for polygon faces. Every strip starts counter-clockwise seen from
// the side its faces face, so a mesh built without input normals faces that
// way. Typical use:
//
//   auto mesh = lvtest::buildMesh({lvtest::closedCube()});
//   EXPECT_TRUE(lvtest::meshIsSound(*mesh));          // support/MeshChecker.h
//   auto two = lvtest::buildMesh({lvtest::closedCube(), lvtest::closedCube({1, 0, 0})});
//
// The shapes of the demo's sample models are in lvmodels (SampleModels.h);
// stripsOf turns one of their parts into a StripSet.

#include <Inventor/SbLinear.h>

#include <memory>
#include <vector>

#include "../../examples/Varlo/models/SampleModels.h"

class WingedEdgeMesh;
class WingedEdgeObject;

namespace lvtest {

// Triangle strips of one object.
struct StripSet {
  std::vector<SbVec3f> points;
  std::vector<std::vector<int>> strips; // coordinate indices, one list per strip
  // Input normals, one per point (normal index = coordinate index); empty
  // gives every corner the normal (0,0,0), as a file without normals does.
  std::vector<SbVec3f> normals;

  // addObjectFromStrips on mesh with the given object id.
  void addTo(WingedEdgeMesh &mesh, int objectId) const;
};

// A mesh with one object per strip set, object ids 0, 1, ...
std::unique_ptr<WingedEdgeMesh> buildMesh(const std::vector<StripSet> &objects);

// (0,0,0) (1,0,0) (0,1,0): one triangle facing +z.
StripSet singleTriangle();
// One strip of n points zig-zagging along +x in z = 0 (n - 2 triangles
// facing +z): point 2k at (k, 1, 0), point 2k+1 at (k, 0, 0).
StripSet zigZagStrip(int n);
// Unit cube from `low`: 8 points, 6 strips of 4, 12 triangles facing out.
StripSet closedCube(SbVec3f low = SbVec3f(0, 0, 0), float size = 1.0f);
// Icosahedron on the unit sphere, each face subdivided `levels` times
// (20 * 4^levels triangles, each its own strip of 3), facing out.
StripSet icosphere(int levels, float radius = 1.0f);
// n x n quads over [0, n] x [0, n] in z = 0, facing +z; one border loop.
StripSet openSquare(int n);
// openSquare(n) with cells of side `cell`, turned by `rotation` about its
// middle and moved to `centre`: a flat face lying slantwise in space, whose
// float coordinates are rounded off its plane.
StripSet tiltedSquare(int n, float cell, const SbRotation &rotation, const SbVec3f &centre);
// Two unit squares meeting at a right angle along the y axis ("book"):
// one in z = 0 (x from 0 to 1), one in x = 0 (z from 0 to 1), both facing
// away from the inside of the fold.
StripSet book();
// Three triangles on the edge (0,0,0)-(0,1,0) ("fin"): not a 2-manifold.
StripSet fin();
// A part of a sample model (strips cut at -1, with its normals).
StripSet stripsOf(const lvmodels::Part &part);

// Appends to mesh an object with the given polygon faces (point indices,
// counter-clockwise seen from the front), fully linked, holes closed,
// normals computed, renumbered. Faces sharing an edge must run it opposite
// ways. Returns the new object.
WingedEdgeObject &addPolygonObject(WingedEdgeMesh &mesh, const std::vector<SbVec3f> &points,
                                   const std::vector<std::vector<int>> &faces, int objectId = 0);

} // namespace lvtest

#endif
