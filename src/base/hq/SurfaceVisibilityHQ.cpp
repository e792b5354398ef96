#include <Lumivar/hq/SurfaceVisibilityHQ.h>

#include <Lumivar/hq/SbHeModelHQ.h>

#include <Inventor/SbBox3f.h>

#include <algorithm>
#include <cmath>

namespace {

// Pixels around the window whose triangles are still binned: line ends
// just outside the window reach into it.
constexpr float kMargin = 32.0f;
// Cells about as wide as the triangles' screen boxes, so that a query meets
// a handful of triangles for coarse and fine models alike.
constexpr float kMinCell = 1.0f;
constexpr float kMaxCell = 32.0f;
constexpr double kMaxCells = 4e6;

struct Projected {
  double x, y, z; // NDC
  bool ok;
};

// Row-vector convention of SbMatrix: (p, 1) x M.
Projected projectPoint(const SbMatrix &m, const SbVec3f &p)
{
  double h[4];
  for (int c = 0; c < 4; ++c)
    h[c] = double(p[0]) * m[0][c] + double(p[1]) * m[1][c] + double(p[2]) * m[2][c] + m[3][c];
  Projected r{0, 0, 0, false};
  if (!(h[3] > 0.0))
    return r;
  r.x = h[0] / h[3];
  r.y = h[1] / h[3];
  r.z = h[2] / h[3];
  r.ok = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z);
  return r;
}

SbVec3f unprojectPoint(const SbMatrix &inverse, double x, double y, double z)
{
  double h[4];
  for (int c = 0; c < 4; ++c)
    h[c] = x * inverse[0][c] + y * inverse[1][c] + z * inverse[2][c] + inverse[3][c];
  return SbVec3f(float(h[0] / h[3]), float(h[1] / h[3]), float(h[2] / h[3]));
}

} // namespace

SurfaceVisibilityHQ::SurfaceVisibilityHQ()
{
  transform_.makeIdentity();
  inverse_.makeIdentity();
}

void SurfaceVisibilityHQ::build(const SbHeModelHQ &model, const SbMatrix &transform, int width,
                                int height, float tolerance)
{
  std::vector<SbVec3f> corners(model.vertices.size());
  for (size_t i = 0; i < model.vertices.size(); ++i)
    corners[i] = model.vertices[i]->position;
  std::vector<int> triangles;
  triangles.reserve(model.triangles.size() * 3);
  for (const SbHeModelHQ::Triangle *t : model.triangles)
    for (const SbHeModelHQ::Vertex *v : t->corners)
      triangles.push_back(v ? v->id : -1);
  build(corners, triangles, transform, width, height, tolerance);
}

