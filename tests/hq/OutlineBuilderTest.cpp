// The HQ outline builder without a scene graph: vertex lists, the walk's
// outlines (caps, joins) and dots (stippling, rebalancing), through a
// builder that records what it emits; lines cut to the page and at the
// near and far planes, and shapes off the page left out.

#include "OutlineRecorder.h"

#include <Lumivar/hq/LineClipHQ.h>

#include <Inventor/SbViewVolume.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace hqtest;

namespace {

class OutlineBuilder : public ::testing::Test {
protected:
  void TearDown() override
  {
    EXPECT_EQ(vertexPool().liveCount(), 0);
    EXPECT_EQ(livePieces(), 0);
  }
  RecordingOutline out;
  OutlineParamsHQ params = defaultParams();
  LineValuesHQ none;
};

float sweep(const Piece &p)
{
  return p.end - p.start;
}

void expectFinite(const std::vector<Piece> &pieces)
{
  for (const Piece &p : pieces) {
    for (float v : {p.x, p.y, p.cx, p.cy, p.radius, p.start, p.end})
      EXPECT_TRUE(std::isfinite(v));
  }
}

} // namespace

TEST_F(OutlineBuilder, StraightRunIsCapsuleWithTwoCaps)
{
  run(out, pointsOf({{0, 0}, {50, 0}}), none, params);
  ASSERT_EQ(out.outlines.size(), 1u);
  EXPECT_TRUE(out.dots.empty());
  const std::vector<Piece> &o = out.outlines[0];
  ASSERT_EQ(o.size(), 2u);
  // Start cap: the back half of the first disk, from a1 = pi/2 to a2 + 2 pi.
  EXPECT_TRUE(o[0].arc);
  EXPECT_FLOAT_EQ(o[0].cx, 0);
  EXPECT_FLOAT_EQ(o[0].radius, 2);
  EXPECT_NEAR(o[0].start, kPi / 2, 1e-5);
  EXPECT_NEAR(sweep(o[0]), kPi, 1e-5);
  // End cap: the front half of the second disk, from a2 to a1.
  EXPECT_TRUE(o[1].arc);
  EXPECT_FLOAT_EQ(o[1].cx, 50);
  EXPECT_NEAR(o[1].start, -kPi / 2, 1e-5);
  EXPECT_NEAR(sweep(o[1]), kPi, 1e-5);
}

TEST_F(OutlineBuilder, BendGivesArcOutsideAndMitreInside)
{
  // Right, then up: a left turn at (20, 0).
  run(out, pointsOf({{0, 0}, {20, 0}, {20, 20}}), none, params);
  ASSERT_EQ(out.outlines.size(), 1u);
  const std::vector<Piece> &o = out.outlines[0];
  ASSERT_EQ(o.size(), 4u);
  // Head: the inner mitre point, prepended; then start cap, outer arc, end cap.
  EXPECT_FALSE(o[0].arc);
  EXPECT_NEAR(o[0].x, 18, 1e-4);
  EXPECT_NEAR(o[0].y, 2, 1e-4);
  EXPECT_TRUE(o[1].arc);
  EXPECT_FLOAT_EQ(o[1].cx, 0);
  EXPECT_TRUE(o[2].arc);
  EXPECT_FLOAT_EQ(o[2].cx, 20);
  EXPECT_FLOAT_EQ(o[2].cy, 0);
  EXPECT_NEAR(o[2].start, -kPi / 2, 1e-5);
  EXPECT_NEAR(sweep(o[2]), kPi / 2, 1e-5);
  EXPECT_TRUE(o[3].arc);
  EXPECT_FLOAT_EQ(o[3].cy, 20);
}

TEST_F(OutlineBuilder, TurnsAndReversalsStayFinite)
{
  // A table of polylines: sharp turns both ways, a hairpin, a full reversal
  // and nearly collinear points; every outline piece must be finite.
  const std::vector<std::vector<SbVec2f>> cases = {
      {{0, 0}, {20, 0}, {0, 1}},
      {{0, 0}, {20, 0}, {0, -1}},
      {{0, 0}, {20, 0}, {0, 0}},
      {{0, 0}, {20, 0}, {40, 1e-4f}},
      {{0, 0}, {20, 0}, {20, -20}, {0, -20}, {0, 0}},
  };
  for (const auto &c : cases) {
    RecordingOutline rec;
    run(rec, pointsOf(c), none, params);
    ASSERT_EQ(rec.outlines.size(), 1u);
    expectFinite(rec.outlines[0]);
  }
}

