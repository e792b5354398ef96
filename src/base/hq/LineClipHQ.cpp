#include <Lumivar/hq/LineClipHQ.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool inside(const SbBox2f &box, const SbVec2f &p)
{
  const SbVec2f &lo = box.getMin(), &hi = box.getMax();
  return lo[0] <= p[0] && p[0] <= hi[0] && lo[1] <= p[1] && p[1] <= hi[1];
}

// The parameter range [t0, t1] of the segment a -> b that lies in the box
// (Liang-Barsky, in double: screen points may lie far beyond float's
// comfortable range); false when the segment misses it. With a inside, t0
// is 0.
bool segmentInBox(const SbBox2f &box, const SbVec2f &a, const SbVec2f &b, double &t0, double &t1)
{
  t0 = 0;
  t1 = 1;
  for (int k = 0; k < 2; ++k) {
    const double from = a[k], d = double(b[k]) - from;
    const double lo = box.getMin()[k], hi = box.getMax()[k];
    if (d == 0) {
      if (from < lo || from > hi)
        return false;
      continue;
    }
    double u = (lo - from) / d, v = (hi - from) / d;
    if (u > v)
      std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1)
      return false;
  }
  return true;
}

} // namespace

float LineClipHQ::margin(const OutlineParamsHQ &params)
{
  // fmax drops NaN settings, which draw nothing.
  const float widest = std::fmax(std::fmax(params.lineWidth, params.maxWidth), 0.0f) / 2;
  const float merged = std::sqrt(std::fmax(params.tolerance, 0.0f));
  return widest + merged + 2.0f;
}

void LineClipHQ::emit(const LinePointHQ &p, float thickness, float density)
{
  LinePointHQ q = p;
  q.vertex = count_++;
  points_.push_back(q);
  if (hasThickness_)
    thickness_.push_back(thickness);
  if (hasDensity_)
    density_.push_back(density);
}

void LineClipHQ::endPiece()
{
  if (!points_.empty() && points_.back().vertex >= 0)
    points_.push_back(LinePointHQ());
}

bool LineClipHQ::clip(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                      const SbBox2f &box, const Between &between)
{
  points_.clear();
  count_ = 0;
  thickness_.clear();
  density_.clear();
  values_ = LineValuesHQ();
  if (std::all_of(points.begin(), points.end(),
                  [&](const LinePointHQ &p) { return p.vertex < 0 || inside(box, p.screen); }))
    return false;
  hasThickness_ = values.hasThickness();
  hasDensity_ = values.hasDensity();

  auto keep = [&](const LinePointHQ &p) {
    emit(p, values.thicknessAt(p.vertex), values.densityAt(p.vertex));
  };
  auto cut = [&](const LinePointHQ &a, const LinePointHQ &b, double t) {
    const float s = float(t);
    LinePointHQ p;
    p.screen.setValue(float(a.screen[0] + (double(b.screen[0]) - a.screen[0]) * t),
                      float(a.screen[1] + (double(b.screen[1]) - a.screen[1]) * t));
    p.position = between(a, b, s);
    emit(p, values.thicknessAt(a.vertex) * (1 - s) + values.thicknessAt(b.vertex) * s,
         values.densityAt(a.vertex) * (1 - s) + values.densityAt(b.vertex) * s);
  };

  const size_t n = points.size();
  for (size_t e = 0; e < n; ++e) {
    const LinePointHQ *a = &points[e];
    if (a->vertex < 0)
      continue;
    bool inA = inside(box, a->screen);
    if (inA)
      keep(*a);
    size_t f = e + 1;
    for (; f < n && points[f].vertex >= 0; ++f) {
      const LinePointHQ &b = points[f];
      const bool inB = inside(box, b.screen);
      double t0 = 0, t1 = 1;
      if (!(inA && inB) && segmentInBox(box, a->screen, b.screen, t0, t1)) {
        // Coming in: a new piece starts on the border (unless the segment
        // only touches the box).
        if (!inA && t0 < t1)
          cut(*a, b, t0);
        // Going out: the piece ends on the border.
        if (!inB && (inA || t0 < t1)) {
          cut(*a, b, t1);
          endPiece();
        }
      }
      if (inB)
        keep(b);
      a = &b;
      inA = inB;
    }
    endPiece();
    e = f; // the -1 (or the end)
  }
  if (points_.empty() || points_.back().vertex >= 0)
    points_.push_back(LinePointHQ());

  if (hasThickness_) {
    values_.thickness = thickness_.data();
    values_.numThickness = int(thickness_.size());
  }
  if (hasDensity_) {
    values_.density = density_.data();
    values_.numDensity = int(density_.size());
  }
  return true;
}
