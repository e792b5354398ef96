#ifndef LUMIVAR_TESTS_SOWINGEDEDGETESTSCENES_H
#define LUMIVAR_TESTS_SOWINGEDEDGETESTSCENES_H

// Meshes and scene parts shared by the curvature and mesh display tests.

#include "support/MeshFixtures.h"

#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SbLinear.h>
#include <Inventor/actions/SoAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace lvtest {

// A surface of `rows` x `columns` quads over the points point(i, j),
// i = 0 .. columns (i = columns wraps round to 0 when `wrap`), j = 0 .. rows;
// quad (i, j) runs counter-clockwise i, i + 1 then j, j + 1 seen from the
// front. Quads, or each quad split in two triangles.
inline std::unique_ptr<WingedEdgeMesh> quadSurface(int columns, int rows, bool wrap, bool quads,
                                                   const std::function<SbVec3f(int, int)> &point)
{
  const int perRow = wrap ? columns : columns + 1;
  std::vector<SbVec3f> points;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i < perRow; ++i)
      points.push_back(point(i, j));
  auto at = [&](int i, int j) { return j * perRow + i % perRow; };
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      if (quads) {
        faces.push_back({a, b, c, d});
      } else {
        faces.push_back({a, b, c});
        faces.push_back({a, c, d});
      }
    }
  auto mesh = std::make_unique<WingedEdgeMesh>();
  addPolygonObject(*mesh, points, faces);
  return mesh;
}

// A coarse gear around the z axis, 0.108 across and 0.02 thick: ten teeth
// of four outline points each, both flat sides fanned from their centre,
// every triangle its own strip, no normals (as a small model file may come).
inline lvmodels::Part coarseGear()
{
  const int teeth = 10;
  const float tip = 0.054f, root = 0.044f, half = 0.01f;
  const float step[4] = {0.0f, 0.15f, 0.35f, 0.5f}; // of a tooth's period
  const float radius[4] = {root, tip, tip, root};
  lvmodels::Part part;
  const int n = 4 * teeth;
  for (float z : {half, -half}) {
    for (int k = 0; k < n; ++k) {
      const double a = 2 * lvmodels::kPi * (k / 4 + step[k % 4]) / teeth;
      part.points.push_back({float(radius[k % 4] * std::cos(a)), float(radius[k % 4] * std::sin(a)), z});
    }
  }
  part.points.push_back({0, 0, half});
  part.points.push_back({0, 0, -half});
  auto triangle = [&](int a, int b, int c) {
    for (int i : {a, b, c, -1})
      part.coordIndex.push_back(i);
  };
  for (int k = 0; k < n; ++k) {
    const int next = (k + 1) % n;
    triangle(2 * n, k, next);                  // top, facing +z
    triangle(2 * n + 1, n + next, n + k);      // bottom, facing -z
    triangle(k, n + k, n + next);              // wall, facing out
    triangle(k, n + next, next);
  }
  return part;
}

// The part with its points scaled about the origin by the factors along x,
// y and z. Its normals, if any, are left out: they would not fit a shape
// scaled unevenly.
inline lvmodels::Part scaledPart(lvmodels::Part part, const lvmodels::Vec3 &factors)
{
  for (lvmodels::Vec3 &p : part.points)
    for (size_t a = 0; a < 3; ++a)
      p[a] *= factors[a];
  part.normals.clear();
  return part;
}

// A cube far outside the test cameras' view: a shape that Coin finds worth
// caching, so that an auto-caching separator holding it builds a cache.
inline void addShapeOutOfView(SoGroup *group)
{
  SoTranslation *away = new SoTranslation;
  away->translation.setValue(10, 0, 0);
  group->addChild(away);
  group->addChild(new SoCube);
}

// Publishes *mesh in every traversal (the scene keeps the node).
inline SoCallback *meshSource(WingedEdgeMesh **mesh)
{
  SoCallback *node = new SoCallback;
  node->setCallback(
      [](void *data, SoAction *action) {
        SoWingedEdgeElement::set(action->getState(), action->getCurPathTail(),
                                 *static_cast<WingedEdgeMesh **>(data));
      },
      mesh);
  return node;
}

} // namespace lvtest

#endif