TEST_F(OutlineBuilder, SparseStretchStipplesAtDensitySpacing)
{
  // Density 0.5 everywhere: dots of radius 2 every pi / (2 x 0.5) x 2 = 2 pi
  // pixels, from the densest (first) vertex on.
  const float density[] = {0.5f, 0.5f};
  LineValuesHQ values;
  values.density = density;
  values.numDensity = 2;
  run(out, pointsOf({{0, 0}, {100, 0}}), values, params);
  EXPECT_TRUE(out.outlines.empty());
  ASSERT_EQ(out.dots.size(), 16u);
  for (size_t k = 0; k < out.dots.size(); ++k) {
    EXPECT_NEAR(out.dots[k].centre[0], k * 2 * kPi, 1e-3);
    EXPECT_FLOAT_EQ(out.dots[k].radius, 2);
  }
}

TEST_F(OutlineBuilder, DensityCrossingEndsOutlineAndStartsDots)
{
  const float density[] = {1.0f, 0.5f};
  LineValuesHQ values;
  values.density = density;
  values.numDensity = 2;
  run(out, pointsOf({{0, 0}, {100, 0}}), values, params);

  // The solid part ends where the density reaches pi / 4.
  const float crossing = 100 * (1 - kPi / 4) / 0.5f;
  ASSERT_EQ(out.outlines.size(), 1u);
  const std::vector<Piece> &o = out.outlines[0];
  ASSERT_EQ(o.size(), 2u);
  EXPECT_NEAR(o[1].cx, crossing, 1e-3);
  // Dots start one gap (minDistance x radius = 4) after it, spread wider as
  // the density falls, and stay on the segment.
  ASSERT_GE(out.dots.size(), 5u);
  EXPECT_NEAR(out.dots[0].centre[0], crossing + 4, 1e-3);
  for (size_t k = 1; k < out.dots.size(); ++k) {
    const float gap = out.dots[k].centre[0] - out.dots[k - 1].centre[0];
    EXPECT_GE(gap, 4 - 1e-3);
    EXPECT_LE(out.dots[k].centre[0], 100 + 1e-3);
    if (k > 1) {
      EXPECT_GE(gap, out.dots[k - 1].centre[0] - out.dots[k - 2].centre[0] - 1e-3);
    }
  }
}

TEST_F(OutlineBuilder, SparseMiddleBetweenSolidEnds)
{
  const float density[] = {1.0f, 0.3f, 1.0f};
  LineValuesHQ values;
  values.density = density;
  values.numDensity = 3;
  const auto points = pointsOf({{0, 0}, {50, 0}, {100, 0}});
  const float t = (1 - kPi / 4) / 0.7f;
  const float left = 50 * t, right = 100 - 50 * t;

  // With rebalance: both solid ends drawn, the dots stretched over the
  // whole room from one gap (4 px) after the left end to one gap before the
  // right end, widest apart where the density is lowest.
  run(out, points, values, params);
  ASSERT_EQ(out.outlines.size(), 2u);
  ASSERT_GE(out.dots.size(), 3u);
  EXPECT_NEAR(out.dots.front().centre[0], left + 4, 1e-2);
  EXPECT_NEAR(out.dots.back().centre[0], right - 4, 1e-2);
  for (size_t k = 1; k < out.dots.size(); ++k)
    EXPECT_GT(out.dots[k].centre[0], out.dots[k - 1].centre[0]);

  // Without: the dots start at the gap and keep their natural spacing,
  // leaving more room before the right end.
  RecordingOutline natural;
  OutlineParamsHQ p = params;
  p.rebalance = false;
  run(natural, points, values, p);
  ASSERT_GE(natural.dots.size(), 3u);
  EXPECT_NEAR(natural.dots.front().centre[0], left + 4, 1e-2);
  EXPECT_LT(natural.dots.back().centre[0], right - 4 + 1e-3);
  EXPECT_EQ(natural.outlines.size(), 2u);
}

