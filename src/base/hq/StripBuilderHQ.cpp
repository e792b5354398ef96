/*
 * Turns the outline walker's callbacks into filled geometry: startStretch clears the buffers and
 * adds a start cap, each join appends pairs of points across the line, and endStretch adds the end
 * cap, passes vertices_ and indices_ to drawStrip and clears them. Each point is a pixel offset at
 * a record's angle and half-width, made a world point by unproject, so setView must come first.
 * dot builds its ring separately into fan_ for drawFan.
 */
#include <Lumivar/hq/StripBuilderHQ.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kEps = 1e-6f;
constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPi = float(2 * kPi);

// At least one piece per quarter turn (the 1e-6 stops an exact quarter rounding up to two) and at
// most resolution pixels of arc per piece: a half turn at h = 10, resolution 2 gives max(2, 16) =
// 16. NaN or negative input gives 0, and the count is capped at 100000.
int arcPieces(double delta, double h, double resolution)
{
  const double n = std::max(std::ceil(delta * 2 / kPi - 1e-6), std::ceil(delta * h / resolution));
  if (!(n >= 0))
    return 0;
  return int(std::min(n, 100000.0));
}

SbVec2f polar(float h, float a)
{
  return SbVec2f(h * std::cos(a), h * std::sin(a));
}

} // namespace

StripBuilderHQ::StripBuilderHQ() = default;

void StripBuilderHQ::setView(const SbMatrix &transform, int windowWidth, int windowHeight,
                             float resolution)
{
  transform_ = transform;
  inverse_ = transform.inverse();
  halfWidth_ = std::max(windowWidth, 1) / 2.0f;
  halfHeight_ = std::max(windowHeight, 1) / 2.0f;
  resolution_ = resolution >= 1e-3f ? resolution : 1e-3f; // also NaN
}

SbVec3f StripBuilderHQ::unproject(const SbVec3f &point, const SbVec2f &offset) const
{
  SbVec3f ndc;
  // multVecMatrix divides by w, giving device coordinates that span -1..1 across the window; a
  // 4-pixel offset in an 800-pixel-wide window adds 4 / 400 = 0.01, and the inverse carries the
  // point back at its depth.
  transform_.multVecMatrix(point, ndc);
  ndc[0] += offset[0] / halfWidth_;
  ndc[1] += offset[1] / halfHeight_;
  SbVec3f world;
  inverse_.multVecMatrix(ndc, world);
  return world;
}

int StripBuilderHQ::fanSides(float radius) const
{
  const double n = std::ceil(2 * kPi * std::fabs(double(radius)) / resolution_);
  return int(std::max(5.0, std::min(n, 100000.0)));
}

void StripBuilderHQ::arcPoints(Side &side, float from, float to, float h) const
{
  const int n = arcPieces(std::fabs(double(to) - from), h, resolution_);
  for (int i = 0; i <= n; ++i) {
    const float t = n > 0 ? float(i) / n : 0.0f;
    side.push_back(polar(h, (1 - t) * from + t * to));
  }
}

int StripBuilderHQ::addVertex(const LineVertexHQ &v, const SbVec2f &offset)
{
  // A zero-width record keeps its own position, skipping the matrix round trip.
  vertices_.push_back(v.halfWidth < kEps ? v.position : unproject(v.position, offset));
  return int(vertices_.size()) - 1;
}

void StripBuilderHQ::appendPoint(const LineVertexHQ &v)
{
  const int i = addVertex(v, SbVec2f(0, 0));
  // A repeated index gives a degenerate pair, keeping the strip's two indices per step.
  indices_.push_back(i);
  indices_.push_back(i);
}

void StripBuilderHQ::appendPairs(const LineVertexHQ &v, const Side &u1, const Side &u2)
{
  if (u1.empty() || u2.empty())
    return;
  std::vector<int> i1, i2;
  for (const SbVec2f &o : u1)
    i1.push_back(addVertex(v, o));
  for (const SbVec2f &o : u2)
    i2.push_back(addVertex(v, o));
  const size_t count = std::max(i1.size(), i2.size());
  auto pick = [count](const std::vector<int> &side, size_t k) {
    if (count == 1)
      return side.front();
    // Rounds k * (size - 1) / (count - 1) to nearest, so the shorter side repeats its points
    // evenly: count 5 over two points picks 0, 0, 1, 1, 1.
    return side[(k * (side.size() - 1) + (count - 1) / 2) / (count - 1)];
  };
  for (size_t k = 0; k < count; ++k) {
    indices_.push_back(pick(i1, k));
    indices_.push_back(pick(i2, k));
  }
}

