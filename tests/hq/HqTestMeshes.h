#ifndef LUMIVAR_TESTS_HQ_HQTESTMESHES_H
#define LUMIVAR_TESTS_HQ_HQTESTMESHES_H

// Analytic surfaces as winged-edge meshes for the HQ tests, and a node that
// publishes a test-built mesh in the traversal state.
//
//   hqtest::Surface s = hqtest::ellipsoid(1, 1.5, 0.8, 48, 120);
//   auto mesh = hqtest::toMesh(s);          // one object, fully linked
//   SbHeModelHQ model;  model.build(*mesh); // vertex i = s.points[i]

#include <Inventor/SbLinear.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <functional>
#include <memory>
#include <vector>

class WingedEdgeMesh;

namespace lvmodels {
struct Part;
}

namespace hqtest {

// Polygon faces over points, counter-clockwise seen from the front.
struct Surface {
  std::vector<SbVec3f> points;
  std::vector<std::vector<int>> faces;
};

// Samples f on an (nu + 1) x (nv + 1) grid of u, v in [0, 1]; point
// (i, j) has index j * (nu + 1) + i. Two triangles per cell, facing along
// f_u x f_v.
Surface grid(int nu, int nv, const std::function<SbVec3f(double u, double v)> &f);
// z = f(x, y) over [-half, half]^2 with n (even) cells a side; the point at
// the origin is centreIndex(n). Faces face +z, or -z with facingDown.
Surface heightField(int n, double half, const std::function<double(double, double)> &f,
                    bool facingDown = false);
int centreIndex(int n);
// x^2/a^2 + y^2/b^2 + z^2/c^2 = 1, faces facing out: point 0 is the pole
// (0, 0, c), the last point the pole (0, 0, -c), between them stacks - 1
// rings of `slices` points.
Surface ellipsoid(double a, double b, double c, int slices, int stacks);
// Open cylinder of radius r about the z axis, z in [0, height], faces
// facing out; `around` points a ring, `along` cells high.
Surface cylinder(double r, double height, int around, int along);

// The triangles of a part's strips, each wound as the strip draws it.
Surface trianglesOf(const lvmodels::Part &part);
// A part listing the surface's faces one by one, each fanned into strips of
// one triangle, so that every triangle keeps its own winding.
lvmodels::Part partOf(const Surface &surface);

// A square ground plane z = height over [-half, half]^2, one strip of two
// triangles.
lvmodels::Part groundPlane(float half, float height);

// A mesh of one object with the surface's faces (points keep their order).
std::unique_ptr<WingedEdgeMesh> toMesh(const Surface &surface);

// Sets a borrowed mesh (null allowed) into SoWingedEdgeElement in the GL
// render and callback actions.
class PublishMesh : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(PublishMesh);

public:
  static void initClass(void);
  explicit PublishMesh(WingedEdgeMesh *mesh = nullptr);

  WingedEdgeMesh *mesh;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~PublishMesh();
};

} // namespace hqtest

#endif
