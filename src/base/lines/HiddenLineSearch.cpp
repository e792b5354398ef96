#include <Lumivar/lines/HiddenLineSearch.h>

#include <Lumivar/stroke/SoGSVisibility.h>
#include <Lumivar/stroke/PointTransform.h>
#include <Lumivar/stroke/SoStroke.h>

#include <algorithm>
#include <cmath>

namespace {

const int kTile = 32;
// Samples closer than half a pixel test the same pixels again; a step of
// zero or below would never end.
const float kMinimalStep = 0.5f;
// Bisection rounds: enough to reach double resolution on any segment.
const int kMaxBisections = 64;

int roundUpToTile(int n)
{
  return (n + kTile - 1) / kTile * kTile;
}

// Integer part of a window coordinate; coordinates far outside any window
// (points near the eye plane, non-finite ones) are clamped to far outside.
int truncate(double v)
{
  const double limit = 1.0e9;
  if (!(v > -limit))
    return -int(limit);
  if (v > limit)
    return int(limit);
  return static_cast<int>(v);
}

int roundPixel(double v)
{
  return truncate(v + 0.5);
}

bool finitePoint(const WindowPoint &p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.depth);
}

// The parameter range [t0, t1] of a -> b inside the rectangle; FALSE when
// the segment misses it.
bool clipToRect(const WindowPoint &a, const WindowPoint &b, double left, double right,
                double lower, double upper, double &t0, double &t1)
{
  t0 = 0.0;
  t1 = 1.0;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double start[2] = {a.x, a.y};
  const double low[2] = {left, lower};
  const double high[2] = {right, upper};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0.0) {
      if (start[axis] < low[axis] || start[axis] > high[axis])
        return false;
      continue;
    }
    double enter = (low[axis] - start[axis]) / d[axis];
    double leave = (high[axis] - start[axis]) / d[axis];
    if (enter > leave)
      std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
  }
  return t0 <= t1;
}

} // namespace

DepthReader::~DepthReader()
{
}

HiddenLineSearch::HiddenLineSearch(void)
    : reader(nullptr), viewLeft(0), viewRight(0), viewLower(0), viewUpper(0), viewWidth(0),
      viewHeight(0), cacheLeft(0), cacheRight(-1), cacheLower(0), cacheUpper(-1),
      cacheWidth(0), cacheHeight(0), passPoints(nullptr), visibility(nullptr)
{
}

void HiddenLineSearch::setViewport(int left, int lower, int width, int height)
{
  viewLeft = left;
  viewLower = lower;
  viewRight = left + width;
  viewUpper = lower + height;
  if (width == viewWidth && height == viewHeight && !cache.empty())
    return;
  viewWidth = width;
  viewHeight = height;
  // The cache rectangle spans at most width + 1 pixels (right is one past
  // the viewport), plus one on each side, in whole tiles: every tile read
  // fits the storage.
  const size_t columns = roundUpToTile(std::max(width, 0) + 3);
  const size_t rows = roundUpToTile(std::max(height, 0) + 3);
  cache.assign(columns * rows, -1.0f);
}

