// The stroke buffer: filling, modifier passes, priority bookkeeping,
// queries, find-or-create, copies.

#include "support/Traversal.h"

#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSNormal.h>
#include <Lumivar/stroke/SoGSPriority.h>
#include <Lumivar/stroke/SoGSThickness.h>
#include <Lumivar/stroke/SoGSVisibility.h>
#include <Lumivar/stroke/SoStroke.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lvtest::toVector;
using Ints = std::vector<int32_t>;

// Coordinates 0..n-1 on the x axis at x = index.
std::vector<SbVec3f> onXAxis(int n)
{
  std::vector<SbVec3f> coords;
  for (int i = 0; i < n; ++i)
    coords.emplace_back(float(i), 0.0f, 0.0f);
  return coords;
}

TEST(Stroke, StartsEmptyAndFillsLikeAGenerator)
{
  lvtest::initTraversal();
  SoStroke stroke;
  EXPECT_TRUE(stroke.readFromListA);
  EXPECT_TRUE(stroke.writeToListA);
  EXPECT_FALSE(stroke.priorityActive);
  EXPECT_FALSE(stroke.attributesDirty);
  EXPECT_FALSE(stroke.ownsAttributes);
  EXPECT_EQ(stroke.priority, nullptr);
  EXPECT_EQ(stroke.addCoord(SbVec3f(1, 2, 3)), 0);
  EXPECT_EQ(stroke.addCoord(SbVec3f(4, 5, 6)), 1);
  EXPECT_EQ(stroke.numCoords, 2);
  EXPECT_EQ(stroke.addIndex(1, 0, -2), 0);
  EXPECT_EQ(stroke.addIndex(0, 1, -2), 1);
  EXPECT_EQ(stroke.addIndex(-1, -1, -2), 2);
  EXPECT_EQ(stroke.numIndicesA, 3);
  // Between passes the filled list is also the read list.
  EXPECT_EQ(toVector(stroke.readList()), (Ints{1, 0, -1}));
  EXPECT_EQ(toVector(stroke.indexMap), (Ints{0, 1, -1}));
  EXPECT_EQ(stroke.getIndex(1), 0);
  EXPECT_EQ(stroke.getNewIndex(0), 1);
  EXPECT_EQ(stroke.findCoord(SbVec3f(4, 5, 6)), 1);
  EXPECT_EQ(stroke.findCoord(SbVec3f(4, 5, 6.001f)), -1);
  EXPECT_EQ(stroke.getCoord(1), SbVec3f(4, 5, 6));
}

TEST(Stroke, BadCoordinateIndexIsReportedAndGivesOrigin)
{
  auto stroke = lvtest::makeStroke(onXAxis(3), {0, 1, 2, -1});
  for (int32_t bad : {-1, 3, 1000}) {
    testing::internal::CaptureStdout();
    const SbVec3f coord = stroke->getCoord(bad);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " SoStroke: getCoord() : pos wrong " + std::to_string(bad) + "\n");
    EXPECT_EQ(coord, SbVec3f(0, 0, 0));
  }
}

