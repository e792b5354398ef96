/*
 * Builds test surfaces as triangle soups (cylinder, grid with holes, torus, cube, scattered far
 * triangles) and turns them into half-edge models, fills per-vertex directions in vertex-id order,
 * and measures traced lines. outputLines splits a tracer's -1-terminated index list into
 * polylines; polylineLength, polylineDistance and besideDistances then measure those polylines.
 * segmentDistance finds the closest points of two segments in double precision; besideDistances
 * uses it both for vertex-to-line distances and for segment crossings, skipping far pairs with a
 * bounding-sphere test.
 */
#include "StreamlineFixtures.h"

#include "support/MeshFixtures.h"

#include <Lumivar/hq/StrokeGeometry.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lvtest {

// Vertex and triangle ids follow soup order, which fieldOf relies on when it indexes by vertex id;
// twins are linked once all triangles are added.
std::unique_ptr<SbHeModelHQ> buildModel(const TriangleSoup &soup)
{
  auto model = std::make_unique<SbHeModelHQ>();
  for (size_t i = 0; i < soup.points.size(); ++i)
    model->addVertex(soup.points[i], int(i));
  for (size_t j = 0; j < soup.triangles.size(); ++j)
    model->addTriangle(soup.triangles[j][0], soup.triangles[j][1], soup.triangles[j][2], int(j));
  model->linkTwins();
  return model;
}

std::unique_ptr<SbHeModelHQ> buildModel(const lvmodels::Model &sample)
{
  std::vector<StripSet> parts;
  for (const lvmodels::Part &part : sample.parts)
    parts.push_back(stripsOf(part));
  auto mesh = buildMesh(parts);
  auto model = std::make_unique<SbHeModelHQ>();
  model->build(*mesh);
  return model;
}

// Ring r, point a sits at index r*around + a, with z rising from 0 to height; a % around closes
// the seam, so a+1 at the last point wraps to 0. The tube is left open at both ends: for 32 and
// 12, that gives 416 points and 768 triangles.
TriangleSoup cylinder(float radius, float height, int around, int rows)
{
  TriangleSoup soup;
  for (int r = 0; r <= rows; ++r) {
    for (int a = 0; a < around; ++a) {
      const double phi = 2.0 * M_PI * a / around;
      soup.points.emplace_back(float(radius * std::cos(phi)), float(radius * std::sin(phi)),
                               height * float(r) / float(rows));
    }
  }
  auto at = [&](int r, int a) { return r * around + (a % around); };
  for (int r = 0; r < rows; ++r) {
    for (int a = 0; a < around; ++a) {
      soup.triangles.push_back({at(r, a), at(r, a + 1), at(r + 1, a + 1)});
      soup.triangles.push_back({at(r, a), at(r + 1, a + 1), at(r + 1, a)});
    }
  }
  return soup;
}

// An (n+1) by (n+1) grid at z = 0; skip lists cell numbers i*n + j whose two triangles are left
// out, so for n = 4, skip {5} opens a hole at row 1, column 1.
TriangleSoup flatSquare(int n, float size, const std::vector<int> &skip)
{
  TriangleSoup soup;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      soup.points.emplace_back(size * float(j) / float(n), size * float(i) / float(n), 0.0f);
  auto at = [&](int i, int j) { return i * (n + 1) + j; };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (std::find(skip.begin(), skip.end(), i * n + j) != skip.end())
        continue;
      soup.triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      soup.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  }
  return soup;
}

