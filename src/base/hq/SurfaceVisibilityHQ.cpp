#include <Lumivar/hq/SurfaceVisibilityHQ.h>

#include <Lumivar/hq/SbHeModelHQ.h>

#include <Inventor/SbDPMatrix.h>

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
// By default a point is seen unless something lies in front of it by more
// than this share of a pixel's size at its depth: a surface and what it
// hides are compared at their own scale, whatever else the model holds.
constexpr double kPixelShare = 0.25;
// The planes a triangle is cut at, and so the corners of its pieces.
constexpr int kPlanes = 5;
constexpr int kMaxCorners = 3 + kPlanes;

// A point in clip space: x, y, z, w.
struct Homogeneous {
  double h[4];
};

// Row-vector convention of SbMatrix: (p, 1) x M.
Homogeneous transformPoint(const double m[4][4], double x, double y, double z)
{
  Homogeneous r;
  for (int c = 0; c < 4; ++c)
    r.h[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
  return r;
}

double side(const double plane[4], const Homogeneous &p)
{
  return plane[0] * p.h[0] + plane[1] * p.h[1] + plane[2] * p.h[2] + plane[3] * p.h[3];
}

// The part of the convex polygon where side(plane) >= 0, in its order. A new
// corner is measured from the corner inside, so that triangles sharing an
// edge get the very same corner and no ray slips between them.
int cutPolygon(const Homogeneous *in, int n, const double plane[4], Homogeneous *out)
{
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Homogeneous &a = in[i], &b = in[(i + 1) % n];
    const double da = side(plane, a), db = side(plane, b);
    if (da >= 0)
      out[m++] = a;
    if ((da >= 0) == (db >= 0))
      continue;
    const Homogeneous &inside = da >= 0 ? a : b, &outside = da >= 0 ? b : a;
    const double din = da >= 0 ? da : db, dout = da >= 0 ? db : da;
    const double t = din / (din - dout);
    Homogeneous &c = out[m++];
    for (int k = 0; k < 4; ++k)
      c.h[k] = inside.h[k] + t * (outside.h[k] - inside.h[k]);
  }
  return m;
}

} // namespace

