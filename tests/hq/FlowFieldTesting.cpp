/*
 * Builds small half-edge models by adding every vertex and triangle through the model's low-level
 * calls and then linking twins, writes hand-made direction records for each vertex, and measures
 * how well those directions align. makeGrid and makeCylinder only generate points and index
 * triples and hand them to makeModel. setField must run after the model is built, because it reads
 * each vertex's normal and copies the model's stamp into the field. fieldEnergy sums over the
 * per-half-edge angles that the field computes, and lineAngle compares directions without regard
 * to sign.
 */
#include "FlowFieldTesting.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace flowtest {

std::unique_ptr<SbHeModelHQ> makeModel(const std::vector<SbVec3f> &points,
                                       const std::vector<std::array<int, 3>> &triangles)
{
  auto model = std::make_unique<SbHeModelHQ>();
  // Vertex and triangle ids are simply their indices in the input vectors.
  for (size_t i = 0; i < points.size(); ++i)
    model->addVertex(points[i], static_cast<int>(i));
  for (size_t t = 0; t < triangles.size(); ++t)
    model->addTriangle(triangles[t][0], triangles[t][1], triangles[t][2], static_cast<int>(t));
  // Runs only after all triangles exist, so each half-edge can find its opposite.
  model->linkTwins();
  return model;
}

std::unique_ptr<SbHeModelHQ> makeGrid(int n, const std::function<float(float, float)> &height)
{
  std::vector<SbVec3f> points;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      points.emplace_back(float(i), float(j), height ? height(float(i), float(j)) : 0.0f);
  std::vector<std::array<int, 3>> triangles;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // For example, with n = 2 the cell (0, 0) has a = 0, b = 1, c = 3, d = 4 and gives triangles
      // (0, 1, 4) and (0, 4, 3).
      const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      triangles.push_back({a, b, d});
      triangles.push_back({a, d, c});
    }
  }
  return makeModel(points, triangles);
}

std::unique_ptr<SbHeModelHQ> makeCylinder(float radius, float length, int around, int rings)
{
  std::vector<SbVec3f> points;
  for (int r = 0; r <= rings; ++r) {
    for (int k = 0; k < around; ++k) {
      const double phi = 2.0 * M_PI * k / around;
      points.emplace_back(float(radius * std::cos(phi)), float(radius * std::sin(phi)),
                          length * r / rings);
    }
  }
  std::vector<std::array<int, 3>> triangles;
  for (int r = 0; r < rings; ++r) {
    for (int k = 0; k < around; ++k) {
      // The modulo closes the ring: when k = around - 1, b wraps to the ring's first point, so no
      // seam vertices are duplicated.
      const int a = r * around + k, b = r * around + (k + 1) % around;
      const int c = a + around, d = b + around;
      // Counter-clockwise seen from outside: around is +phi, up is +z.
      triangles.push_back({a, b, d});
      triangles.push_back({a, d, c});
    }
  }
  return makeModel(points, triangles);
}

void setField(SbFlowFieldHQ &field, const SbHeModelHQ &model,
              const std::function<SbVec3f(const SbHeModelHQ::Vertex &)> &of,
              const std::function<bool(const SbHeModelHQ::Vertex &)> &isFixed)
{
  // Clears old records so that records[i] matches the i-th entry of model.vertices.
  field.clear();
  for (const SbHeModelHQ::Vertex *vertex : model.vertices) {
    FlowDirectionHQ *record = SbFlowFieldHQ::vertexPool.allocate<FlowDirectionHQ>();
    const SbVec3f &n = vertex->normal;
    SbVec3f d = of(*vertex);
    // Subtracting the normal component leaves only the part of the direction in the tangent plane.
    d -= n * d.dot(n);
    d.normalize();
    record->direction = d;
    record->crossDirection = d.cross(n);
    record->fixed = isFixed ? isFixed(*vertex) : false;
    field.records.push_back(record);
  }
  // The copied stamp marks the records as belonging to the model's current state.
  field.modelStamp = model.stamp;
}

double fieldEnergy(const SbHeModelHQ &model, const SbFlowFieldHQ &field)
{
  SbFlowFieldHQ::EdgeAngles angles;
  field.computeEdgeAngles(&model, angles);
  double sum = 0.0;
  for (const auto &entry : angles)
    sum += 1.0 - std::cos(2.0 * entry.second);
  return sum * 0.5; // each edge is stored under both half-edges
}

float lineAngle(const SbVec3f &a, const SbVec3f &b)
{
  // fabs makes a direction and its negation equal. min clamps rounding above 1 so acos stays
  // defined; for example, (1,0,0) and (-1,0,0) give c = 1 and an angle of 0.
  const float c = std::fabs(a.dot(b)) / (a.length() * b.length());
  return std::acos(std::min(1.0f, c));
}

} // namespace flowtest