TEST_F(OutlineBuilder, DensityAboveOrBelowThresholdEverywhere)
{
  struct Case {
    float density;
    bool outline;
    bool dots;
  } cases[] = {{1.0f, true, false}, {kPi / 4 + 1e-3f, true, false}, {0.2f, false, true}};
  for (const Case &c : cases) {
    const float density[] = {c.density, c.density, c.density};
    LineValuesHQ values;
    values.density = density;
    values.numDensity = 3;
    RecordingOutline rec;
    run(rec, pointsOf({{0, 0}, {30, 0}, {30, 30}}), values, params);
    EXPECT_EQ(!rec.outlines.empty(), c.outline) << c.density;
    EXPECT_EQ(!rec.dots.empty(), c.dots) << c.density;
  }
}

TEST_F(OutlineBuilder, IsolatedVertexIsDot)
{
  run(out, pointsOf({{5, 6}}), none, params);
  EXPECT_TRUE(out.outlines.empty());
  ASSERT_EQ(out.dots.size(), 1u);
  EXPECT_EQ(out.dots[0].centre, SbVec2f(5, 6));
  EXPECT_FLOAT_EQ(out.dots[0].radius, 2);
}

TEST_F(OutlineBuilder, CloseVerticesMergeIntoOne)
{
  // Three points within the tolerance collapse into a dot; a polyline whose
  // middle point is close to the first keeps its two ends.
  run(out, pointsOf({{0, 0}, {0.5f, 0}, {0.9f, 0.2f}}), none, params);
  EXPECT_TRUE(out.outlines.empty());
  EXPECT_EQ(out.dots.size(), 1u);

  std::vector<LineVertexHQ *> list;
  buildLineVertexListHQ(pointsOf({{0, 0}, {0.5f, 0}, {30, 0}}), none, params, vertexPool(), list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FLOAT_EQ(list[0]->length, 30);
  EXPECT_EQ(list[2], nullptr);
  releaseLineVertexListHQ(list, vertexPool());
}

TEST_F(OutlineBuilder, DiskInsideNextDiskEndsStretch)
{
  // Half-widths 6 and 2 at 1 pixel apart: the second disk lies inside the
  // first; each becomes a dot of its own.
  const float thickness[] = {3.0f, 1.0f};
  LineValuesHQ values;
  values.thickness = thickness;
  values.numThickness = 2;
  OutlineParamsHQ p = params;
  p.maxWidth = 30;
  p.tolerance = 0.1f;
  run(out, pointsOf({{0, 0}, {1, 0}}), values, p);
  EXPECT_TRUE(out.outlines.empty());
  ASSERT_EQ(out.dots.size(), 2u);
  EXPECT_FLOAT_EQ(out.dots[0].radius, 6);
  EXPECT_FLOAT_EQ(out.dots[1].radius, 2);
}

TEST_F(OutlineBuilder, ThicknessSetsWidthsAndZeroCrossingSplits)
{
  // Thickness 2 then -2: the width crosses zero half way, where a record of
  // width 0 is inserted; the invisible half draws nothing.
  const float thickness[] = {2.0f, -2.0f};
  LineValuesHQ values;
  values.thickness = thickness;
  values.numThickness = 2;
  OutlineParamsHQ p = params;
  p.maxWidth = 30;
  std::vector<LineVertexHQ *> list;
  buildLineVertexListHQ(pointsOf({{0, 0}, {40, 0}}), values, p, vertexPool(), list);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_FLOAT_EQ(list[0]->halfWidth, 4);
  EXPECT_NEAR(list[0]->length, 20, 1e-4);
  EXPECT_FLOAT_EQ(list[1]->halfWidth, 0);
  EXPECT_NEAR(list[1]->position[0], 20, 1e-4);
  EXPECT_FLOAT_EQ(list[2]->halfWidth, -4);
  out.setParams(p);
  out.walk(list);
  releaseLineVertexListHQ(list, vertexPool());
  ASSERT_EQ(out.outlines.size(), 1u);
  // Start cap around the first vertex, then a point at the zero-width record.
  EXPECT_TRUE(out.outlines[0][0].arc || out.outlines[0][1].arc);

  // maxWidth limits the width from a thickness list.
  const float wide[] = {10.0f, 10.0f};
  values.thickness = wide;
  buildLineVertexListHQ(pointsOf({{0, 0}, {40, 0}}), values, params, vertexPool(), list);
  EXPECT_FLOAT_EQ(list[0]->halfWidth, 2);
  releaseLineVertexListHQ(list, vertexPool());
}

TEST_F(OutlineBuilder, ShortListsReadOne)
{
  // One thickness and one density value for three vertices: the others
  // read 1 (half-width 2, solid).
  const float thickness[] = {0.5f};
  const float density[] = {0.9f};
  LineValuesHQ values{thickness, 1, density, 1};
  std::vector<LineVertexHQ *> list;
  buildLineVertexListHQ(pointsOf({{0, 0}, {20, 0}, {40, 0}}), values, params, vertexPool(), list);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_FLOAT_EQ(list[0]->halfWidth, 1);
  EXPECT_FLOAT_EQ(list[1]->halfWidth, 2);
  EXPECT_FLOAT_EQ(list[2]->density, 1);
  releaseLineVertexListHQ(list, vertexPool());
}

TEST(LinePoints, BreaksAtUndrawablePointsBadIndicesAndMissingEnd)
{
  // Coordinate 2 cannot be projected, index 9 is outside the 5 coordinates,
  // and the list lacks its final -1.
  const int32_t indices[] = {0, 1, 2, 3, 4, -1, 9, 0, 1};
  auto project = [](int32_t i, SbVec2f &screen, SbVec3f &position) {
    screen.setValue(float(i) * 10, 0);
    position.setValue(float(i) * 10, 0, 0);
    return i != 2;
  };
  int bad = 0;
  const std::vector<LinePointHQ> points = gatherLinePointsHQ(indices, 9, 5, project, &bad);
  EXPECT_EQ(bad, 1);
  std::vector<int> vertex;
  for (const LinePointHQ &p : points)
    vertex.push_back(p.vertex);
  // Vertex numbers keep counting through the breaks, so per-vertex lists
  // stay aligned.
  EXPECT_EQ(vertex, (std::vector<int>{0, 1, -1, 3, 4, -1, -1, 6, 7, -1}));

  // Every list ends with a null; the broken polyline gives two stretches.
  std::vector<LineVertexHQ *> list;
  buildLineVertexListHQ(points, LineValuesHQ(), defaultParams(), vertexPool(), list);
  RecordingOutline rec;
  rec.setParams(defaultParams());
  rec.walk(list);
  EXPECT_EQ(list.back(), nullptr);
  releaseLineVertexListHQ(list, vertexPool());
  EXPECT_EQ(rec.outlines.size(), 3u);
  EXPECT_EQ(vertexPool().liveCount(), 0);
}

TEST(ArcPieces, QuarterTurnsAndThreePixelPieces)
{
  // At least one piece per quarter turn, at most 3 pixels of arc per piece.
  EXPECT_EQ(ContourArcHQ::pieces(kPi, 1), 2);
  EXPECT_EQ(ContourArcHQ::pieces(kPi / 2, 1), 1);
  EXPECT_EQ(ContourArcHQ::pieces(kPi, 30), 32);
  EXPECT_EQ(ContourArcHQ::pieces(0, 5), 0);
  EXPECT_EQ(ContourArcHQ::pieces(NAN, 5), 0);

  std::vector<VectorPathEntryHQ> path;
  ContourArcHQ::create(SbVec2f(1, 2), 3, 0, kPi / 2)->outputPath(path);
  ASSERT_EQ(path.size(), 3u);
  EXPECT_NEAR(path[0].x, 4, 1e-6);
  EXPECT_NEAR(path[2].y, 5, 1e-6);
  EXPECT_EQ(livePieces(), 0);
}

TEST(AngleInRange, OnePeriodTowardsTheRange)
{
  const float p = 2 * kPi;
  EXPECT_TRUE(OutlineWalkerHQ::angleInRange(0.5f, 0, 1, p));
  EXPECT_TRUE(OutlineWalkerHQ::angleInRange(0.5f - p, 0, 1, p));
  EXPECT_TRUE(OutlineWalkerHQ::angleInRange(0.5f + p, 0, 1, p));
  EXPECT_FALSE(OutlineWalkerHQ::angleInRange(2, 0, 1, p));
  EXPECT_FALSE(OutlineWalkerHQ::angleInRange(NAN, 0, 1, p));
}

namespace {

typedef std::vector<std::vector<SbVec2f>> Polylines;

// The pieces of a clipped line set as polylines of what `of` gives of
// each point.
template <class Of>
auto piecesOf(const std::vector<LinePointHQ> &points, Of of)
{
  std::vector<std::vector<decltype(of(LinePointHQ()))>> pieces(1);
  for (const LinePointHQ &p : points) {
    if (p.vertex >= 0)
      pieces.back().push_back(of(p));
    else if (!pieces.back().empty())
      pieces.emplace_back();
  }
  pieces.pop_back();
  return pieces;
}

// The pieces as polylines of screen points.
Polylines piecesOf(const std::vector<LinePointHQ> &points)
{
  return piecesOf(points, [](const LinePointHQ &p) { return p.screen; });
}

} // namespace

TEST(LineClip, CutsPolylinesOnTheBorderAndLeavesOutWhatIsOff)
{
  const SbBox2f box(-50, -50, 50, 50);
  const SbVec2f cut = breakPoint();
  struct Case {
    const char *what;
    std::vector<SbVec2f> in;
    Polylines out;
  } cases[] = {
      {"leaves the box far off", {{0, 0}, {1e30f, 0}}, {{{0, 0}, {50, 0}}}},
      {"runs through it", {{-1e6f, 10}, {1e6f, 10}}, {{{-50, 10}, {50, 10}}}},
      {"comes in diagonally", {{-150, -150}, {0, 0}, {10, 0}}, {{{-50, -50}, {0, 0}, {10, 0}}}},
      {"leaves and comes back",
       {{0, 0}, {100, 0}, {100, 20}, {0, 20}},
       {{{0, 0}, {50, 0}}, {{50, 20}, {0, 20}}}},
      {"wholly off", {{60, 0}, {100, 0}, {100, 80}}, {}},
      {"touches a corner only", {{40, 60}, {60, 40}}, {}},
      {"single points", {{0, 0}, cut, {80, 0}, cut, {50, 50}}, {{{0, 0}}, {{50, 50}}}},
  };
  for (const Case &c : cases) {
    LineClipHQ clip;
    ASSERT_TRUE(clip.clip(pointsOf(c.in), LineValuesHQ(), box,
                          [](const LinePointHQ &a, const LinePointHQ &b, float s) {
                            return a.position * (1 - s) + b.position * s;
                          }))
        << c.what;
    const Polylines got = piecesOf(clip.points());
    ASSERT_EQ(got.size(), c.out.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), c.out[i].size()) << c.what << " piece " << i;
      for (size_t k = 0; k < got[i].size(); ++k)
        EXPECT_LT((got[i][k] - c.out[i][k]).length(), 1e-3f) << c.what << " piece " << i;
    }
    EXPECT_EQ(clip.points().back().vertex, -1) << c.what;
  }
}