// One pass that drops vertices and inserts others (inside a polyline and at
// its start), with two attributes attached: the lists, the index map and
// the values that follow them.
TEST(Stroke, PassDropsAndInsertsWithAttributesFollowing)
{
  // Polylines 0-1-2 and 3-4 on the x axis, x = coordinate index.
  auto stroke = lvtest::makeStroke(onXAxis(5), {0, 1, 2, -1, 3, 4, -1});
  std::string console;
  lvtest::withState(lvtest::CameraKind::Orthographic, lvtest::region(200, 100, 0, 0, 200, 100),
                    [&](SoState *state) {
    SoGSEdgeID *kinds = lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 1, 1, -1, 2, 2, -1}, state);
    SoGSThickness *thickness = lvtest::attach<SoGSThickness>(
        *stroke, std::vector<float>{2, 4, 6, -1, 1, 3, -1}, state);
    (void)kinds;
    (void)thickness;
    stroke->swapIndexLists();
    EXPECT_FALSE(stroke->writeToListA);
    EXPECT_TRUE(stroke->readFromListA);
    const int32_t middle = stroke->addCoord(SbVec3f(0.5f, 0, 0));  // 5
    const int32_t lead = stroke->addCoord(SbVec3f(2.5f, 0, 0));    // 6
    stroke->addIndex(stroke->getIndex(0), 0, -2);
    stroke->addIndex(middle, -1, -2);  // inserted between 0 and 2; 1 dropped
    stroke->addIndex(stroke->getIndex(2), 2, -2);
    stroke->addIndex(-1, 3, -2);
    stroke->addIndex(lead, -1, -2);  // inserted at the start of a polyline
    stroke->addIndex(stroke->getIndex(4), 4, -2);
    stroke->addIndex(stroke->getIndex(5), 5, -2);
    stroke->addIndex(-1, 6, -2);
    EXPECT_FALSE(stroke->finishPass());
    testing::internal::CaptureStdout();
    stroke->updateAttributes();
    console = testing::internal::GetCapturedStdout();
  });
  EXPECT_EQ(toVector(stroke->readList()), (Ints{0, 5, 2, -1, 6, 3, 4, -1}));
  EXPECT_EQ(toVector(stroke->indexMap), (Ints{0, -1, 2, 3, -1, 4, 5, 6}));
  EXPECT_EQ(stroke->numCoords, 7);
  EXPECT_FALSE(stroke->attributesDirty);

  SoGSEdgeID *kinds = nullptr;
  stroke->getEdgeIDAttribute(kinds, nullptr, false);
  SoGSThickness *thickness = nullptr;
  stroke->getThicknessAttribute(thickness, nullptr, false);
  ASSERT_TRUE(kinds && thickness);
  // Inside: the previous kind; at a polyline start: the next kept vertex's.
  EXPECT_EQ(toVector(kinds->values), (Ints{1, 1, 1, -1, 2, 2, 2, -1}));
  // x = 0.5 between 2 (x = 0) and 6 (x = 2): a quarter of the way.
  EXPECT_EQ(toVector(thickness->values), (std::vector<float>{2, 3, 6, -1, 1, 1, 3, -1}));
  EXPECT_EQ(console, " i 4  indices[i-1] -1\n i 4    indices -1\n");
}

TEST(Stroke, EmptyPassesKeepCoordinates)
{
  auto stroke = lvtest::makeStroke(onXAxis(3), {0, 1, 2, -1});
  stroke->swapIndexLists();
  stroke->finishPass();
  EXPECT_EQ(stroke->readList().getNum(), 0);
  EXPECT_EQ(stroke->numCoords, 3);
  EXPECT_EQ(stroke->coords.getNum(), 3);
  EXPECT_EQ(stroke->readFromListA, stroke->writeToListA);
  // The next pass reads the empty list and writes the other one.
  stroke->swapIndexLists();
  EXPECT_EQ(stroke->indicesA.getNum(), 0);
  stroke->addIndex(2, -1, -2);
  stroke->finishPass();
  EXPECT_EQ(toVector(stroke->readList()), (Ints{2}));
  EXPECT_TRUE(stroke->readFromListA);
}

TEST(Stroke, InsertionWithoutPriorityAttributeTouchesOnlyTheLists)
{
  auto stroke = lvtest::makeStroke(onXAxis(2), {0, 1, -1});
  lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 1, -1});
  stroke->swapIndexLists();
  stroke->addIndex(0, 0, 5);
  stroke->addIndex(1, -1, -2);
  EXPECT_FALSE(stroke->priorityActive);
  EXPECT_EQ(stroke->priority, nullptr);
  EXPECT_EQ(toVector(stroke->writeList()), (Ints{0, 1}));
  EXPECT_EQ(toVector(stroke->indexMap), (Ints{0, -1}));
  EXPECT_EQ(stroke->getPriority(0), -2);
}

