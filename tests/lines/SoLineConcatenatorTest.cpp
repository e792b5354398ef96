// Joining segments into chains, and the concatenation node that runs it on
// the current stroke and marks polyline ends as priorities.

#include "SoLinePipelineTesting.h"

#include <Lumivar/lines/SegmentChains.h>
#include <Lumivar/lines/SoLineConcatenator.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSPriority.h>

#include <gtest/gtest.h>

namespace {

using namespace pipeline;

TEST(SoLineConcatenator, ChainsSegments)
{
  const struct {
    const char *what;
    Ints input;
    int32_t coords;
    Ints indices;  // written list
    Ints sources;  // read position of each written entry
  } cases[] = {
      {"three segments in a row", {0, 1, -1, 1, 2, -1, 2, 3, -1}, 4,
       {0, 1, 2, 3, -1}, {0, 1, 4, 7, 2}},
      {"chain grows backwards too", {1, 2, -1, 0, 1, -1}, 3, {0, 1, 2, -1}, {3, 0, 1, 2}},
      {"reversed segment", {1, 0, -1, 1, 2, -1}, 3, {2, 1, 0, -1}, {4, 0, 1, 2}},
      {"junction of three at 5; one arm goes on to 3", {5, 0, -1, 5, 1, -1, 5, 2, -1, 0, 3, -1},
       6, {5, 0, 3, -1, 5, 1, -1, 5, 2, -1}, {0, 1, 10, 2, 3, 4, 5, 6, 7, 8}},
      {"closed ring", {0, 1, -1, 1, 2, -1, 2, 0, -1}, 3, {1, 2, 0, 1, -1}, {3, 6, 0, 1, 2}},
      {"longer polyline between segments is copied",
       {0, 1, -1, 4, 5, 6, -1, 1, 2, -1}, 7, {0, 1, 2, -1, 4, 5, 6, -1}, {0, 1, 8, 2, 3, 4, 5, 6}},
      {"single vertex copied, empty polyline dropped", {0, 1, -1, -1, 7, -1, 1, 2, -1}, 8,
       {0, 1, 2, -1, 7, -1}, {0, 1, 7, 2, 4, 5}},
      {"only separators", {-1, -1, -1}, 2, {}, {}},
      {"segment with a bad index is copied, not joined", {0, 1, -1, 1, 9, -1}, 3,
       {0, 1, -1, 1, 9, -1}, {0, 1, 2, 3, 4, 5}},
      {"last polyline without its -1", {0, 1, -1, 1, 2}, 3, {0, 1, 2, -1}, {0, 1, 4, 2}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ChainEntry> out =
        chainSegments(c.input.data(), int32_t(c.input.size()), c.coords);
    Ints indices, sources;
    for (const ChainEntry &entry : out) {
      indices.push_back(entry.index);
      sources.push_back(entry.source);
    }
    EXPECT_EQ(indices, c.indices);
    EXPECT_EQ(sources, c.sources);
  }
}

// A long chain of segments given in scrambled order and directions joins
// into one polyline with every coordinate once.
TEST(SoLineConcatenator, ScrambledPathBecomesOnePolyline)
{
  const int32_t n = 2000;
  Ints input;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const int32_t k = (i * 7919) % (n - 1);  // a permutation of the segments
    if (k % 2)
      input.insert(input.end(), {k, k + 1, -1});
    else
      input.insert(input.end(), {k + 1, k, -1});
  }
  const std::vector<ChainEntry> out = chainSegments(input.data(), int32_t(input.size()), n);
  ASSERT_EQ(out.size(), size_t(n + 1));
  EXPECT_EQ(out.back().index, -1);
  const bool ascending = out[0].index == 0;
  for (int32_t i = 0; i < n; ++i)
    EXPECT_EQ(out[i].index, ascending ? i : n - 1 - i);
}

TEST(SoLineConcatenator, JoinsTheStrokeAndMarksPolylineEnds)
{
  // 0-1, 1-2, 2-3 (one chain), then a polyline 4-5-6; an edge kind per
  // read position shows that the attributes follow the sources.
  auto stroke = lvtest::makeStroke(pixelsOnX({0, 10, 20, 30, 40, 50, 60}),
                                   {0, 1, -1, 1, 2, -1, 2, 3, -1, 4, 5, 6, -1});
  lvtest::attach<SoGSEdgeID>(*stroke, Ints{10, 11, -1, 13, 14, -1, 16, 17, -1, 2, 2, 2, -1});
  Pipeline pipeline(stroke.get(), {new SoLineConcatenator});
  pipeline.apply();
  ASSERT_EQ(pipeline.probe->stroke, stroke.get());
  EXPECT_EQ(readList(*stroke), (Ints{0, 1, 2, 3, -1, 4, 5, 6, -1}));
  EXPECT_EQ(values<SoGSPriority>(*stroke), (Ints{1, 0, 0, 1, -1, 1, 0, 1, -1}));
  EXPECT_EQ(values<SoGSEdgeID>(*stroke), (Ints{10, 11, 14, 17, -1, 2, 2, 2, -1}));
  EXPECT_TRUE(find<SoGSPriority>(*stroke)->valid);

  // A second run finds nothing to join and renews the same priorities.
  pipeline.apply();
  EXPECT_EQ(readList(*stroke), (Ints{0, 1, 2, 3, -1, 4, 5, 6, -1}));
  EXPECT_EQ(values<SoGSPriority>(*stroke), (Ints{1, 0, 0, 1, -1, 1, 0, 1, -1}));
}

TEST(SoLineConcatenator, OneSegmentGetsBothEndsMarked)
{
  auto stroke = lvtest::makeStroke(pixelsOnX({0, 10}), {0, 1, -1});
  Pipeline pipeline(stroke.get(), {new SoLineConcatenator});
  pipeline.apply();
  EXPECT_EQ(readList(*stroke), (Ints{0, 1, -1}));
  EXPECT_EQ(values<SoGSPriority>(*stroke), (Ints{1, 1, -1}));
}

TEST(SoLineConcatenator, TooShortListIsLeftWithoutPriorities)
{
  auto stroke = lvtest::makeStroke(pixelsOnX({0, 10}), {0, 1});
  Pipeline pipeline(stroke.get(), {new SoLineConcatenator});
  pipeline.apply();
  EXPECT_EQ(readList(*stroke), (Ints{0, 1}));
  EXPECT_EQ(find<SoGSPriority>(*stroke), nullptr);

  // No stroke at all: nothing happens.
  Pipeline empty(nullptr, {new SoLineConcatenator});
  empty.apply();
  EXPECT_EQ(empty.probe->stroke, nullptr);
}

} // namespace