TEST(LineClip, InsertedEndsTakeInterpolatedValuesAndPosition)
{
  // Leaves the box halfway: the cut takes the mean thickness and density,
  // and the position that `between` gives there.
  const float thickness[] = {1, 3, 5};
  const float density[] = {1, 0, 0};
  const LineValuesHQ values{thickness, 3, density, 3};
  LineClipHQ clip;
  float askedFor = -1;
  ASSERT_TRUE(clip.clip(pointsOf({{0, 0}, {100, 0}, {200, 0}}), values, SbBox2f(-50, -50, 50, 50),
                        [&](const LinePointHQ &, const LinePointHQ &, float s) {
                          askedFor = s;
                          return SbVec3f(7, 8, 9);
                        }));
  const std::vector<LinePointHQ> &p = clip.points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].vertex, 0);
  EXPECT_EQ(p[1].vertex, 1);
  EXPECT_FLOAT_EQ(askedFor, 0.5f);
  EXPECT_EQ(p[1].position, SbVec3f(7, 8, 9));
  const LineValuesHQ &v = clip.values();
  ASSERT_EQ(v.numThickness, 2);
  ASSERT_EQ(v.numDensity, 2);
  EXPECT_FLOAT_EQ(v.thickness[1], 2);
  EXPECT_FLOAT_EQ(v.density[1], 0.5f);

  // A line set wholly inside is left as it is.
  LineClipHQ inside;
  EXPECT_FALSE(inside.clip(pointsOf({{0, 0}, {50, 50}}), values, SbBox2f(-50, -50, 50, 50),
                           [](const LinePointHQ &a, const LinePointHQ &, float) { return a.position; }));
}