// The priority given to addIndex is recorded per written entry; during the
// pass the attribute keeps the read list's values, and the remap after the
// pass rebuilds them for the written list: a given priority wins, an entry
// without one keeps its source's value, an inserted vertex gets 0 and a
// separator without source -1. Dropped vertices (1 and 5 here) do not shift
// anything.
TEST(Stroke, PrioritiesFollowThePassAndGivenOnesWin)
{
  auto stroke = lvtest::makeStroke(onXAxis(7), {0, 1, 2, 3, -1, 5, 6, -1});
  SoGSPriority *priority =
      lvtest::attach<SoGSPriority>(*stroke, Ints{1, 0, 0, 1, -1, 1, 1, -1});
  const Ints before = toVector(priority->values);
  stroke->swapIndexLists();
  const struct {
    int32_t index, source, priority, expected;
  } steps[] = {
      {0, 0, -2, 1},     // kept, no priority: its source's value
      {4, -1, -2, 0},    // inserted vertex (1 dropped): 0
      {2, 2, 1, 1},      // kept with priority 1
      {2, 2, -2, 0},     // same source again without priority: its value
      {3, 3, -2, 1},     // kept
      {-1, -1, -2, -1},  // separator without source
      {3, 3, 0, 0},      // kept with priority 0
      {4, -1, 1, 1},     // inserted with priority 1
      {-1, 4, -2, -1},   // separator with source
      {6, 6, -2, 1},     // 5 dropped: 6 keeps its own value
      {-1, 7, -2, -1},
  };
  Ints expected;
  for (const auto &step : steps) {
    stroke->addIndex(step.index, step.source, step.priority);
    expected.push_back(step.expected);
    EXPECT_EQ(toVector(priority->values), before) << "during the pass";
  }
  EXPECT_TRUE(stroke->priorityActive);
  EXPECT_EQ(stroke->priority, priority);
  stroke->finishPass();
  stroke->updateAttributes();
  EXPECT_TRUE(priority->valid);
  EXPECT_EQ(toVector(priority->values), expected);
  for (int32_t p = 0; p < int32_t(expected.size()); ++p)
    EXPECT_EQ(stroke->getPriority(p), expected[p]);
}

// A priority attribute holding fewer values than the read list: sources it
// has no value for count as 0 (vertices) and -1 (separators); given
// priorities land at their written positions.
TEST(Stroke, ShortPriorityFieldFollowsThePass)
{
  auto stroke = lvtest::makeStroke(onXAxis(4), {0, 1, 2, -1});
  // One value only, with stale ones behind the end of the field.
  SoGSPriority *priority = lvtest::attach<SoGSPriority>(*stroke, Ints{1, 9, 9, 9, 9});
  priority->values.setNum(1);
  stroke->swapIndexLists();
  stroke->addIndex(0, 0, -2);
  stroke->addIndex(1, 1, -2);
  stroke->addIndex(2, 2, -2);
  stroke->addIndex(3, -1, 7);
  stroke->addIndex(-1, 3, 4);
  stroke->finishPass();
  stroke->updateAttributes();
  EXPECT_EQ(toVector(priority->values), (Ints{1, 0, 0, 7, 4}));
}

TEST(Stroke, IsSegment)
{
  const int32_t a = 4, b = 7, c = 9;
  const struct {
    Ints list;
    bool expected;
  } cases[] = {
      {{a, b, -1}, true},
      {{b, a, -1}, true},
      {{a, c, b, -1}, true},
      {{c, a, -1, b, -1}, false},
      {{c, b, -1, a, c, -1}, false},
      {{c, c, -1, b, c, a, -1}, true},   // found in a later polyline
      {{a, b}, true},                    // last polyline without -1
      {{c, a, c}, false},
      {{}, false},
  };
  for (const auto &entry : cases) {
    lvtest::initTraversal();
    SoStroke stroke;
    for (int32_t index : entry.list)
      stroke.addIndex(index, -1, -2);
    EXPECT_EQ(stroke.isSegment(a, b), entry.expected) << testing::PrintToString(entry.list);
  }
}

TEST(Stroke, FindOrCreate)
{
  lvtest::withState(lvtest::CameraKind::Orthographic, SbViewportRegion(100, 100),
                    [](SoState *state) {
    auto stroke = lvtest::makeStroke(onXAxis(2), {0, 1, -1});
    lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 1, -1});
    SoGSNormal *normal = lvtest::attach<SoGSNormal>(
        *stroke, std::vector<SbVec3f>{{0, 0, 1}, {0, 0, 1}, {-1, -1, -1}});

    SoGSNormal *found = nullptr;
    stroke->getNormalAttribute(found, state, true);  // not first in the list
    EXPECT_EQ(found, normal);
    EXPECT_EQ(normal->values.getNum(), 0);
    EXPECT_EQ(normal->state, state);
    found = nullptr;
    stroke->getNormalAttribute(found, nullptr, false);
    EXPECT_EQ(found, normal);
    EXPECT_EQ(normal->state, state);  // untouched without the create flag

    SoGSVisibility *visibility = nullptr;
    stroke->getVisibilityAttribute(visibility, state, false);
    EXPECT_EQ(visibility, nullptr);
    stroke->getVisibilityAttribute(visibility, state, true);
    ASSERT_NE(visibility, nullptr);
    EXPECT_NE(visibility, SoGSVisibility::getSharedInstance());  // owned by the stroke
    EXPECT_EQ(stroke->attributes.size(), 2u);  // not attached by find-or-create
    stroke->addAttribute(visibility);
    stroke->addAttribute(visibility);
    EXPECT_EQ(stroke->attributes.size(), 3u);

    // A stroke that does not own its attributes gets the shared instances.
    SoStroke plain;
    SoGSVisibility *shared = nullptr;
    plain.getVisibilityAttribute(shared, state, true);
    EXPECT_EQ(shared, SoGSVisibility::getSharedInstance());
  });
}

