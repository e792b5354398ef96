#include <Lumivar/hq/LineClipHQ.h>

#include <Lumivar/stroke/PointTransform.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool inside(const SbBox2f &box, const SbVec2f &p)
{
  const SbVec2f &lo = box.getMin(), &hi = box.getMax();
  return lo[0] <= p[0] && p[0] <= hi[0] && lo[1] <= p[1] && p[1] <= hi[1];
}

bool inDepth(double z)
{
  return -1.0 <= z && z <= 1.0; // also not NaN
}

// Narrows [t0, t1] to where from + t d lies in lo .. hi; false when no
// part of it does.
bool narrow(double from, double d, double lo, double hi, double &t0, double &t1)
{
  if (d == 0)
    return !(from < lo || from > hi);
  double u = (lo - from) / d, v = (hi - from) / d;
  if (u > v)
    std::swap(u, v);
  t0 = std::max(t0, u);
  t1 = std::min(t1, v);
  return t0 <= t1;
}

// The parameter range [t0, t1] of the segment a -> b that lies in the box
// (Liang-Barsky, in double: screen points may lie far beyond float's
// comfortable range) and, with depths za and zb of its ends, between the
// near and far planes; false when the segment misses it. With a inside, t0
// is 0.
bool segmentInBox(const SbBox2f &box, const SbVec2f &a, const SbVec2f &b, double &t0, double &t1,
                  const double *za = nullptr, const double *zb = nullptr)
{
  t0 = 0;
  t1 = 1;
  for (int k = 0; k < 2; ++k)
    if (!narrow(a[k], double(b[k]) - a[k], box.getMin()[k], box.getMax()[k], t0, t1))
      return false;
  if (!za)
    return true;
  if (!std::isfinite(*za) || !std::isfinite(*zb))
    return false;
  return narrow(*za, *zb - *za, -1.0, 1.0, t0, t1);
}

} // namespace

float LineClipHQ::margin(const OutlineParamsHQ &params)
{
  // fmax drops NaN settings, which draw nothing.
  const float widest = std::fmax(std::fmax(params.lineWidth, params.maxWidth), 0.0f) / 2;
  const float merged = std::sqrt(std::fmax(params.tolerance, 0.0f));
  return widest + merged + 2.0f;
}

SbBox2f LineClipHQ::windowBox(int width, int height, float margin)
{
  const SbVec2f around(margin, margin);
  return SbBox2f(SbVec2f(-width / 2.0f, -height / 2.0f) - around,
                 SbVec2f(width / 2.0f, height / 2.0f) + around);
}

bool LineClipHQ::meets(const SbBox2f &box, const SbVec2f &a, const SbVec2f &b)
{
  double t0, t1;
  return segmentInBox(box, a, b, t0, t1);
}

SbVec3f LineClipHQ::pointAtScreenFraction(const SbMatrix &transform, const SbVec3f &a,
                                          const SbVec3f &b, float s)
{
  SbVec4f ha, hb;
  transform.multVecMatrix(SbVec4f(a[0], a[1], a[2], 1.0f), ha);
  transform.multVecMatrix(SbVec4f(b[0], b[1], b[2], 1.0f), hb);
  return a + (b - a) * float(lmv::objectFraction(ha[3], hb[3], s));
}

bool LineClipHQ::clipToWindow(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                              const SbMatrix &transform, int width, int height,
                              const OutlineParamsHQ &params, Along along)
{
  return clip(points, values, windowBox(width, height, margin(params)),
              [&transform](const LinePointHQ &a, const LinePointHQ &b, float s) {
                return pointAtScreenFraction(transform, a.position, b.position, s);
              },
              along);
}

bool LineClipHQ::clipToView(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                            const SbMatrix &transform, int width, int height,
                            const OutlineParamsHQ &params)
{
  // The gathered points lie in front of the eye (w > 0), where the depth
  // z / w is finite.
  std::vector<double> depth(points.size());
  for (size_t e = 0; e < points.size(); ++e) {
    if (points[e].vertex < 0)
      continue;
    const SbVec3f &p = points[e].position;
    SbVec4f h;
    transform.multVecMatrix(SbVec4f(p[0], p[1], p[2], 1.0f), h);
    depth[e] = double(h[2]) / h[3];
  }
  return clipPoints(points, values, windowBox(width, height, margin(params)), &depth,
                    [&transform](const LinePointHQ &a, const LinePointHQ &b, float s) {
                      return pointAtScreenFraction(transform, a.position, b.position, s);
                    },
                    ALONG_SCREEN);
}

bool LineClipHQ::clip(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                      const SbBox2f &box, const Between &between, Along along)
{
  return clipPoints(points, values, box, nullptr, between, along);
}

bool LineClipHQ::clipPoints(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                            const SbBox2f &box, const std::vector<double> *depth,
                            const Between &between, Along along)
{
  auto in = [&](size_t e) {
    return inside(box, points[e].screen) && (!depth || inDepth((*depth)[e]));
  };
  auto meet = [&](size_t e, size_t f, double &t0, double &t1) {
    return segmentInBox(box, points[e].screen, points[f].screen, t0, t1,
                        depth ? &(*depth)[e] : nullptr, depth ? &(*depth)[f] : nullptr);
  };
  pieces_.start(values);
  bool allIn = true;
  for (size_t e = 0; e < points.size() && allIn; ++e)
    allIn = points[e].vertex < 0 || in(e);
  if (allIn)
    return false;

  auto keep = [&](const LinePointHQ &p) {
    pieces_.add(p.position, p.screen, values.thicknessAt(p.vertex), values.densityAt(p.vertex));
  };
  auto cut = [&](const LinePointHQ &a, const LinePointHQ &b, double t) {
    const float s = float(t);
    const SbVec2f screen(float(a.screen[0] + (double(b.screen[0]) - a.screen[0]) * t),
                         float(a.screen[1] + (double(b.screen[1]) - a.screen[1]) * t));
    const SbVec3f position = between(a, b, s);
    float v = s;
    if (along == ALONG_POSITION) {
      const SbVec3f d = b.position - a.position;
      const float w = (position - a.position).dot(d) / d.dot(d);
      if (w >= 0 && w <= 1) // also not NaN
        v = w;
    }
    pieces_.add(position, screen,
                values.thicknessAt(a.vertex) * (1 - v) + values.thicknessAt(b.vertex) * v,
                values.densityAt(a.vertex) * (1 - v) + values.densityAt(b.vertex) * v);
  };

  const size_t n = points.size();
  for (size_t e = 0; e < n; ++e) {
    const LinePointHQ *a = &points[e];
    if (a->vertex < 0)
      continue;
    bool inA = in(e);
    if (inA)
      keep(*a);
    size_t f = e + 1;
    for (; f < n && points[f].vertex >= 0; ++f) {
      const LinePointHQ &b = points[f];
      const bool inB = in(f);
      double t0 = 0, t1 = 1;
      if (!(inA && inB) && meet(f - 1, f, t0, t1)) {
        // Coming in: a new piece starts on the border (unless the segment
        // only touches the box).
        if (!inA && t0 < t1)
          cut(*a, b, t0);
        // Going out: the piece ends on the border.
        if (!inB && (inA || t0 < t1)) {
          cut(*a, b, t1);
          pieces_.endPiece();
        }
      }
      if (inB)
        keep(b);
      a = &b;
      inA = inB;
    }
    pieces_.endPiece();
    e = f; // the -1 (or the end)
  }
  pieces_.finish();
  return true;
}
