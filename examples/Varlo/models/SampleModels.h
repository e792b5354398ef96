#ifndef LUMIVAR_EXAMPLES_SAMPLEMODELS_H
#define LUMIVAR_EXAMPLES_SAMPLEMODELS_H

// The sample models of the demo, as indexed triangle strips: one generator
// for the files written at build time (make_models) and for the tests and
// benchmarks, which include this header directly. Plain C++ without Coin, so
// that the file writer needs no library. Every strip starts with a
// counter-clockwise triangle seen from outside, so faces face outwards also
// without normals.

#include <array>
#include <cmath>
#include <cstdint>
#include <locale>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace lvmodels {

using Vec3 = std::array<float, 3>;

// One shape: an SoCoordinate3 (points), optionally an SoNormal (normals, one
// per point, indexed like the points) and an SoIndexedTriangleStripSet
// (coordIndex, every strip ended by -1).
struct Part {
  std::vector<Vec3> points;
  std::vector<Vec3> normals;
  std::vector<int32_t> coordIndex;
};

struct Model {
  std::string name; // file name without ".iv"
  std::vector<Part> parts;
};

// Strips between consecutive rows of point indices, rows running from top
// to bottom and columns from left to right as seen from the front side.
inline void addGridStrips(Part &part, const std::vector<std::vector<int32_t>> &rows)
{
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      part.coordIndex.push_back(rows[r][c]);
      part.coordIndex.push_back(rows[r + 1][c]);
    }
    part.coordIndex.push_back(-1);
  }
}

// Number of triangles with three different coordinate indices.
inline size_t triangleCount(const Part &part)
{
  size_t count = 0, length = 0;
  for (size_t k = 0; k < part.coordIndex.size(); ++k) {
    if (part.coordIndex[k] < 0) {
      length = 0;
      continue;
    }
    if (++length < 3)
      continue;
    const int32_t a = part.coordIndex[k - 2], b = part.coordIndex[k - 1], c = part.coordIndex[k];
    if (a != b && b != c && a != c)
      ++count;
  }
  return count;
}

inline size_t triangleCount(const Model &model)
{
  size_t count = 0;
  for (const Part &part : model.parts)
    count += triangleCount(part);
  return count;
}

constexpr double kPi = 3.14159265358979323846;

// Latitude-longitude sphere with one point at each pole; normals radial.
inline Part sphere(float radius, int slices, int stacks, Vec3 centre = {0, 0, 0})
{
  Part part;
  auto add = [&](double theta, double phi) {
    const Vec3 n = {float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                    float(std::cos(theta))};
    part.points.push_back({centre[0] + radius * n[0], centre[1] + radius * n[1],
                           centre[2] + radius * n[2]});
    part.normals.push_back(n);
    return int32_t(part.points.size() - 1);
  };
  std::vector<std::vector<int32_t>> rows;
  const int32_t north = add(0, 0);
  rows.emplace_back(size_t(slices + 1), north);
  for (int i = 1; i < stacks; ++i) {
    std::vector<int32_t> row;
    for (int j = 0; j < slices; ++j)
      row.push_back(add(kPi * i / stacks, 2 * kPi * j / slices));
    row.push_back(row.front());
    rows.push_back(row);
  }
  const int32_t south = add(kPi, 0);
  rows.emplace_back(size_t(slices + 1), south);
  addGridStrips(part, rows);
  return part;
}

// Torus around the z axis; rows run along the tube from its top outwards.
inline Part torus(float major, float minor, int around, int tube, Vec3 centre = {0, 0, 0})
{
  Part part;
  std::vector<std::vector<int32_t>> rows(size_t(tube + 1));
  for (int i = 0; i < tube; ++i) {
    const double v = -2 * kPi * i / tube;
    for (int j = 0; j < around; ++j) {
      const double u = 2 * kPi * j / around;
      const Vec3 n = {float(std::cos(v) * std::cos(u)), float(std::cos(v) * std::sin(u)),
                      float(std::sin(v))};
      const double ring = major + minor * std::cos(v);
      part.points.push_back({float(centre[0] + ring * std::cos(u)),
                             float(centre[1] + ring * std::sin(u)),
                             float(centre[2] + minor * std::sin(v))});
      part.normals.push_back(n);
      rows[size_t(i)].push_back(int32_t(part.points.size() - 1));
    }
    rows[size_t(i)].push_back(rows[size_t(i)].front());
  }
  rows[size_t(tube)] = rows[0];
  addGridStrips(part, rows);
  return part;
}

