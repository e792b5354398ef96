/*
 * Turns a line set's index list into the pool-allocated vertex records of an HQ outline.
 * gatherLinePointsHQ, or a LinePiecesHQ filled through start, add, endPiece and finish, yields
 * points in which -1 entries end polylines. buildLineVertexListHQ then reads each vertex's
 * half-width and density through VertexValues, joins it to the next kept point with setTangents,
 * and splits a segment at a width or density crossing with insertAt. Nulls in the resulting list
 * end polylines and stretches, and releaseLineVertexListHQ later returns its records to the same
 * pool.
 */
#include <Lumivar/hq/LineVertexListHQ.h>

#include <Lumivar/hq/SbLineSettingsHQ.h>

#include <algorithm>
#include <cmath>

namespace {

// Per-vertex half-width and density of line vertex k.
struct VertexValues {
  const LineValuesHQ &values;
  const OutlineParamsHQ &params;

  // Without a thickness list every vertex gets lineWidth / 2. With one, thickness scales that
  // width and maxWidth caps it: lineWidth 4, thickness 3 and maxWidth 10 give min(5, 6) = 5. A
  // negative thickness stays negative.
  float halfWidth(int k) const
  {
    if (!values.hasThickness())
      return params.lineWidth / 2;
    float t = values.thicknessAt(k);
    if (!std::isfinite(t))
      t = 0.0f; // an undefined width draws nothing
    return std::min(params.maxWidth / 2, params.lineWidth / 2 * t);
  }

  float density(int k) const
  {
    if (!values.hasDensity())
      return 1.0f;
    const float d = values.densityAt(k);
    if (!(d > 0.0f))
      return 0.0f; // also NaN
    // Densities above 1 are capped, so every result lies in 0 .. 1.
    return std::min(d, 1.0f);
  }
};

void setTangents(LineVertexHQ &r, const SbVec2f &d, float dw)
{
  r.next = d;
  r.length = d.length();
  const double theta = std::atan2(double(d[1]), double(d[0]));
  // Outer common tangents of disks with radii h and h - dw, L apart, touch at arccos(dw / L) from
  // the centre line. Equal widths give dw 0 and a quarter turn, so u1 is d turned left and u2 is d
  // turned right. The clamp absorbs rounding when |dw| is nearly L, since the caller rejects
  // shorter segments first.
  const double phi = std::acos(std::clamp(double(dw) / r.length, -1.0, 1.0));
  r.a1 = float(theta + phi);
  r.a2 = float(theta - phi);
  r.u1.setValue(std::cos(r.a1), std::sin(r.a1));
  r.u2.setValue(std::cos(r.a2), std::sin(r.a2));
}

// A record at parameter s along the segment from `from` to the next vertex
// (at nextPosition): the tangent directions stay those of `from`.
LineVertexHQ *insertAt(Pool &pool, const LineVertexHQ &from, const SbVec3f &nextPosition, float s)
{
  // The copy keeps from's angles, directions, width and density, and callers overwrite the width
  // and density. next and length shrink to the remaining (1 - s) part: s 0.25 on a 20-pixel
  // segment leaves 15.
  LineVertexHQ *r = pool.allocate<LineVertexHQ>();
  *r = from;
  r->position = from.position * (1 - s) + nextPosition * s;
  r->next = from.next * (1 - s);
  r->length = (1 - s) * from.length;
  return r;
}

} // namespace

OutlineParamsHQ outlineParamsOf(const SbLineSettingsHQ &settings)
{
  OutlineParamsHQ params;
  params.lineWidth = settings.lineWidth;
  params.maxWidth = settings.maxWidth;
  params.tolerance = settings.tolerance;
  params.highBound = settings.highBound;
  params.minDistance = settings.minDistance;
  params.rebalance = settings.rebalance;
  const SbLineSettingsHQ *table = &settings;
  // The lambda holds a pointer to the settings, not a copy, so the params must not outlive them.
  params.spacing = [table](float density) { return table->lookup(density); };
  return params;
}

std::vector<LinePointHQ> gatherLinePointsHQ(
    const int32_t *indices, int numIndices, int numCoords,
    const std::function<bool(int32_t, SbVec2f &, SbVec3f &)> &project, int *badIndices)
{
  std::vector<LinePointHQ> points;
  points.reserve(size_t(std::max(numIndices, 0)) + 1);
  int k = 0;
  int bad = 0;
  for (int e = 0; e < numIndices; ++e) {
    LinePointHQ p;
    const int32_t i = indices[e];
    // A negative index ends the polyline, because a default point has vertex -1.
    if (i < 0) {
      points.push_back(p);
      continue;
    }
    // The number advances even for entries dropped below, so vertex k still matches entry k of the
    // thickness and density lists.
    p.vertex = k++;
    if (i >= numCoords) {
      ++bad;
      p.vertex = -1;
    } else if (!project(i, p.screen, p.position) || !std::isfinite(p.screen[0]) ||
               !std::isfinite(p.screen[1])) {
      // A failed or non-finite projection ends the polyline like a bad index but is not counted in
      // badIndices.
      p.vertex = -1;
    }
    points.push_back(p);
  }
  // An empty list, or one ending on a kept vertex, gets a closing -1, so every polyline is
  // terminated.
  if (points.empty() || points.back().vertex >= 0)
    points.push_back(LinePointHQ());
  if (badIndices)
    *badIndices = bad;
  return points;
}

void LinePiecesHQ::start(const LineValuesHQ &source)
{
  points_.clear();
  count_ = 0;
  thickness_.clear();
  density_.clear();
  values_ = LineValuesHQ();
  hasThickness_ = source.hasThickness();
  hasDensity_ = source.hasDensity();
}