// Both indices wrap, so the surface closes on itself with tube*around points and twice as many
// triangles.
TriangleSoup torus(float R, float r, int around, int tube)
{
  TriangleSoup soup;
  for (int i = 0; i < tube; ++i) {
    const double v = 2.0 * M_PI * i / tube;
    for (int j = 0; j < around; ++j) {
      const double u = 2.0 * M_PI * j / around;
      const double ring = R + r * std::cos(v);
      soup.points.emplace_back(float(ring * std::cos(u)), float(ring * std::sin(u)),
                               float(r * std::sin(v)));
    }
  }
  auto at = [&](int i, int j) { return (i % tube) * around + (j % around); };
  for (int i = 0; i < tube; ++i) {
    for (int j = 0; j < around; ++j) {
      soup.triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      soup.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  }
  return soup;
}

TriangleSoup cube()
{
  TriangleSoup soup;
  soup.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Two triangles per face of the unit cube.
  soup.triangles = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                    {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  return soup;
}

TriangleSoup withFarTriangles(TriangleSoup soup, int count, float reach)
{
  const int base = int(soup.points.size());
  // A fixed seed gives the same points on every run; bits 8 to 23 of the state are mapped to [0,
  // 1] and then to [-reach, reach].
  unsigned state = 12345u;
  auto next = [&state, reach]() {
    state = state * 1103515245u + 12345u;
    return reach * (float((state >> 8) & 0xffff) / 65535.0f * 2.0f - 1.0f);
  };
  for (int k = 0; k < count; ++k) {
    const float x = next(), y = next(), z = next();
    soup.points.emplace_back(x, y, z);
  }
  // Consecutive triples form triangles that share no vertex with the soup; for count 7 triangles
  // start at 0 and 3, and the seventh point stays unused.
  for (int k = 0; k + 2 < count; k += 3)
    soup.triangles.push_back({base + k, base + k + 1, base + k + 2});
  return soup;
}

std::vector<SbVec3f> fieldOf(const SbHeModelHQ &model,
                             const std::function<SbVec3f(const SbVec3f &, const SbVec3f &)> &f)
{
  // Vertex ids must lie below the vertex count, since they index the result.
  std::vector<SbVec3f> field(model.vertices.size());
  for (const SbHeModelHQ::Vertex *v : model.vertices)
    field[size_t(v->id)] = f(v->position, v->normal);
  return field;
}

std::vector<std::vector<SbVec3f>> outputLines(const StreamlineTracerHQ &tracer)
{
  // Expects the index list to end in -1; the pop then drops the empty line that this last -1
  // opened.
  std::vector<std::vector<SbVec3f>> lines(1);
  for (int32_t index : tracer.indices) {
    if (index < 0)
      lines.emplace_back();
    else
      lines.back().push_back(tracer.points[size_t(index)]);
  }
  lines.pop_back(); // after the last -1
  return lines;
}

float polylineLength(const std::vector<SbVec3f> &line)
{
  float length = 0.0f;
  // Zero for a line of one point or none.
  for (size_t i = 1; i < line.size(); ++i)
    length += (line[i] - line[i - 1]).length();
  return length;
}

float polylineDistance(const std::vector<SbVec3f> &a, const std::vector<SbVec3f> &b)
{
  float best = std::numeric_limits<float>::max();
  auto pointsToSegments = [&](const std::vector<SbVec3f> &points,
                              const std::vector<SbVec3f> &line) {
    // Each point of one line is measured against the segments of the other, and the whole pass
    // runs both ways, so the result is symmetric; a one-point line is measured as a point, and two
    // empty lines leave float max.
    for (const SbVec3f &p : points) {
      if (line.size() == 1)
        best = std::min(best, (p - line[0]).length());
      for (size_t i = 1; i < line.size(); ++i) {
        StrokeSegmentHQ s;
        s.start = line[i - 1];
        s.end = line[i];
        best = std::min(best, strokegeom::pointSegmentDistance(p, s));
      }
    }
  };
  pointsToSegments(a, b);
  pointsToSegments(b, a);
  return best;
}

} // namespace lvtest

namespace lvtest {

// Works in double, with 1e-24 on squared lengths as the test for a segment shrunk to a point;
// passing q0 == q1 measures a point against p0-p1, for example (1, 1, 0) against (0, 0, 0)-(2, 0,
// 0) gives s = 0.5 and a distance of 1.
double segmentDistance(const SbVec3f &p0, const SbVec3f &p1, const SbVec3f &q0,
                       const SbVec3f &q1, double *sOut, double *tOut)
{
  // Closest points of p0 + s d1 and q0 + t d2 with s, t in [0, 1].
  double d1[3], d2[3], w[3];
  for (int k = 0; k < 3; ++k) {
    d1[k] = double(p1[k]) - p0[k];
    d2[k] = double(q1[k]) - q0[k];
    w[k] = double(p0[k]) - q0[k];
  }
  auto dot = [](const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, w);
  double s = 0, t = 0;
  if (a <= 1e-24 && e <= 1e-24) {
    s = t = 0;
  } else if (a <= 1e-24) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = dot(d1, w);
    if (e <= 1e-24) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = dot(d1, d2), denom = a * e - b * b;
      // Parallel segments give no single solution, so s starts at 0 and t follows from it.
      s = denom > 1e-24 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      // When t is clamped to an end, s is found again as the closest point to that end.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  if (sOut)
    *sOut = s;
  if (tOut)
    *tOut = t;
  double d = 0;
  for (int k = 0; k < 3; ++k) {
    const double x = w[k] + s * d1[k] - t * d2[k];
    d += x * x;
  }
  return std::sqrt(d);
}

// Collects, for each pair of lines with the later one i, distances below near: vertices of line i
// against all of line j unless the closest point lies on j's end cap, plus segment pairs crossing
// strictly inside both; one pair can add several values.
std::vector<double> besideDistances(const std::vector<std::vector<SbVec3f>> &lines, double near)
{
  // Each segment's middle and half length, to skip pairs that lie too far
  // apart to matter.
  struct Piece {
    SbVec3f a, b, middle;
    float half;
  };
  std::vector<std::vector<Piece>> pieces(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<SbVec3f> &line = lines[i];
    // A one-point line still yields one piece with a == b and half 0, since the bound is at least
    // 2.
    for (size_t m = 0; m + 1 < std::max<size_t>(line.size(), 2); ++m) {
      const SbVec3f &a = line[m], &b = line[std::min(m + 1, line.size() - 1)];
      pieces[i].push_back({a, b, (a + b) * 0.5f, 0.5f * (b - a).length()});
    }
  }
  std::vector<double> found;
  // Two pieces whose middles lie farther apart than limit plus both half lengths cannot come
  // within limit; the 1e-6 covers rounding.
  auto far = [](const SbVec3f &p, float half, const Piece &q, double limit) {
    const double reach = limit + half + q.half + 1e-6;
    return (p - q.middle).sqrLength() > reach * reach;
  };
  for (size_t j = 0; j < lines.size(); ++j) {
    for (size_t i = j + 1; i < lines.size(); ++i) {
      const std::vector<Piece> &other = pieces[j];
      // Each vertex of the later line i against the whole of line j: a
      // closest point at an end of line j lies beyond its flat end cap.
      for (const SbVec3f &x : lines[i]) {
        // Starting at double max, whose square overflows to infinity, the first piece is never
        // skipped; later pieces are culled against the best distance so far.
        double nearest = std::numeric_limits<double>::max();
        bool atEnd = false;
        for (size_t n = 0; n < other.size(); ++n) {
          if (far(x, 0.0f, other[n], nearest))
            continue;
          double t;
          const double d = segmentDistance(other[n].a, other[n].b, x, x, &t, nullptr);
          if (d < nearest) {
            // Within the collider's tolerance of 0.001 of an end counts as
            // on its cap.
            const double slack = 0.002 / std::max(2.0 * double(other[n].half), 1e-12);
            nearest = d;
            // Only the first piece's start and the last piece's end are caps; joints between
            // pieces do not count.
            atEnd = (n == 0 && t <= slack) || (n + 1 == other.size() && t >= 1.0 - slack);
          }
        }
        if (!atEnd && nearest < near)
          found.push_back(nearest);
      }
      // Segments crossing between their vertices.
      for (const Piece &p : pieces[i]) {
        for (const Piece &q : other) {
          if (far(p.middle, p.half, q, near))
            continue;
          double s, t;
          const double d = segmentDistance(p.a, p.b, q.a, q.b, &s, &t);
          // Both parameters strictly inside, so approaches at vertices, which the vertex pass
          // already covers, are not counted twice.
          if (s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0 && d < near)
            found.push_back(d);
        }
      }
    }
  }
  return found;
}

} // namespace lvtest