TEST(LineClip, MarginCoversTheWidestDiskAndTheMergeDistance)
{
  OutlineParamsHQ p = defaultParams();
  p.lineWidth = 6;
  p.maxWidth = 10;
  p.tolerance = 16;
  EXPECT_FLOAT_EQ(LineClipHQ::margin(p), 5 + 4 + 2);
  p.maxWidth = NAN;
  p.tolerance = -1;
  EXPECT_FLOAT_EQ(LineClipHQ::margin(p), 3 + 0 + 2);
}

TEST_F(OutlineBuilder, ShapesOffThePageAreLeftOut)
{
  // Half-width 2 on a page of -50 .. 50: a shape is kept when the disks of
  // its vertices reach the page.
  struct Case {
    const char *what;
    std::vector<SbVec2f> line;
    size_t outlines, dots;
  } cases[] = {
      {"stretch off the page", {{60, 0}, {100, 0}, {100, 40}}, 0, 0},
      {"stretch whose first disk reaches the page", {{51, 0}, {100, 0}}, 1, 0},
      {"stretch through the page", {{-60, 0}, {60, 0}}, 1, 0},
      {"bend on the page, ends off it", {{-60, 60}, {0, 0}, {60, 60}}, 1, 0},
      {"dot off the page", {{53, 0}}, 0, 0},
      {"dot reaching the page", {{51, 0}}, 0, 1},
      {"dot off a corner", {{53, -53}}, 0, 0},
  };
  for (const Case &c : cases) {
    RecordingOutline paged;
    paged.setPage(SbBox2f(-50, -50, 50, 50));
    run(paged, pointsOf(c.line), none, params);
    EXPECT_EQ(paged.outlines.size(), c.outlines) << c.what;
    EXPECT_EQ(paged.dots.size(), c.dots) << c.what;
    // Without a page everything is emitted.
    RecordingOutline all;
    run(all, pointsOf(c.line), none, params);
    EXPECT_EQ(all.outlines.size() + all.dots.size(), 1u) << c.what;
    // What is kept is kept whole.
    if (c.outlines) {
      EXPECT_EQ(paged.outlines[0].size(), all.outlines[0].size()) << c.what;
    }
  }
}