void LinePiecesHQ::add(const SbVec3f &position, const SbVec2f &screen, float thickness,
                       float density)
{
  LinePointHQ p;
  p.vertex = count_++;
  p.screen = screen;
  p.position = position;
  points_.push_back(p);
  // A value is stored only for a list the source has, giving exactly one per added point.
  if (hasThickness_)
    thickness_.push_back(thickness);
  if (hasDensity_)
    density_.push_back(density);
}

void LinePiecesHQ::endPiece()
{
  // No terminator is added to an empty list or after another one, so no piece yields an empty
  // polyline.
  if (!points_.empty() && points_.back().vertex >= 0)
    points_.push_back(LinePointHQ());
}

void LinePiecesHQ::finish()
{
  // An empty set still gets one -1 entry, and endPiece then adds nothing.
  if (points_.empty())
    points_.push_back(LinePointHQ());
  endPiece();
  values_ = LineValuesHQ();
  // values_ points into the vectors' storage, so values() stays valid only until the lists change
  // again.
  if (hasThickness_) {
    values_.thickness = thickness_.data();
    values_.numThickness = int(thickness_.size());
  }
  if (hasDensity_) {
    values_.density = density_.data();
    values_.numDensity = int(density_.size());
  }
}

void buildLineVertexListHQ(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                           const OutlineParamsHQ &params, Pool &pool,
                           std::vector<LineVertexHQ *> &list)
{
  const VertexValues v{values, params};
  const bool thick = values.hasThickness();
  const float H = params.highBound;
  const size_t n = points.size();

  for (size_t e = 0; e < n; ++e) {
    const LinePointHQ &p = points[e];
    if (p.vertex < 0) {
      list.push_back(nullptr);
      continue;
    }
    LineVertexHQ *r = pool.allocate<LineVertexHQ>();
    r->position = p.position;
    r->halfWidth = v.halfWidth(p.vertex);
    r->density = v.density(p.vertex);

    // The entry this record is joined to; merged entries are skipped.
    size_t f = e + 1;
    bool endsStretch = false;
    while (true) {
      // At a -1 or the end, the record gets no successor. The outer loop's next pass pushes the
      // null for that -1.
      if (f >= n || points[f].vertex < 0) {
        r->next.setValue(0, 0);
        r->length = 0;
        break;
      }
      const LinePointHQ &q = points[f];
      const SbVec2f d = q.screen - p.screen;
      const float hn = v.halfWidth(q.vertex);
      const float dn = v.density(q.vertex);
      // Without a thickness list all widths are lineWidth / 2, so dw is 0.
      const float dw = thick ? r->halfWidth - hn : 0.0f;
      const float dd = d.dot(d);

      // With tolerance 2, a point 1 pixel away (dd 1) merges if its half-width differs by under 1
      // and its density by under 0.02. The record keeps its own values and joins the point after
      // it.
      if (dd < params.tolerance && 2 * std::fabs(dw) < params.tolerance &&
          std::fabs(r->density - dn) < 0.02f) {
        ++f; // merged into this record
        continue;
      }
      // At distance at most |dw| one disk holds the other and no outer tangents exist: half-widths
      // 5 and 1 at 3 pixels give 9 < 16. The next vertex then starts a fresh stretch after an
      // extra null.
      if (dd < dw * dw + 1e-6f) {
        // One disk lies inside the other: the stretch ends here.
        r->next.setValue(0, 0);
        r->length = 0;
        endsStretch = true;
        break;
      }
      setTangents(*r, d, dw);

      LineVertexHQ *cur = r;
      // Here the width changes sign along the segment, and s = h / (h - hn) is where it reaches 0:
      // h 2 and hn -2 give s 0.5. z covers the rest of the segment at width 0, and r is cut to the
      // first part.
      if (thick && ((r->halfWidth < 0 && hn >= 1e-6f) || (r->halfWidth >= 1e-6f && hn < 0))) {
        const float s = r->halfWidth / (r->halfWidth - hn);
        if (s > 1e-6f && s < 0.999999f) {
          LineVertexHQ *z = insertAt(pool, *r, q.position, s);
          z->halfWidth = 0;
          z->density = r->density * (1 - s) + dn * s;
          r->next *= s;
          r->length *= s;
          list.push_back(r);
          cur = z;
        }
      }
      const float cd = cur->density;
      // The density crosses highBound on cur's remaining part, and t is measured on that part: cd
      // 0.4, dn 1 and H 0.8 give t 2/3.
      if ((cd >= H && H > dn + 1e-6f) || (cd + 1e-6f < H && H <= dn)) {
        const float t = (H - cd) / (dn - cd);
        if (t > 1e-6f && t < 0.999999f) {
          LineVertexHQ *c = insertAt(pool, *cur, q.position, t);
          // Width interpolated between this record and the next vertex.
          c->halfWidth = cur->halfWidth * (1 - t) + hn * t;
          // Just above H, so the walker's < H and + 1e-6 < H tests both treat c as solid.
          c->density = H + 1e-6f;
          cur->next *= t;
          cur->length *= t;
          list.push_back(cur);
          cur = c;
        }
      }
      r = cur;
      break;
    }
    list.push_back(r);
    if (endsStretch)
      list.push_back(nullptr);
    // The outer loop's ++e then lands on f, which is either the point this record joined or the -1
    // that ended it.
    e = f - 1; // merged entries are consumed
  }
  // The list ends with a null even when its last entry was a record.
  if (list.empty() || list.back())
    list.push_back(nullptr);
}

void releaseLineVertexListHQ(std::vector<LineVertexHQ *> &list, Pool &pool)
{
  // Null entries are passed as well, and release ignores them.
  for (LineVertexHQ *r : list)
    pool.release(r);
  list.clear();
}
