/*
 * Builds triangle surfaces for the HQ tests from grids, height fields, ellipsoids and cylinders,
 * with points stored in order and faces found by small index lambdas. It converts between these
 * surfaces and strip-based parts and turns a surface into a winged-edge mesh. PublishMesh places a
 * borrowed mesh into SoWingedEdgeElement during GL render and callback traversal.
 */
#include "HqTestMeshes.h"

#include "support/MeshFixtures.h"
#include "support/Traversal.h"

#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

#include <cmath>

namespace hqtest {

Surface grid(int nu, int nv, const std::function<SbVec3f(double, double)> &f)
{
  Surface s;
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i)
      s.points.push_back(f(double(i) / nu, double(j) / nv));
  // Row-major index: with nu = 2, point (1, 1) is 1 * 3 + 1 = 4.
  auto at = [nu](int i, int j) { return j * (nu + 1) + i; };
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      // Both triangles of a cell keep the same turn in u, v, so the whole grid is wound one way.
      s.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      s.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return s;
}

Surface heightField(int n, double half, const std::function<double(double, double)> &f,
                    bool facingDown)
{
  Surface s = grid(n, n, [&](double u, double v) {
    const double x = (2 * u - 1) * half, y = (2 * v - 1) * half;
    return SbVec3f(float(x), float(y), float(f(x, y)));
  });
  // Swapping the second and third corners reverses each face's winding.
  if (facingDown)
    for (std::vector<int> &face : s.faces)
      std::swap(face[1], face[2]);
  return s;
}

int centreIndex(int n)
{
  // n = 4 gives 2 * 5 + 2 = 12, the middle of the 5 x 5 grid, where u = v = 0.5 maps to x = y = 0.
  return (n / 2) * (n + 1) + n / 2;
}

Surface ellipsoid(double a, double b, double c, int slices, int stacks)
{
  Surface s;
  s.points.push_back(SbVec3f(0, 0, float(c)));
  for (int k = 1; k < stacks; ++k) {
    const double polar = M_PI * k / stacks;
    for (int i = 0; i < slices; ++i) {
      const double around = 2 * M_PI * i / slices;
      s.points.push_back(SbVec3f(float(a * std::sin(polar) * std::cos(around)),
                                 float(b * std::sin(polar) * std::sin(around)),
                                 float(c * std::cos(polar))));
    }
  }
  // Index of the south pole, 1 + (stacks - 1) * slices, taken before it is appended.
  const int south = int(s.points.size());
  s.points.push_back(SbVec3f(0, 0, float(-c)));
  // i % slices wraps i = slices back to the ring's first point, which closes the seam.
  auto ring = [slices](int k, int i) { return 1 + (k - 1) * slices + (i % slices); };
  for (int i = 0; i < slices; ++i)
    s.faces.push_back({0, ring(1, i), ring(1, i + 1)});
  for (int k = 1; k + 1 < stacks; ++k)
    for (int i = 0; i < slices; ++i) {
      s.faces.push_back({ring(k, i), ring(k + 1, i), ring(k + 1, i + 1)});
      s.faces.push_back({ring(k, i), ring(k + 1, i + 1), ring(k, i + 1)});
    }
  for (int i = 0; i < slices; ++i)
    s.faces.push_back({south, ring(stacks - 1, i + 1), ring(stacks - 1, i)});
  return s;
}

Surface cylinder(double r, double height, int around, int along)
{
  Surface s;
  for (int j = 0; j <= along; ++j)
    for (int i = 0; i < around; ++i) {
      const double angle = 2 * M_PI * i / around;
      s.points.push_back(SbVec3f(float(r * std::cos(angle)), float(r * std::sin(angle)),
                                 float(height * j / along)));
    }
  // Wraps like the ellipsoid rings, so the last column of cells joins the first.
  auto at = [around](int i, int j) { return j * around + (i % around); };
  for (int j = 0; j < along; ++j)
    for (int i = 0; i < around; ++i) {
      s.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      s.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return s;
}

Surface trianglesOf(const lvmodels::Part &part)
{
  const lvtest::StripSet strips = lvtest::stripsOf(part);
  Surface s;
  s.points = strips.points;
  for (const std::vector<int> &strip : strips.strips)
    for (size_t k = 2; k < strip.size(); ++k) {
      // Every second triangle of a strip is drawn with its first two
      // corners swapped.
      const bool odd = k % 2 == 1;
      // For strip s0 s1 s2 s3, k = 2 gives (s0, s1, s2) and k = 3 gives (s2, s1, s3).
      s.faces.push_back({strip[k - (odd ? 1 : 2)], strip[k - (odd ? 2 : 1)], strip[k]});
    }
  return s;
}

lvmodels::Part groundPlane(float half, float height)
{
  lvmodels::Part plane;
  plane.points = {{-half, -half, height}, {half, -half, height}, {half, half, height}, {-half, half, height}};
  // As a strip, 0 1 3 2 yields (0, 1, 3) and (3, 1, 2), both counter-clockwise when seen from +z.
  plane.coordIndex = {0, 1, 3, 2, -1};
  return plane;
}

lvmodels::Part partOf(const Surface &surface)
{
  lvmodels::Part part;
  for (const SbVec3f &p : surface.points)
    part.points.push_back({p[0], p[1], p[2]});
  for (const std::vector<int> &face : surface.faces)
    for (size_t i = 1; i + 1 < face.size(); ++i)
      part.coordIndex.insert(part.coordIndex.end(), {face[0], face[i], face[i + 1], -1});
  return part;
}

std::unique_ptr<WingedEdgeMesh> toMesh(const Surface &surface)
{
  auto mesh = std::make_unique<WingedEdgeMesh>();
  lvtest::addPolygonObject(*mesh, surface.points, surface.faces);
  return mesh;
}

SO_NODE_SOURCE(PublishMesh);

void PublishMesh::initClass(void)
{
  // Returns early once the type is registered, because every constructor calls this.
  if (getClassTypeId() != SoType::badType())
    return;
  SO_NODE_INIT_CLASS(PublishMesh, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
}

PublishMesh::PublishMesh(WingedEdgeMesh *published) : mesh(published)
{
  // Sets up traversal and the node class from the constructor, so a test can create the node
  // without further setup.
  lvtest::initTraversal();
  initClass();
  SO_NODE_CONSTRUCTOR(PublishMesh);
}

PublishMesh::~PublishMesh()
{
}

void PublishMesh::doAction(SoAction *action)
{
  // The mesh is set for this node into the action's state; the node does not own it.
  SoWingedEdgeElement::set(action->getState(), this, mesh);
}

void PublishMesh::GLRender(SoGLRenderAction *action)
{
  doAction(action);
}

void PublishMesh::callback(SoCallbackAction *action)
{
  doAction(action);
}

} // namespace hqtest
