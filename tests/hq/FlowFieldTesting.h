#ifndef LUMIVAR_TESTS_HQ_FLOWFIELDTESTING_H
#define LUMIVAR_TESTS_HQ_FLOWFIELDTESTING_H

// Small half-edge models and hand-set direction fields for the direction
// field tests: models are built through the model's own low-level calls,
// fields by writing records for the model's current stamp.

#include <Lumivar/hq/SbFlowFieldHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>

#include <Inventor/SbLinear.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace flowtest {

// A model from points and counter-clockwise triangles.
std::unique_ptr<SbHeModelHQ> makeModel(const std::vector<SbVec3f> &points,
                                       const std::vector<std::array<int, 3>> &triangles);

// (n + 1) x (n + 1) points over [0, n] x [0, n], z = height(x, y), two
// triangles per cell facing +z. Vertex id = j (n + 1) + i for point (i, j).
std::unique_ptr<SbHeModelHQ> makeGrid(int n,
                                      const std::function<float(float, float)> &height = nullptr);

// An open cylinder about the z axis: `around` points per ring, rings + 1
// rings from z = 0 to z = length, triangles facing outwards. Vertex id =
// ring x around + k.
std::unique_ptr<SbHeModelHQ> makeCylinder(float radius, float length, int around, int rings);

// Writes one record per vertex for the model's current stamp: direction
// of(vertex) projected into the tangent plane and normalized, crossDirection
// = direction x normal, fixed by isFixed (all free when empty).
void setField(SbFlowFieldHQ &field, const SbHeModelHQ &model,
              const std::function<SbVec3f(const SbHeModelHQ::Vertex &)> &of,
              const std::function<bool(const SbHeModelHQ::Vertex &)> &isFixed = nullptr);

// Misalignment of the whole field: the sum over edges of 1 - cos(2 delta),
// delta the edge angle; 0 for a parallel field.
double fieldEnergy(const SbHeModelHQ &model, const SbFlowFieldHQ &field);

// Unsigned angle in [0, pi/2] between two line directions.
float lineAngle(const SbVec3f &a, const SbVec3f &b);

} // namespace flowtest

#endif
