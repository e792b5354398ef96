/*
 * Builds the input soups for the peer comparison: an icosphere generated as one strip per face
 * row, or the demo torus unpacked from its -1-separated index list. Both are then decoded into an
 * oriented triangle list. asSingleTriangles rewrites a soup so each decoded triangle is its own
 * strip.
 */
#include "PeerInput.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace peers {

namespace {

// Triangle k of a strip uses indices k to k + 2, with the first two swapped on odd k so every
// triangle keeps the strip's winding; triangles with a repeated index are dropped. Example: strip
// 5 6 7 8 gives (5, 6, 7) and (7, 6, 8).
void decodeStrips(Soup &soup)
{
  soup.triangles.clear();
  size_t start = 0;
  for (int32_t length : soup.stripLengths) {
    for (int32_t k = 0; k + 2 < length; ++k) {
      const int32_t *s = &soup.stripIndex[start + size_t(k)];
      if (s[0] == s[1] || s[1] == s[2] || s[0] == s[2])
        continue;
      if (k % 2 == 0)
        soup.triangles.push_back({s[0], s[1], s[2]});
      else
        soup.triangles.push_back({s[1], s[0], s[2]});
    }
    start += size_t(length);
  }
}

std::array<double, 3> normalized(std::array<double, 3> v)
{
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / l, v[1] / l, v[2] / l};
}

} // namespace

Soup icosphere(int n)
{
  const double t = (1.0 + std::sqrt(5.0)) / 2.0;
  const std::array<double, 3> corners[12] = {{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0},
                                             {0, -1, t}, {0, 1, t},  {0, -1, -t}, {0, 1, -t},
                                             {t, 0, -1}, {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                      {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                      {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                      {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (auto &f : faces) { // outward and counter-clockwise, whatever the table says
    const auto &a = corners[f[0]], &b = corners[f[1]], &c = corners[f[2]];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double nx = u[1] * v[2] - u[2] * v[1], ny = u[2] * v[0] - u[0] * v[2],
                 nz = u[0] * v[1] - u[1] * v[0];
    // The cross product is tested against the sum of the three corners, three times the centroid;
    // with the icosahedron centred on the origin, a negative sign means the face points inward,
    // and swapping two corners flips it.
    if (nx * (a[0] + b[0] + c[0]) + ny * (a[1] + b[1] + c[1]) + nz * (a[2] + b[2] + c[2]) < 0)
      std::swap(f[1], f[2]);
  }

  Soup soup;
  // Integer division: frequency 71 gives 100820 triangles and the name icosphere 100k.
  soup.name = "icosphere " + std::to_string(20 * n * n / 1000) + "k";
  // A lattice point is identified by its weights on the icosahedron's
  // corners, so points on shared edges and corners are made once.
  std::unordered_map<uint64_t, int32_t> pointOf;
  auto point = [&](const int f[3], int wa, int wb, int wc) {
    std::pair<int, int> w[3] = {{f[0], wa}, {f[1], wb}, {f[2], wc}};
    // Non-zero weights come first in corner order and zero weights last, so the key does not
    // depend on which face reaches the point. Example: weights 3 and 2 on corners 0 and 5 give the
    // same key from face {0, 11, 5} as from a face holding 0, 5 and 1.
    std::sort(w, w + 3, [](const std::pair<int, int> &x, const std::pair<int, int> &y) {
      return (x.second == 0) != (y.second == 0) ? y.second == 0 : x.first < y.first;
    });
    uint64_t key = 0;
    // Each entry takes 21 bits, the corner index above a 16-bit weight, so three entries fit in 64
    // bits for frequencies up to 65535; zero-weight entries contribute 0.
    for (const auto &entry : w)
      key = (key << 21) | (entry.second ? (uint64_t(entry.first) << 16 | uint64_t(entry.second)) : 0);
    const auto found = pointOf.find(key);
    if (found != pointOf.end())
      return found->second;
    std::array<double, 3> p = {0, 0, 0};
    for (const auto &entry : w)
      for (int k = 0; k < 3; ++k)
        p[size_t(k)] += entry.second * corners[entry.first][size_t(k)];
    p = normalized(p);
    const Vec3 q = {float(p[0]), float(p[1]), float(p[2])};
    soup.points.push_back(q);
    soup.normals.push_back(q);
    const int32_t index = int32_t(soup.points.size() - 1);
    pointOf.emplace(key, index);
    return index;
  };
  // Row r of a face runs from the corner a; P(r, c) has weights
  // (n - r, r - c, c) on (a, b, c). The strip of row r starts with the last
  // up triangle, so its first triangle is counter-clockwise.
  for (const auto &f : faces) {
    auto P = [&](int r, int c) { return point(f, n - r, r - c, c); };
    for (int r = 0; r < n; ++r) {
      soup.stripIndex.push_back(P(r + 1, r + 1));
      for (int c = r; c >= 0; --c) {
        soup.stripIndex.push_back(P(r, c));
        soup.stripIndex.push_back(P(r + 1, c));
      }
      // One lead point plus r + 1 pairs makes 2r + 3 indices and 2r + 1 triangles, so rows 0 to n
      // - 1 give n^2 triangles per face.
      soup.stripLengths.push_back(2 * r + 3);
    }
  }
  decodeStrips(soup);
  return soup;
}

Soup torus(int around, int tube)
{
  const lvmodels::Part part = lvmodels::torus(1.0f, 0.4f, around, tube);
  Soup soup;
  soup.name = "torus " + std::to_string(2 * around * tube / 1000) + "k";
  soup.points = part.points;
  soup.normals = part.normals;
  int32_t length = 0;
  for (int32_t index : part.coordIndex) {
    if (index < 0) {
      soup.stripLengths.push_back(length);
      length = 0;
      continue;
    }
    soup.stripIndex.push_back(index);
    ++length;
  }
  decodeStrips(soup);
  return soup;
}

Soup asSingleTriangles(const Soup &soup)
{
  Soup single = soup;
  single.stripIndex.clear();
  // A strip of three decodes to just its unswapped k = 0 triangle, so the triangles keep their
  // order and winding.
  single.stripLengths.assign(soup.triangles.size(), 3);
  for (const Triangle &t : soup.triangles)
    single.stripIndex.insert(single.stripIndex.end(), t.begin(), t.end());
  return single;
}

} // namespace peers