SurfaceVisibilityHQ::SurfaceVisibilityHQ()
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      transform_[r][c] = inverse_[r][c] = r == c ? 1.0 : 0.0;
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
  const SbDPMatrix forward(transform), backward = forward.inverse();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      transform_[r][c] = forward[r][c];
      inverse_[r][c] = backward[r][c];
    }
  halfWidth_ = std::max(width, 1) / 2.0f;
  halfHeight_ = std::max(height, 1) / 2.0f;

  // What GL draws lies before the near plane, z >= -w, and what lies there
  // hides what is behind it, also when the triangle reaches behind the eye.
  // The band twice the margin around the window keeps the pieces' corners
  // at a few window sizes, where floats place them to a fraction of a pixel.
  const double bandX = 1.0 + 2.0 * kMargin / halfWidth_, bandY = 1.0 + 2.0 * kMargin / halfHeight_;
  const double planes[kPlanes][4] = {
      {0, 0, 1, 1}, {-1, 0, 0, bandX}, {1, 0, 0, bandX}, {0, -1, 0, bandY}, {0, 1, 0, bandY}};

  // A shift of one pixel in x and in y, as clip space maps it back.
  for (int c = 0; c < 4; ++c) {
    pixelX_[c] = inverse_[0][c] / halfWidth_;
    pixelY_[c] = inverse_[1][c] / halfHeight_;
  }
  tolerance_ = tolerance > 0 ? tolerance : 0.0f;

  // Per corner its clip-space point and the planes it lies beyond (a bit
  // each); kNotFinite for a corner that cannot be placed.
  constexpr unsigned kNotFinite = 1u << kPlanes;
  std::vector<Homogeneous> clip(corners.size());
  std::vector<unsigned> beyond(corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    const SbVec3f &p = corners[i];
    clip[i] = transformPoint(transform_, p[0], p[1], p[2]);
    const double *h = clip[i].h;
    if (!(std::isfinite(h[0]) && std::isfinite(h[1]) && std::isfinite(h[2]) && std::isfinite(h[3]))) {
      beyond[i] = kNotFinite;
      continue;
    }
    for (int k = 0; k < kPlanes; ++k)
      beyond[i] |= side(planes[k], clip[i]) >= 0 ? 0u : 1u << k;
  }

  const int numCorners = int(corners.size());
  Homogeneous polygon[kMaxCorners], cut[kMaxCorners];
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    unsigned any = 0, all = ~0u;
    bool ok = true;
    for (int c = 0; c < 3 && ok; ++c) {
      const int i = triangles[t + size_t(c)];
      ok = i >= 0 && i < numCorners && !(beyond[size_t(i)] & kNotFinite);
      if (!ok)
        break;
      polygon[c] = clip[size_t(i)];
      any |= beyond[size_t(i)];
      all &= beyond[size_t(i)];
    }
    if (!ok || all)
      continue; // wholly beyond one plane
    int n = 3;
    for (int k = 0; k < kPlanes && n >= 3; ++k) {
      if (!(any & (1u << k)))
        continue;
      n = cutPolygon(polygon, n, planes[k], cut);
      std::copy(cut, cut + n, polygon);
    }
    if (n < 3)
      continue;
    // The pieces' corners lie within the band before the near plane, so w
    // is positive unless the transform is degenerate.
    Tri corner;
    float x[kMaxCorners], y[kMaxCorners];
    double z[kMaxCorners];
    for (int k = 0; k < n && ok; ++k) {
      const double w = polygon[k].h[3];
      ok = w > 0;
      x[k] = float(polygon[k].h[0] / w * halfWidth_);
      y[k] = float(polygon[k].h[1] / w * halfHeight_);
      z[k] = polygon[k].h[2] / w;
    }
    if (!ok)
      continue;
    // A fan over the piece; all its triangles lie in the triangle's plane.
    for (int k = 1; k + 1 < n; ++k) {
      const int at[3] = {0, k, k + 1};
      for (int c = 0; c < 3; ++c) {
        corner.x[c] = x[at[c]];
        corner.y[c] = y[at[c]];
        corner.z[c] = z[at[c]];
      }
      const double area = (double(corner.x[1]) - corner.x[0]) * (double(corner.y[2]) - corner.y[0]) -
                          (double(corner.x[2]) - corner.x[0]) * (double(corner.y[1]) - corner.y[0]);
      if (std::fabs(area) > 1e-12) // seen edge-on (or no area): covers nothing
        tris_.push_back(corner);
    }
  }

  gridX0_ = -halfWidth_ - kMargin;
  gridY0_ = -halfHeight_ - kMargin;
  double sideLength = 0;
  int counted = 0;
  for (const Tri &t : tris_) {
    const float w = std::max({t.x[0], t.x[1], t.x[2]}) - std::min({t.x[0], t.x[1], t.x[2]});
    const float h = std::max({t.y[0], t.y[1], t.y[2]}) - std::min({t.y[0], t.y[1], t.y[2]});
    if (w < 2 * halfWidth_ && h < 2 * halfHeight_) { // not the few that fill the view
      sideLength += (w + h) / 2;
      ++counted;
    }
  }
  const double extent = (2.0 * halfWidth_ + 2 * kMargin) * (2.0 * halfHeight_ + 2 * kMargin);
  cellSize_ = float(std::clamp(counted ? sideLength / counted : double(kMaxCell),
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
    c0 = int(std::max(fx0, 0.0f));
    c1 = int(std::min(fx1, float(gridW_ - 1)));
    r0 = int(std::max(fy0, 0.0f));
    r1 = int(std::min(fy1, float(gridH_ - 1)));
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

double SurfaceVisibilityHQ::pixelSq(const SbVec3f &point, double w) const
{
  // (point, 1) maps to clip space h with h.w = w; h plus w/halfWidth in x
  // maps back to (point, 1) + w pixelX_, one pixel beside the point at its
  // depth.
  double least = HUGE_VAL;
  for (const double *a : {pixelX_, pixelY_}) {
    const double d[3] = {a[0] - a[3] * point[0], a[1] - a[3] * point[1], a[2] - a[3] * point[2]};
    const double scale = w / (1 + w * a[3]);
    least = std::min(least, (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * scale * scale);
  }
  return least;
}

bool SurfaceVisibilityHQ::visible(const SbVec3f &point) const
{
  if (tris_.empty())
    return true;
  const Homogeneous h = transformPoint(transform_, point[0], point[1], point[2]);
  if (!(h.h[3] > 0))
    return true; // at or behind the eye: not drawn anyway
  const double pz = h.h[2] / h.h[3];
  const double px = h.h[0] / h.h[3] * halfWidth_, py = h.h[1] / h.h[3] * halfHeight_;
  if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pz))
    return true;
  const double fc = std::floor((px - gridX0_) / cellSize_), fr = std::floor((py - gridY0_) / cellSize_);
  if (!(fc >= 0 && fr >= 0 && fc < gridW_ && fr < gridH_))
    return true;

  const size_t cell = size_t(fr) * gridW_ + size_t(fc);
  double toleranceSq = -1; // found when a triangle lies in front
  for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
    const Tri &t = tris_[size_t(cellTris_[size_t(k)])];
    // Barycentric weights of the point in the screen triangle; a point on
    // an edge belongs to both triangles that share it.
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
    const double z = t.z[0] + u * (t.z[1] - t.z[0]) + v * (t.z[2] - t.z[0]);
    if (!(z < pz))
      continue;
    const Homogeneous hit = transformPoint(inverse_, px / halfWidth_, py / halfHeight_, z);
    const double gap[3] = {hit.h[0] / hit.h[3] - point[0], hit.h[1] / hit.h[3] - point[1],
                           hit.h[2] / hit.h[3] - point[2]};
    if (toleranceSq < 0)
      toleranceSq = tolerance_ > 0 ? double(tolerance_) * tolerance_
                                   : kPixelShare * kPixelShare * pixelSq(point, h.h[3]);
    if (gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2] > toleranceSq)
      return false; // a nearer part of the model covers the point
  }
  return true;
}
