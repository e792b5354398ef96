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

// Torus about the z axis (tube radius r about the circle of radius R),
// facing out: `around` points a ring, `tube` rings.
TriangleSoup torus(float R, float r, int around, int tube);
// The unit cube [0, 1]^3 in 12 triangles, facing out.
TriangleSoup cube();
// The soup with `count` extra far-off points (within +-reach of the
// origin, from a fixed sequence) and a triangle over each three of them:
// a few huge triangles beside the model.
TriangleSoup withFarTriangles(TriangleSoup soup, int count, float reach);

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
// Smallest distance between two segments (closest points of both, in
// double precision); the parameters of the closest points on request.
double segmentDistance(const SbVec3f &p0, const SbVec3f &p1, const SbVec3f &q0,
                       const SbVec3f &q1, double *s = nullptr, double *t = nullptr);
// Distances below `near`, by brute force, at which a line (in output
// order) comes beside an earlier one: for each of its vertices the distance
// to every earlier line whose nearest point is not one of that line's ends,
// and for segments that cross between their vertices, their distance. The capsules' end caps are flat: a later line may run up to an
// earlier line's end, or pass just beyond it.
std::vector<double> besideDistances(const std::vector<std::vector<SbVec3f>> &lines, double near);

} // namespace lvtest

#endif