TEST(Stroke, CopiesOwnClonesAndLeaveTheSourceAlone)
{
  auto source = lvtest::makeStroke(onXAxis(3), {0, 1, 2, -1});
  SoGSEdgeID *kinds = lvtest::attach<SoGSEdgeID>(*source, Ints{1, 2, 3, -1});
  SoGSPriority *priority = lvtest::attach<SoGSPriority>(*source, Ints{1, 0, 1, -1});
  source->ownsAttributes = false;  // as the shared stroke: attributes not owned
  {
    SoStroke copy(*source);
    EXPECT_TRUE(copy.ownsAttributes);
    EXPECT_EQ(toVector(copy.readList()), (Ints{0, 1, 2, -1}));
    EXPECT_EQ(copy.numCoords, 3);
    ASSERT_EQ(copy.attributes.size(), 2u);
    EXPECT_NE(copy.attributes[0], kinds);
    EXPECT_EQ(copy.priority, copy.attributes[1]);
    EXPECT_EQ(toVector(copy.priority->values), (Ints{1, 0, 1, -1}));
    SoGSEdgeID *copied = nullptr;
    copy.getEdgeIDAttribute(copied, nullptr, false);
    copied->values.set1Value(0, 9);
    copy.swapIndexLists();
    copy.addIndex(2, 2, -2);
    copy.finishPass();
    copy.updateAttributes();

    // Assignment replaces (and frees) the clones it held, also repeatedly.
    SoStroke other;
    other = copy;
    other = *source;
    const SoStroke &same = other;
    other = same;
    EXPECT_EQ(other.attributes.size(), 2u);
    EXPECT_EQ(toVector(other.readList()), (Ints{0, 1, 2, -1}));
  }
  EXPECT_EQ(toVector(kinds->values), (Ints{1, 2, 3, -1}));
  EXPECT_EQ(toVector(priority->values), (Ints{1, 0, 1, -1}));
  EXPECT_EQ(toVector(source->readList()), (Ints{0, 1, 2, -1}));
  // The source did not own them; free them here.
  source->ownsAttributes = true;
}

TEST(Stroke, SharedStrokeIsOneObjectResetOnRequest)
{
  lvtest::initTraversal();
  SoStroke *shared = SoStroke::getSharedStroke(false);
  EXPECT_EQ(SoStroke::getSharedStroke(false), shared);
  shared->addCoord(SbVec3f(1, 1, 1));
  shared->addIndex(0, 0, -2);
  shared->attributesDirty = false;
  EXPECT_EQ(SoStroke::getSharedStroke(true), shared);
  EXPECT_EQ(shared->numCoords, 0);
  EXPECT_EQ(shared->readList().getNum(), 0);
  EXPECT_TRUE(shared->attributesDirty);
  EXPECT_FALSE(shared->ownsAttributes);
}

TEST(Stroke, UpdateAttributesRunsOncePerPass)
{
  auto stroke = lvtest::makeStroke(onXAxis(3), {0, 1, 2, -1});
  SoGSEdgeID *kinds = lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 2, 3, -1});
  stroke->swapIndexLists();
  stroke->addIndex(2, 2, -2);
  stroke->addIndex(-1, 3, -2);
  stroke->finishPass();
  stroke->updateAttributes();
  EXPECT_EQ(toVector(kinds->values), (Ints{3, -1}));
  stroke->updateAttributes();  // nothing pending: no second remap through the same map
  EXPECT_EQ(toVector(kinds->values), (Ints{3, -1}));
}

} // namespace