// Closed box from `low` with the given size, each side cut into n x n
// quads; the points along its edges are shared by the sides.
inline Part box(Vec3 low, Vec3 size, int n)
{
  Part part;
  std::map<std::array<int, 3>, int32_t> pointAt;
  auto point = [&](std::array<int, 3> lattice) {
    const auto found = pointAt.find(lattice);
    if (found != pointAt.end())
      return found->second;
    part.points.push_back({low[0] + size[0] * lattice[0] / n, low[1] + size[1] * lattice[1] / n,
                           low[2] + size[2] * lattice[2] / n});
    return pointAt[lattice] = int32_t(part.points.size() - 1);
  };
  // Per side: the axis of its normal, the level on it, and the right and up
  // axes with right x up = outward normal.
  const int sides[6][4] = {{0, n, 1, 2}, {0, 0, 2, 1}, {1, n, 2, 0},
                           {1, 0, 0, 2}, {2, n, 0, 1}, {2, 0, 1, 0}};
  for (const auto &side : sides) {
    std::vector<std::vector<int32_t>> rows;
    for (int up = n; up >= 0; --up) {
      std::vector<int32_t> row;
      for (int right = 0; right <= n; ++right) {
        std::array<int, 3> lattice;
        lattice[size_t(side[0])] = side[1];
        lattice[size_t(side[2])] = right;
        lattice[size_t(side[3])] = up;
        row.push_back(point(lattice));
      }
      rows.push_back(row);
    }
    addGridStrips(part, rows);
  }
  return part;
}

// Open wavy sheet over [-1, 1] x [-1, 1], facing +z, with n x n quads.
inline Part wavySheet(int n)
{
  Part part;
  std::vector<std::vector<int32_t>> rows;
  for (int i = n; i >= 0; --i) {
    std::vector<int32_t> row;
    for (int j = 0; j <= n; ++j) {
      const double x = -1 + 2.0 * j / n, y = -1 + 2.0 * i / n;
      part.points.push_back({float(x), float(y), float(0.15 * std::sin(3 * x) * std::cos(2 * y))});
      row.push_back(int32_t(part.points.size() - 1));
    }
    rows.push_back(row);
  }
  addGridStrips(part, rows);
  return part;
}

// Every sample model the demo ships, in file order.
inline std::vector<Model> sampleModels()
{
  std::vector<Model> models;
  models.push_back({"sphere", {sphere(1.0f, 64, 32)}});
  models.push_back({"torus", {torus(1.0f, 0.35f, 64, 32)}});
  models.push_back({"box", {box({-1.0f, -0.5f, -0.75f}, {2.0f, 1.0f, 1.5f}, 4)}});
  models.push_back({"sheet", {wavySheet(40)}});
  // Several objects; without normals, so that no part takes another's
  // normal node.
  Model objects{"objects",
                {sphere(0.6f, 32, 16, {-1.6f, 0, 0}), box({-0.5f, -0.5f, -0.5f}, {1, 1, 1}, 2),
                 torus(0.6f, 0.2f, 48, 16, {1.8f, 0, 0})}};
  for (Part &part : objects.parts)
    part.normals.clear();
  models.push_back(objects);
  models.push_back({"large", {torus(1.0f, 0.4f, 400, 160)}});
  return models;
}

// Writes the model as an Inventor 2.1 text file: one Separator per part
// holding Coordinate3, Normal (when the part has normals) and
// IndexedTriangleStripSet. Numbers in the C locale.
inline void writeInventor(std::ostream &out, const Model &model)
{
  out.imbue(std::locale::classic());
  out.precision(7);
  out << "#Inventor V2.1 ascii\n\nSeparator {\n";
  auto writeVectors = [&](const char *node, const char *field, const std::vector<Vec3> &values) {
    out << "    " << node << " {\n      " << field << " [\n";
    for (size_t k = 0; k < values.size(); ++k)
      out << "        " << values[k][0] << ' ' << values[k][1] << ' ' << values[k][2]
          << (k + 1 < values.size() ? ",\n" : "\n");
    out << "      ]\n    }\n";
  };
  auto writeIndices = [&](const char *field, const std::vector<int32_t> &values) {
    out << "      " << field << " [";
    for (size_t k = 0; k < values.size(); ++k)
      out << (k % 16 ? " " : "\n        ") << values[k] << (k + 1 < values.size() ? "," : "");
    out << "\n      ]\n";
  };
  for (const Part &part : model.parts) {
    out << "  Separator {\n";
    writeVectors("Coordinate3", "point", part.points);
    if (!part.normals.empty())
      writeVectors("Normal", "vector", part.normals);
    out << "    IndexedTriangleStripSet {\n";
    writeIndices("coordIndex", part.coordIndex);
    if (!part.normals.empty())
      writeIndices("normalIndex", part.coordIndex);
    out << "    }\n  }\n";
  }
  out << "}\n";
}

// The scene text with the model's group in place of the empty group
// "DEF HQModel Separator { }"; the text unchanged when it has no such group.
inline std::string sceneWithModel(const std::string &scene, const Model &model)
{
  const std::string slot = "DEF HQModel Separator { }";
  const size_t at = scene.find(slot);
  if (at == std::string::npos)
    return scene;
  std::ostringstream text;
  writeInventor(text, model);
  std::string group = text.str();
  group.erase(0, group.find("Separator {"));
  while (!group.empty() && group.back() == '\n')
    group.pop_back();
  return scene.substr(0, at) + "DEF HQModel " + group + scene.substr(at + slot.size());
}

} // namespace lvmodels

#endif // LUMIVAR_EXAMPLES_SAMPLEMODELS_H