bool HiddenLineSearch::beginPass(const std::vector<WindowPoint> &points)
{
  double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
  for (const WindowPoint &p : points) {
    if (!finitePoint(p))
      continue;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (minX > maxX || cache.empty())
    return false;
  cacheLeft = std::max(viewLeft, roundPixel(minX) - 1);
  cacheRight = std::min(viewRight, roundPixel(maxX) + 1);
  cacheLower = std::max(viewLower, roundPixel(minY) - 1);
  cacheUpper = std::min(viewUpper, roundPixel(maxY) + 1);
  if (cacheRight - cacheLeft + 1 < 0 || cacheUpper - cacheLower + 1 < 0)
    return false;
  cacheWidth = roundUpToTile(cacheRight - cacheLeft + 3);
  cacheHeight = roundUpToTile(cacheUpper - cacheLower + 3);
  std::fill(cache.begin(), cache.begin() + size_t(cacheWidth) * cacheHeight, -1.0f);
  return true;
}

float *HiddenLineSearch::entry(int x, int y)
{
  const int i = x - (cacheLeft - 1);
  const int j = y - (cacheLower - 1);
  if (i < 0 || j < 0 || i >= cacheWidth || j >= cacheHeight)
    return nullptr;
  return &cache[size_t(j) * cacheWidth + i];
}

void HiddenLineSearch::readDepthBuffer(int x, int y)
{
  if (!entry(x, y) || !reader)
    return;
  const int column = (x - cacheLeft + 1) / kTile * kTile;
  const int row = (y - cacheLower + 1) / kTile * kTile;
  // Pixels of the tile outside the window are not written by the read:
  // they read as depth 0, in front of every point.
  tile.assign(kTile * kTile, 0.0f);
  reader->readDepth(cacheLeft + column - 1, cacheLower + row - 1, kTile, kTile, tile.data());
  for (int r = 0; r < kTile; ++r)
    std::copy(tile.begin() + r * kTile, tile.begin() + (r + 1) * kTile,
              cache.begin() + size_t(row + r) * cacheWidth + column);
}

bool HiddenLineSearch::isVisible(int x, int y, double depth)
{
  if (x < viewLeft || y < viewLower || x > viewRight || y > viewUpper)
    return false;
  // The four corners of the 3 x 3 neighbourhood touch every tile it spans.
  for (int dy = -1; dy <= 1; dy += 2)
    for (int dx = -1; dx <= 1; dx += 2) {
      const float *value = entry(x + dx, y + dy);
      if (value && *value == -1.0f)
        readDepthBuffer(x + dx, y + dy);
    }
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const float *value = entry(x + dx, y + dy);
      if (value && *value >= depth)
        return true;
    }
  return false;
}

double HiddenLineSearch::findTransition(const WindowPoint &start, const WindowPoint &end,
                                        double low, double high, bool lowVisible)
{
  const double startX = std::trunc(start.x), startY = std::trunc(start.y);
  const double dx = std::trunc(end.x) - startX, dy = std::trunc(end.y) - startY;
  double a = low, b = high;
  double mid = (a + b) / 2.0;
  double ex = std::fabs(dx * (b - a) / 2.0);
  double ey = std::fabs(dy * (b - a) / 2.0);
  for (int round = 0; round < kMaxBisections; ++round) {
    const bool visible = isVisible(truncate(startX + mid * dx), truncate(startY + mid * dy),
                                   start.depth + mid * (end.depth - start.depth));
    if (visible == lowVisible)
      a = mid;
    else
      b = mid;
    mid = (a + b) / 2.0;
    ex /= 2.0;
    ey /= 2.0;
    if (!(ex > 1.0 || ey > 1.0))
      break;
  }
  return mid;
}

void HiddenLineSearch::insertTransition(SoStroke &stroke, int32_t from, int32_t to, double t,
                                        bool visible)
{
  const SbVec3f a = stroke.getCoord(from);
  const SbVec3f b = stroke.getCoord(to);
  const double s = lmv::objectFraction((*passPoints)[from].w, (*passPoints)[to].w, t);
  const int32_t index = stroke.addCoord(a + float(s) * (b - a));
  const int32_t position = stroke.addIndex(index, -1, 1);
  visibility->set1Value(position, visible ? 1 : 0);
}

