#ifndef LUMIVAR_BENCHMARKS_PEERINPUT_H
#define LUMIVAR_BENCHMARKS_PEERINPUT_H

// The triangles every mesh of the peer comparison is built from: indexed
// triangle strips (what the library builds from) and the same triangles as a
// plain list (what the half-edge peers take), counter-clockwise from
// outside.

#include "../../examples/Varlo/models/SampleModels.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace peers {

using Vec3 = lvmodels::Vec3;
using Triangle = std::array<int32_t, 3>;

struct Soup {
  std::string name;
  std::vector<Vec3> points;
  std::vector<Vec3> normals; // one per point
  std::vector<int32_t> stripIndex; // strips one after another, no separators
  std::vector<int32_t> stripLengths;
  std::vector<Triangle> triangles; // the strips' triangles in strip order

  size_t triangleCount() const { return triangles.size(); }
};

// Geodesic sphere of radius 1: every face of an icosahedron cut into
// frequency^2 triangles, points pushed onto the sphere; 20 * frequency^2
// triangles (71: 100820, 224: 1003520). One strip per row of a face.
Soup icosphere(int frequency);
// A sample torus of the demo's kind, with its own strips.
Soup torus(int around, int tube);
// The same triangles with every triangle its own strip of three.
Soup asSingleTriangles(const Soup &soup);

} // namespace peers

#endif // LUMIVAR_BENCHMARKS_PEERINPUT_H