void SurfaceVisibilityHQ::build(const std::vector<SbVec3f> &corners,
                                const std::vector<int> &triangles, const SbMatrix &transform,
                                int width, int height, float tolerance)
{
  tris_.clear();
  cellStart_.clear();
  cellTris_.clear();
  transform_ = transform;
  inverse_ = transform.inverse();
  halfWidth_ = std::max(width, 1) / 2.0f;
  halfHeight_ = std::max(height, 1) / 2.0f;

  SbBox3f box;
  std::vector<Projected> projected(corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    projected[i] = projectPoint(transform, corners[i]);
    if (std::isfinite(corners[i][0]) && std::isfinite(corners[i][1]) && std::isfinite(corners[i][2]))
      box.extendBy(corners[i]);
  }
  tolerance_ = tolerance > 0 ? tolerance : (box.isEmpty() ? 0.0f : 1e-3f * (box.getMax() - box.getMin()).length());

  const int numCorners = int(corners.size());
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    Tri tri;
    bool ok = true;
    for (int c = 0; c < 3 && ok; ++c) {
      const int i = triangles[t + size_t(c)];
      ok = i >= 0 && i < numCorners && projected[size_t(i)].ok;
      if (!ok)
        break;
      const Projected &p = projected[size_t(i)];
      tri.x[c] = float(p.x * halfWidth_);
      tri.y[c] = float(p.y * halfHeight_);
      tri.z[c] = float(p.z);
    }
    if (!ok)
      continue;
    const double area = (double(tri.x[1]) - tri.x[0]) * (double(tri.y[2]) - tri.y[0]) -
                        (double(tri.x[2]) - tri.x[0]) * (double(tri.y[1]) - tri.y[0]);
    if (!(std::fabs(area) > 1e-12))
      continue; // seen edge-on (or no area): covers nothing
    tri.front = area > 0;
    tris_.push_back(tri);
  }

  gridX0_ = -halfWidth_ - kMargin;
  gridY0_ = -halfHeight_ - kMargin;
  double side = 0;
  int counted = 0;
  for (const Tri &t : tris_) {
    const float w = std::max({t.x[0], t.x[1], t.x[2]}) - std::min({t.x[0], t.x[1], t.x[2]});
    const float h = std::max({t.y[0], t.y[1], t.y[2]}) - std::min({t.y[0], t.y[1], t.y[2]});
    if (w < 2 * halfWidth_ && h < 2 * halfHeight_) { // not the few that fill the view
      side += (w + h) / 2;
      ++counted;
    }
  }
  const double extent = (2.0 * halfWidth_ + 2 * kMargin) * (2.0 * halfHeight_ + 2 * kMargin);
  cellSize_ = float(std::clamp(counted ? side / counted : double(kMaxCell),
                               std::max(double(kMinCell), std::sqrt(extent / kMaxCells)), double(kMaxCell)));
  gridW_ = int(std::ceil((2 * halfWidth_ + 2 * kMargin) / cellSize_));
  gridH_ = int(std::ceil((2 * halfHeight_ + 2 * kMargin) / cellSize_));
  cellStart_.assign(size_t(gridW_) * gridH_ + 1, 0);

  // The cells a triangle's screen box touches, clamped to the grid; false
  // when it lies outside.
  auto cellRange = [this](const Tri &t, int &c0, int &c1, int &r0, int &r1) {
    const float xmin = std::min({t.x[0], t.x[1], t.x[2]}), xmax = std::max({t.x[0], t.x[1], t.x[2]});
    const float ymin = std::min({t.y[0], t.y[1], t.y[2]}), ymax = std::max({t.y[0], t.y[1], t.y[2]});
    const float fx0 = (xmin - gridX0_) / cellSize_, fx1 = (xmax - gridX0_) / cellSize_;
    const float fy0 = (ymin - gridY0_) / cellSize_, fy1 = (ymax - gridY0_) / cellSize_;
    if (fx1 < 0 || fy1 < 0 || fx0 >= gridW_ || fy0 >= gridH_)
      return false;
    c0 = std::max(0, int(fx0));
    c1 = std::min(gridW_ - 1, int(fx1));
    r0 = std::max(0, int(fy0));
    r1 = std::min(gridH_ - 1, int(fy1));
    return true;
  };
  for (const Tri &t : tris_) {
    int c0, c1, r0, r1;
    if (!cellRange(t, c0, c1, r0, r1))
      continue;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        ++cellStart_[size_t(r) * gridW_ + c + 1];
  }
  for (size_t i = 1; i < cellStart_.size(); ++i)
    cellStart_[i] += cellStart_[i - 1];
  cellTris_.resize(size_t(cellStart_.back()));
  std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < tris_.size(); ++i) {
    int c0, c1, r0, r1;
    if (!cellRange(tris_[i], c0, c1, r0, r1))
      continue;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        cellTris_[size_t(fill[size_t(r) * gridW_ + c]++)] = int(i);
  }
}

bool SurfaceVisibilityHQ::visible(const SbVec3f &point) const
{
  if (tris_.empty())
    return true;
  const Projected p = projectPoint(transform_, point);
  if (!p.ok)
    return true; // not drawn anyway
  const float px = float(p.x * halfWidth_), py = float(p.y * halfHeight_);
  const int c = int(std::floor((px - gridX0_) / cellSize_));
  const int r = int(std::floor((py - gridY0_) / cellSize_));
  if (c < 0 || r < 0 || c >= gridW_ || r >= gridH_)
    return true;

  const size_t cell = size_t(r) * gridW_ + c;
  bool covered = false;
  double nearestZ = 0;
  bool nearestFront = true;
  for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
    const Tri &t = tris_[size_t(cellTris_[size_t(k)])];
    // Barycentric weights of the point in the screen triangle.
    const double x0 = t.x[0], y0 = t.y[0];
    const double e1x = double(t.x[1]) - x0, e1y = double(t.y[1]) - y0;
    const double e2x = double(t.x[2]) - x0, e2y = double(t.y[2]) - y0;
    const double area = e1x * e2y - e2x * e1y;
    const double dx = px - x0, dy = py - y0;
    const double u = (dx * e2y - e2x * dy) / area;
    const double v = (e1x * dy - dx * e1y) / area;
    const double slack = -1e-6;
    if (!(u >= slack && v >= slack && u + v <= 1 - slack))
      continue;
    // NDC depth is affine in screen position over a plane: the ray's hit.
    const double z = t.z[0] + u * (double(t.z[1]) - t.z[0]) + v * (double(t.z[2]) - t.z[0]);
    if (z < p.z) {
      const SbVec3f hit = unprojectPoint(inverse_, p.x, p.y, z);
      if ((hit - point).length() > tolerance_)
        return false; // a nearer part of the model covers the point
    }
    if (!covered || z < nearestZ) {
      covered = true;
      nearestZ = z;
      nearestFront = t.front;
    }
  }
  return nearestFront;
}