namespace {

// Counts dots and keeps their extent (a huge row would not fit a record).
class DotCounter : public OutlineWalkerHQ {
public:
  long dots = 0;
  long atOrRightOfZero = 0;
  float first = INFINITY, last = -INFINITY;

protected:
  void startStretch(const LineVertexHQ &, const LineVertexHQ &) override {}
  void join(const LineVertexHQ &, const LineVertexHQ &, const LineVertexHQ &) override {}
  void endStretch(const LineVertexHQ &, const LineVertexHQ &) override {}
  void dot(const SbVec3f &centre, float) override
  {
    ++dots;
    atOrRightOfZero += centre[0] >= 0;
    first = std::min(first, centre[0]);
    last = std::max(last, centre[0]);
  }
};

} // namespace

TEST(DotRows, RowAlongAHugeSegmentEnds)
{
  // Some 1e8 pixels along, a step of a few pixels is lost below the float's
  // resolution: the row ends there instead of standing still for ever. Then
  // the next segment's row starts at its own beginning.
  const float density[] = {0.3f, 0.3f, 0.3f};
  const LineValuesHQ values{nullptr, 0, density, 3};
  OutlineParamsHQ params = defaultParams();
  params.rebalance = false;
  DotCounter counter;
  run(counter, pointsOf({{-4e8f, 0}, {0, 0}, {100, 0}}), values, params);
  EXPECT_GT(counter.dots, 1000000);
  EXPECT_LT(counter.dots, 100000000);
  EXPECT_GE(counter.first, -4e8f);
  EXPECT_LE(counter.last, 100.0f);
  // The 100-pixel segment: a dot every 10 pixels or so.
  EXPECT_GT(counter.atOrRightOfZero, 3);
  EXPECT_LT(counter.atOrRightOfZero, 30);
  EXPECT_EQ(vertexPool().liveCount(), 0);
}

TEST(LineClip, CutEndsTakeTheirValuesWhereAsked)
{
  // Leaves the box a quarter of the way along the screen segment, where
  // `between` puts the point three quarters of the way between the
  // positions (a segment running towards the eye): an outline's widths
  // follow the screen, GL's colours the positions.
  const float thickness[] = {1, 5};
  const float density[] = {1, 0};
  const LineValuesHQ values{thickness, 2, density, 2};
  const struct {
    LineClipHQ::Along along;
    float fraction;
  } cases[] = {{LineClipHQ::ALONG_SCREEN, 0.25f}, {LineClipHQ::ALONG_POSITION, 0.75f}};
  for (const auto &c : cases) {
    LineClipHQ clip;
    ASSERT_TRUE(clip.clip(pointsOf({{0, 0}, {200, 0}}), values, SbBox2f(-50, -50, 50, 50),
                          [](const LinePointHQ &a, const LinePointHQ &b, float s) {
                            EXPECT_FLOAT_EQ(s, 0.25f);
                            return a.position + (b.position - a.position) * 0.75f;
                          },
                          c.along));
    ASSERT_EQ(clip.values().numThickness, 2) << c.along;
    EXPECT_FLOAT_EQ(clip.points()[1].screen[0], 50) << c.along;
    EXPECT_FLOAT_EQ(clip.values().thickness[1], 1 + 4 * c.fraction) << c.along;
    EXPECT_FLOAT_EQ(clip.values().density[1], 1 - c.fraction) << c.along;
  }
}