// Samples the segment from -> to (coordinate indices) and inserts a vertex
// at every change of visibility, the end vertex's own visibility included.
void HiddenLineSearch::sampleSegment(SoStroke &stroke, int32_t from, int32_t to, float step)
{
  const WindowPoint &a = (*passPoints)[from];
  const WindowPoint &b = (*passPoints)[to];
  bool state = vertexVisible[from];
  double lastSample = 0.0;
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (std::isfinite(length) && length > step) {
    const double t0 = step / length;
    // Samples at k t0 for k = 1 .. last, while k t0 <= 1 - t0.
    double last = std::floor((1.0 - t0) / t0);
    if (last >= 1.0 && last * t0 > 1.0 - t0)
      last -= 1.0;
    else if ((last + 1.0) * t0 <= 1.0 - t0)
      last += 1.0;
    if (last >= 1.0)
      lastSample = last * t0;
    // Samples more than two pixels outside the viewport are hidden like
    // their neighbours there: only the stretch across the viewport is
    // sampled, which bounds the work on segments reaching far outside. The
    // count is bounded by the clipped length too: for points near the eye
    // plane the sample numbers are too large to count in doubles.
    double enter, leave;
    if (clipToRect(a, b, viewLeft - 2.0, viewRight + 2.0, viewLower - 2.0, viewUpper + 2.0,
                   enter, leave)) {
      const double first = std::max(1.0, std::floor(enter / t0));
      const double count = std::min(std::min(last, std::ceil(leave / t0)) - first,
                                    std::ceil((leave - enter) * length / step) + 2.0);
      for (double i = 0.0; i <= count; i += 1.0) {
        const double t = first * t0 + i * t0;
        const bool visible = isVisible(truncate(a.x + t * (b.x - a.x) + 0.5),
                                       truncate(a.y + t * (b.y - a.y) + 0.5),
                                       a.depth + t * (b.depth - a.depth));
        if (visible != state) {
          insertTransition(stroke, from, to, findTransition(a, b, t - t0, t, state), visible);
          state = visible;
        }
      }
    }
  }
  const bool endVisible = vertexVisible[to];
  if (endVisible != state)
    insertTransition(stroke, from, to, findTransition(a, b, lastSample, 1.0, state), endVisible);
}

bool HiddenLineSearch::run(SoStroke &stroke, const std::vector<WindowPoint> &points,
                           float maximalError, SoState *state)
{
  const int32_t numPoints = static_cast<int32_t>(points.size());
  if (numPoints > stroke.coords.getNum() || !beginPass(points))
    return false;
  passPoints = &points;
  vertexVisible.resize(numPoints);
  for (int32_t k = 0; k < numPoints; ++k)
    vertexVisible[k] = isVisible(roundPixel(points[k].x), roundPixel(points[k].y),
                                 points[k].depth);
  const float step = maximalError >= kMinimalStep ? maximalError : kMinimalStep;

  stroke.swapIndexLists();
  visibility = nullptr;
  stroke.getVisibilityAttribute(visibility, state, true);
  // The values are written for the new list here; the remap keeps them.
  visibility->valid = false;

  const SoMFInt32 &list = stroke.readList();
  const int32_t m = list.getNum();
  const int32_t *entries = list.getValues(0);
  auto valid = [numPoints](int32_t e) { return e >= 0 && e < numPoints; };
  auto writeVertex = [&](int32_t position) {
    const int32_t e = entries[position];
    const int32_t written = stroke.addIndex(e, position, -2);
    visibility->set1Value(written, valid(e) && vertexVisible[e] ? 1 : 0);
  };
  for (int32_t c = 0; c < m;) {
    int32_t j = c;
    while (j < m && entries[j] != -1)
      ++j;
    // An empty polyline (two separators in a row, or one at the start) is
    // dropped; a single vertex is kept as it is.
    if (j > c) {
      writeVertex(c);
      for (int32_t q = c + 1; q < j; ++q) {
        if (valid(entries[q - 1]) && valid(entries[q]))
          sampleSegment(stroke, entries[q - 1], entries[q], step);
        writeVertex(q);
      }
      if (j < m) {
        const int32_t written = stroke.addIndex(-1, j, -2);
        visibility->set1Value(written, -1);
      }
    }
    c = j + 1;
  }
  stroke.finishPass();
  stroke.addAttribute(visibility);
  passPoints = nullptr;
  return true;
}