void StripBuilderHQ::startStretch(const LineVertexHQ &p, const LineVertexHQ &)
{
  vertices_.clear();
  indices_.clear();
  if (p.halfWidth < kEps) {
    appendPoint(p);
    return;
  }
  // From the back of the disk to the two tangent points.
  const float m = (p.a1 + p.a2) / 2;
  // The back of the disk is m + pi; u1 runs down from it to a1 and u2 up to a2, the loops adding
  // whole turns so that neither span is negative.
  float A1 = m + float(kPi), B1 = p.a1, A2 = m + float(kPi), B2 = p.a2;
  while (A1 < B1)
    A1 += kTwoPi;
  while (B2 < A2)
    B2 += kTwoPi;
  if (A1 - B1 > kTwoPi)
    B1 += kTwoPi;
  if (B2 - A2 > kTwoPi)
    A2 += kTwoPi;
  // Both sides use the longer span's piece count, so their points pair one to one.
  const int n = arcPieces(std::max(A1 - B1, B2 - A2), p.halfWidth, resolution_);
  Side u1, u2;
  for (int i = 0; i <= n; ++i) {
    const float t = n > 0 ? float(i) / n : 0.0f;
    u1.push_back(polar(p.halfWidth, (1 - t) * A1 + t * B1));
    u2.push_back(polar(p.halfWidth, (1 - t) * A2 + t * B2));
  }
  appendPairs(p, u1, u2);
}

void StripBuilderHQ::endStretch(const LineVertexHQ &p, const LineVertexHQ &q)
{
  if (q.halfWidth < kEps) {
    appendPoint(q);
  } else {
    // From the tangent points to the front of the disk.
    const float m = (p.a1 + p.a2) / 2;
    float A1 = p.a1, B1 = m, A2 = p.a2, B2 = m;
    while (A1 < B1)
      A1 += kTwoPi;
    while (B2 < A2)
      B2 += kTwoPi;
    const int n = arcPieces(std::max(A1 - B1, B2 - A2), q.halfWidth, resolution_);
    Side u1, u2;
    for (int i = 0; i <= n; ++i) {
      const float t = n > 0 ? float(i) / n : 0.0f;
      u1.push_back(polar(q.halfWidth, (1 - t) * A1 + t * B1));
      u2.push_back(polar(q.halfWidth, (1 - t) * A2 + t * B2));
    }
    appendPairs(q, u1, u2);
  }
  // A stretch that appended nothing is not drawn; the buffers are cleared either way.
  if (!vertices_.empty())
    drawStrip(vertices_, indices_);
  vertices_.clear();
  indices_.clear();
}

void StripBuilderHQ::join(const LineVertexHQ &P, const LineVertexHQ &C, const LineVertexHQ &N)
{
  const float h = C.halfWidth;
  if (h < kEps) {
    appendPoint(C);
    return;
  }
  // Each side's points in the line's direction, from P's tangent to C's.
  const SbVec2f Pu1 = P.u1 * h, Pu2 = P.u2 * h, Cu1 = C.u1 * h, Cu2 = C.u2 * h;
  auto u1Arc = [&](Side &side) {
    float a = P.a1;
    if (a < C.a1)
      a += kTwoPi;
    arcPoints(side, a, C.a1, h);
  };
  auto u2Arc = [&](Side &side) {
    float b = C.a2;
    if (b < P.a2)
      b += kTwoPi;
    arcPoints(side, P.a2, b, h);
  };
  SbVec2f M1, M2;
  Side u1, u2;
  switch (joinCase(P, C)) {
  case 1: {
    float a = P.a1;
    if (a < P.a2)
      a += kTwoPi;
    arcPoints(u1, a, P.a2, h);
    u1.push_back(Cu1);
    u2 = {Pu2, Cu2};
    break;
  }
  case 2: {
    // Directions with a non-negative dot product leave both sides empty, so this join adds no
    // vertices.
    if (P.next.dot(C.next) >= 0)
      break;
    u1.push_back(Pu1);
    float a = C.a2;
    if (a < C.a1)
      a += kTwoPi;
    arcPoints(u1, a, C.a1, h);
    u2 = {Pu2, Cu2};
    break;
  }
  case 3:
    u1Arc(u1);
    u2Arc(u2);
    break;
  case 4:
    u1Arc(u1);
    // A mitre point from mitreOffset replaces the two tangent offsets on this side; without one,
    // both offsets are kept.
    if (mitreOffset(P.u2, C.u2, P, C, N, M2))
      u2 = {M2};
    else
      u2 = {Pu2, Cu2};
    break;
  case 5:
    u2Arc(u2);
    if (mitreOffset(P.u1, C.u1, P, C, N, M1))
      u1 = {M1};
    else
      u1 = {Pu1, Cu1};
    break;
  case 6:
    if (mitreOffset(P.u1, C.u1, P, C, N, M1))
      u1 = {M1};
    else
      u1 = {Pu1, Cu1};
    if (mitreOffset(P.u2, C.u2, P, C, N, M2))
      u2 = {M2};
    else
      u2 = {Pu2, Cu2};
    break;
  default:
    break;
  }
  appendPairs(C, u1, u2);
}

void StripBuilderHQ::dot(const SbVec3f &centre, float radius)
{
  if (!(radius >= kEps))
    return;
  const int n = fanSides(radius);
  fan_.clear();
  for (int i = 0; i < n; ++i) {
    const float a = float(2 * kPi * i / n);
    fan_.push_back(unproject(centre, polar(radius, a)));
  }
  drawFan(fan_);
}
