#ifndef LUMIVAR_TESTS_HQ_STREAMLINEFIXTURES_H
#define LUMIVAR_TESTS_HQ_STREAMLINEFIXTURES_H

// Half-edge models and line fields for the streamline tests: models built
// straight from triangles (SbHeModelHQ's own building operations, so that
// broken input can be made too) or from a sample model through the
// winged-edge mesh, and fields given as a direction per vertex id.

#include <cstddef>

#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/StreamlineTracerHQ.h>

#include "../../examples/Varlo/models/SampleModels.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace lvtest {

struct TriangleSoup {
  std::vector<SbVec3f> points;
  std::vector<std::array<int, 3>> triangles; // counter-clockwise from the front
};

// A linked model of the soup (vertex i = point i, triangle j = triangle j).
std::unique_ptr<SbHeModelHQ> buildModel(const TriangleSoup &soup);
// A linked model of a sample model's parts, through the winged-edge mesh.
std::unique_ptr<SbHeModelHQ> buildModel(const lvmodels::Model &model);

// Open cylinder about the z axis from z = 0 to `height`, facing out:
// `around` points per ring, `rows` bands of quads split into triangles.
TriangleSoup cylinder(float radius, float height, int around, int rows);
// n x n quads over [0, size]^2 in z = 0 facing +z, each split into two
// triangles; `skip` lists quads (row * n + column) left out as holes.
TriangleSoup flatSquare(int n, float size, const std::vector<int> &skip = {});

// A direction per vertex id from a function of the position and normal.
std::vector<SbVec3f> fieldOf(const SbHeModelHQ &model,
                             const std::function<SbVec3f(const SbVec3f &, const SbVec3f &)> &f);

// Polylines of the tracer's output, as points.
std::vector<std::vector<SbVec3f>> outputLines(const StreamlineTracerHQ &tracer);
// Length of a polyline.
float polylineLength(const std::vector<SbVec3f> &line);
// Smallest distance between the polylines (points of one to segments of
// the other), by brute force.
float polylineDistance(const std::vector<SbVec3f> &a, const std::vector<SbVec3f> &b);

} // namespace lvtest

#endif
