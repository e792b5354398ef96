#include "StreamlineFixtures.h"

#include "support/MeshFixtures.h"

#include <Lumivar/hq/StrokeGeometry.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lvtest {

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

std::vector<SbVec3f> fieldOf(const SbHeModelHQ &model,
                             const std::function<SbVec3f(const SbVec3f &, const SbVec3f &)> &f)
{
  std::vector<SbVec3f> field(model.vertices.size());
  for (const SbHeModelHQ::Vertex *v : model.vertices)
    field[size_t(v->id)] = f(v->position, v->normal);
  return field;
}

std::vector<std::vector<SbVec3f>> outputLines(const StreamlineTracerHQ &tracer)
{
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
  for (size_t i = 1; i < line.size(); ++i)
    length += (line[i] - line[i - 1]).length();
  return length;
}

float polylineDistance(const std::vector<SbVec3f> &a, const std::vector<SbVec3f> &b)
{
  float best = std::numeric_limits<float>::max();
  auto pointsToSegments = [&](const std::vector<SbVec3f> &points,
                              const std::vector<SbVec3f> &line) {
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
