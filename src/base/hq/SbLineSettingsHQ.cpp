/*
 * Turns a line density into a dot spacing by inverting the coverage function. buildTable walks the
 * spacing down from 2 in adaptive steps and records where the coverage passes evenly spaced
 * targets between pi/4 and 1, then calls setRange. setRange clamps the distance range and derives
 * the coverage bounds that lookup uses to clip its result. Above the table, lookup uses the closed
 * inverse pi/(2y) for densities at or below pi/4, and interpolates the table for higher densities.
 */
#include <Lumivar/hq/SbLineSettingsHQ.h>

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const float kQuarterPi = float(kPi / 4.0);

// x within 0 .. top; NaN becomes 0.
float clampFrom0(float x, float top)
{
  // A NaN fails both comparisons and becomes 0.
  return x >= 0.0f ? std::min(x, top) : 0.0f;
}

} // namespace

SbLineSettingsHQ::SbLineSettingsHQ(int intervals)
{
  buildTable(intervals, 0.0f, 100.0f);
}

SbLineSettingsHQ::~SbLineSettingsHQ()
{
}

float SbLineSettingsHQ::coverage(float x)
{
  // The cut sits just below 2, where both branches give pi/4: with y = 1 the area formula gives (0
  // + pi/2) / 2.
  if (x >= 1.999999f)
    return float(kPi / (2.0 * x));
  if (x >= 1e-6f) {
    // With x = 1, y = 0.5, and coverage = (0.5 * sqrt(0.75) + asin(0.5)) / 1 is about 0.957.
    const double y = float(x / 2.0f);
    return float((y * std::sqrt(1.0 - y * y) + std::asin(y)) / x);
  }
  // Near-zero spacing means full overlap; returning 1 here avoids dividing by zero.
  return 1.0f;
}

void SbLineSettingsHQ::buildTable(int intervals, float a, float b)
{
  n = std::max(intervals, 1);
  table.assign(size_t(n) + 1, 0.0f);
  setRange(a, b);

  // Walk the spacing down from 2 (coverage pi/4) and record where the
  // coverage passes each target, with a step that keeps the coverage
  // change per step between e/4 and e/2.
  const float e = (1.0f - kQuarterPi) / float(n);
  table[0] = 2.0f;
  int k = 1;
  float target = kQuarterPi + e;
  float x = 2.0f;
  float previousX = 2.0f;
  float previousCoverage = kQuarterPi;
  float dx = -(4.0f / float(kPi)) * e;
  // The step cap bounds the walk even if dx keeps shrinking.
  for (int steps = 0; k < n && steps < 10000000; ++steps) {
    const float c = coverage(x);
    if (c >= target) {
      const float rise = c - previousCoverage;
      // Interpolates linearly between the last two samples. For example, coverages 0.790 and 0.792
      // around a target of 0.791 give w = 0.5 and the midpoint spacing.
      const float w = rise > 0.0f ? (target - previousCoverage) / rise : 1.0f;
      table[size_t(k)] = (1.0f - w) * previousX + w * x;
      if (++k == n)
        break;
      target += e;
    }
    // Probes one step ahead and halves or doubles dx to keep the coverage change per step within
    // e/4 .. e/2.
    const float d = coverage(x + dx) - c;
    if (d > e / 2.0f)
      dx *= 0.5f;
    else if (d < e / 4.0f)
      dx *= 2.0f;
    previousX = x;
    previousCoverage = c;
    x += dx;
    if (x < 0.0f)
      break;
  }
  // Entries the walk did not reach (and table[n]) stay 0.
  table[size_t(k)] = 0.0f;
}

bool SbLineSettingsHQ::setRange(float a, float b)
{
  const float ca = clampFrom0(a, kMaxDistance), cb = clampFrom0(b, kMaxDistance);
  minDistance = std::min(ca, cb);
  maxDistance = std::max(ca, cb);
  // The bounds stay strictly inside 0 .. 1. With a = -5 and b = 50, ca becomes 0, coverage(0) = 1
  // is capped to 0.999999, and the call returns true.
  highBound = std::min(coverage(minDistance), 0.999999f);
  lowBound = std::max(coverage(maxDistance), 1e-6f);
  return !(ca == a && cb == b);
}

float SbLineSettingsHQ::clampWidth(float width)
{
  return clampFrom0(width, kMaxWidth);
}

float SbLineSettingsHQ::lookup(float y) const
{
  // The negated test also sends NaN to maxDistance.
  if (!(y > lowBound))
    return maxDistance;
  if (y >= highBound)
    return minDistance;
  if (y >= 0.999999f)
    return 0.0f;
  // Below pi/4 the spacing is at least 2, where coverage is pi/(2 x), so the formula is inverted
  // directly.
  if (y <= 0.7853991633974458)
    return float(kPi / (2.0 * y));
  // Position in the table. With n = 40 and y = 0.9, t is about 21.36, so the result lies between
  // table[21] and table[22] at f = 0.36.
  const double t = (y - kPi / 4.0) / (1.0 - kPi / 4.0) * n;
  const int i = std::min(std::max(int(std::floor(t)), 0), n - 1);
  const float f = float(t - i);
  return (1.0f - f) * table[size_t(i)] + f * table[size_t(i) + 1];
}