TEST(LineClip, CutsAtTheNearAndFarPlanes)
{
  // A camera at the origin looking down -z (near 1, far 10, a 90-degree
  // view) on a 200 x 200 window. Where a line crosses a plane, the cut end
  // lies on the object-space segment where its z is -1 or -10.
  SbViewVolume volume;
  volume.perspective(kPi / 2, 1, 1, 10);
  const SbMatrix transform = volume.getMatrix();
  auto project = [&](const SbVec3f &p) {
    SbVec3f ndc;
    transform.multVecMatrix(p, ndc);
    return SbVec2f(ndc[0] * 100, ndc[1] * 100);
  };
  auto onPlane = [](const SbVec3f &a, const SbVec3f &b, float z) {
    return a + (b - a) * ((a[2] - z) / (a[2] - b[2]));
  };
  const SbVec3f a(0, 0, -5), b(1, 0.5f, -20), c(-0.2f, 0.1f, -0.5f), d(1, 0, -5), e(0, 0, -15);
  typedef std::vector<std::vector<SbVec3f>> Pieces;
  const struct {
    const char *what;
    std::vector<SbVec3f> line;
    Pieces out;
  } cases[] = {
      {"through the far plane", {a, b}, {{a, onPlane(a, b, -10)}}},
      {"from before the near plane", {c, a}, {{onPlane(c, a, -1), a}}},
      {"through both planes", {c, b}, {{onPlane(c, b, -1), onPlane(c, b, -10)}}},
      {"beyond the far plane and back", {a, e, d}, {{a, onPlane(a, e, -10)}, {onPlane(e, d, -10), d}}},
      {"wholly beyond the far plane", {e, SbVec3f(1, 0, -12)}, {}},
      {"wholly before the near plane", {c, SbVec3f(0.1f, 0, -0.9f)}, {}},
  };
  // The line's points, ended by -1.
  auto lineOf = [&](const std::vector<SbVec3f> &line) {
    std::vector<LinePointHQ> points;
    for (const SbVec3f &p : line) {
      LinePointHQ q;
      q.vertex = int(points.size());
      q.position = p;
      q.screen = project(p);
      points.push_back(q);
    }
    points.emplace_back();
    return points;
  };
  const OutlineParamsHQ params = defaultParams();
  for (const auto &t : cases) {
    LineClipHQ clip;
    ASSERT_TRUE(clip.clipToView(lineOf(t.line), LineValuesHQ(), transform, 200, 200, params))
        << t.what;
    // Cut ends stay where their positions project.
    for (const LinePointHQ &p : clip.points())
      if (p.vertex >= 0)
        EXPECT_LT((p.screen - project(p.position)).length(), 1e-3f) << t.what;
    const Pieces got = piecesOf(clip.points(), [](const LinePointHQ &p) { return p.position; });
    ASSERT_EQ(got.size(), t.out.size()) << t.what;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), t.out[i].size()) << t.what << " piece " << i;
      for (size_t k = 0; k < got[i].size(); ++k)
        EXPECT_LT((got[i][k] - t.out[i][k]).length(), 1e-4f) << t.what << " piece " << i;
    }
  }

  // A line set wholly between the planes and in the window is left as it
  // is; the window alone does not cut at the planes.
  LineClipHQ clip;
  EXPECT_FALSE(clip.clipToView(lineOf({a, d}), LineValuesHQ(), transform, 200, 200, params));
  const std::vector<LinePointHQ> inside = lineOf({a, e});
  EXPECT_TRUE(clip.clipToView(inside, LineValuesHQ(), transform, 200, 200, params));
  EXPECT_FALSE(clip.clipToWindow(inside, LineValuesHQ(), transform, 200, 200, params));
}
