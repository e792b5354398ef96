// Storing and merging line sets with their per-vertex lists.

#include <Lumivar/hq/SbMergedLinesHQ.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LineSet {
  std::vector<SbVec3f> coords;
  std::vector<int32_t> indices;
  std::vector<float> thickness;
  std::vector<float> density;

  SbMergedLinesHQ::Lines lines() const
  {
    SbMergedLinesHQ::Lines l;
    l.coords = coords.data();
    l.numCoords = int(coords.size());
    l.indices = indices.data();
    l.numIndices = int(indices.size());
    l.thickness = thickness.empty() ? nullptr : thickness.data();
    l.numThickness = int(thickness.size());
    l.density = density.empty() ? nullptr : density.data();
    l.numDensity = int(density.size());
    return l;
  }
};

TEST(SbMergedLines, StoreThenMergeJoinsInOrder)
{
  const LineSet a = {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, -1}, {0.5f, 0.6f, 0.7f},
                     {0.1f, 0.2f, 0.3f}};
  const LineSet b = {{{0, 1, 0}, {1, 1, 0}}, {1, 0, -1}, {2, 3}, {}};
  const LineSet c = {{{5, 5, 5}}, {0, -7}, {}, {9}};
  SbMergedLinesHQ merged;
  merged.store(a.lines());
  EXPECT_EQ(merged.count, 3);
  merged.merge(b.lines());
  EXPECT_EQ(merged.coordinates.size(), 5u);
  EXPECT_EQ(merged.coordinates[3], SbVec3f(0, 1, 0));
  EXPECT_EQ(merged.indices, (std::vector<int32_t>{0, 1, 2, -1, 4, 3, -1}));
  EXPECT_EQ(merged.count, 5);
  EXPECT_EQ(merged.thickness, (std::vector<float>{0.5f, 0.6f, 0.7f, 2, 3}));
  // b has no density: the stored list stays as it was, shorter than count
  EXPECT_EQ(merged.density, (std::vector<float>{0.1f, 0.2f, 0.3f}));
  merged.merge(c.lines());
  EXPECT_EQ(merged.indices, (std::vector<int32_t>{0, 1, 2, -1, 4, 3, -1, 5, -1}));
  EXPECT_EQ(merged.count, 6);
  // c's density lines up with its vertex: the gap is padded with 1.0
  EXPECT_EQ(merged.density, (std::vector<float>{0.1f, 0.2f, 0.3f, 1, 1, 9}));
  EXPECT_EQ(merged.thickness, (std::vector<float>{0.5f, 0.6f, 0.7f, 2, 3}));
}

TEST(SbMergedLines, ListsAreFittedToTheirVertices)
{
  // stored lines without thickness get 1.0; a long list is cut
  const LineSet a = {{{0, 0, 0}, {1, 0, 0}}, {0, 1, -1}, {}, {}};
  const LineSet b = {{{0, 1, 0}, {1, 1, 0}}, {0, 1, -1}, {4, 5, 6, 7}, {}};
  SbMergedLinesHQ merged;
  merged.store(a.lines());
  merged.merge(b.lines());
  EXPECT_EQ(merged.thickness, (std::vector<float>{1, 1, 4, 5}));
  // store copies as it is, without cutting or filling
  merged.store(b.lines());
  EXPECT_EQ(merged.thickness, (std::vector<float>{4, 5, 6, 7}));
  EXPECT_EQ(merged.count, 2);
  EXPECT_TRUE(merged.density.empty());
}

// Merging the record's own lines (a restore of it is current) doubles them.
TEST(SbMergedLines, MergesItsOwnLines)
{
  const LineSet a = {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, -1}, {1, 2, 3}, {4, 5, 6}};
  SbMergedLinesHQ merged;
  merged.store(a.lines());
  for (int round = 0; round < 6; ++round) {
    SbMergedLinesHQ::Lines self;
    self.coords = merged.coordinates.data();
    self.numCoords = int(merged.coordinates.size());
    self.indices = merged.indices.data();
    self.numIndices = int(merged.indices.size());
    self.thickness = merged.thickness.data();
    self.numThickness = int(merged.thickness.size());
    self.density = merged.density.data();
    self.numDensity = int(merged.density.size());
    merged.merge(self);
  }
  ASSERT_EQ(merged.coordinates.size(), 3u << 6);
  EXPECT_EQ(merged.count, 3 << 6);
  EXPECT_EQ(merged.coordinates.back(), SbVec3f(2, 0, 0));
  EXPECT_EQ(merged.indices[merged.indices.size() - 2], (3 << 6) - 1);
  EXPECT_EQ(merged.thickness.back(), 3.0f);
  EXPECT_EQ(merged.density[merged.density.size() - 3], 4.0f);
}

} // namespace
