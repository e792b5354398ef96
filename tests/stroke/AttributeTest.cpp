// Stroke attributes: the remap after a pass, the value rules of the ten
// classes, their interpolation of inserted vertices, the filters and the
// console texts.

#include "support/Traversal.h"

#include <Lumivar/stroke/SoGSColor.h>
#include <Lumivar/stroke/SoGSDashed.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSNormal.h>
#include <Lumivar/stroke/SoGSObjectID.h>
#include <Lumivar/stroke/SoGSOrientation.h>
#include <Lumivar/stroke/SoGSPriority.h>
#include <Lumivar/stroke/SoGSTexParameter.h>
#include <Lumivar/stroke/SoGSThickness.h>
#include <Lumivar/stroke/SoGSVisibility.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using lvtest::toVector;
using Ints = std::vector<int32_t>;
using Floats = std::vector<float>;

// One entry written by a pass: coordinate index, source position, priority.
struct Write {
  int32_t index, source, priority;
};

// A full modifier pass writing the entries, then the remap.
void runPass(SoStroke &stroke, const std::vector<Write> &writes)
{
  stroke.swapIndexLists();
  for (const Write &w : writes)
    stroke.addIndex(w.index, w.source, w.priority);
  stroke.finishPass();
  stroke.updateAttributes();
}

// A stroke over the index list, with one coordinate per index (x = index).
std::unique_ptr<SoStroke> strokeOver(const Ints &indices)
{
  const int32_t n = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end()) + 1;
  std::vector<SbVec3f> coords;
  for (int32_t i = 0; i < n; ++i)
    coords.emplace_back(float(i), 0.0f, 0.0f);
  return lvtest::makeStroke(coords, indices);
}

// Runs fn with the state of an orthographic view of 4 x 2 units on a
// 200 x 100 window: one unit along x is 50 pixel-space units, along y 100.
void inView(const std::function<void(SoState *)> &fn)
{
  lvtest::withState(lvtest::CameraKind::Orthographic, lvtest::region(200, 100, 0, 0, 200, 100), fn);
}

TEST(Attribute, InvalidValuesSurviveOneRemap)
{
  auto stroke = strokeOver({0, 1, 2, -1});
  SoGSEdgeID *kinds = lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 2, 3, -1});
  kinds->valid = false;
  runPass(*stroke, {{1, 1, -2}, {2, 2, -2}, {-1, 3, -2}});
  EXPECT_TRUE(kinds->valid);
  EXPECT_EQ(toVector(kinds->values), (Ints{1, 2, 3, -1}));
  runPass(*stroke, {{2, 1, -2}, {-1, 3, -2}});
  EXPECT_EQ(toVector(kinds->values), (Ints{2, -1}));
}

TEST(Attribute, RemapKeepsSourcesAndFillsSeparators)
{
  auto stroke = strokeOver({0, 1, 2, 3, -1});
  SoGSEdgeID *kinds = lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 2, 3, 4, -1});
  SoGSNormal *normals = lvtest::attach<SoGSNormal>(
      *stroke, std::vector<SbVec3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {-1, -1, -1}});
  // Drop 1; split after 2 with a separator without source; a separator
  // written with a vertex as source keeps that vertex's value.
  runPass(*stroke, {{0, 0, -2}, {2, 2, -2}, {-1, -1, -2}, {3, 3, -2}, {-1, 1, -2}});
  EXPECT_EQ(toVector(kinds->values), (Ints{1, 3, -1, 4, 2}));
  EXPECT_EQ(toVector(normals->values),
            (std::vector<SbVec3f>{{1, 0, 0}, {0, 0, 1}, {-1, -1, -1}, {1, 1, 0}, {0, 1, 0}}));
}

// A polyline that starts with an inserted vertex: the slot takes the next
// kept vertex of its polyline, or the separator value when it has none; the
// diagnostic names -1 as the entry before position 0.
TEST(Attribute, InsertedPolylineStartTakesTheNextKeptValue)
{
  auto stroke = strokeOver({0, 1, -1});
  SoGSEdgeID *kinds = lvtest::attach<SoGSEdgeID>(*stroke, Ints{5, 6, -1});
  SoGSTexParameter *parameters = lvtest::attach<SoGSTexParameter>(*stroke, Floats{0.25f, 0.5f, -1});
  testing::internal::CaptureStdout();
  runPass(*stroke, {{1, -1, -2}, {0, 0, -2}, {1, 1, -2}, {-1, 2, -2},
                    {0, -1, -2}, {1, -1, -2}, {-1, -1, -2}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " i 0  indices[i-1] -1\n i 4  indices[i-1] -1\n"
            " i 0    indices -1\n i 4    indices -1\n");
  EXPECT_EQ(toVector(kinds->values), (Ints{5, 5, 6, -1, -1, -1, -1}));
  EXPECT_EQ(toVector(parameters->values), (Floats{0.25f, 0.25f, 0.5f, -1, -1, -1, -1}));
}

TEST(Attribute, SetValueRejectsNegativePositions)
{
  lvtest::initTraversal();
  SoGSThickness thickness;
  EXPECT_FALSE(thickness.setValue(-1, 2.0f));
  EXPECT_EQ(thickness.values.getNum(), 0);
  EXPECT_TRUE(thickness.setValue(1, 2.0f));
  EXPECT_EQ(thickness.values.getNum(), 2);
  EXPECT_EQ(thickness.getValue(1), 2.0f);
}

TEST(Attribute, CheckValueReportsOutOfRangeKeptValues)
{
  auto stroke = strokeOver({0, 1, 2, -1});
  lvtest::attach<SoGSThickness>(*stroke, Floats{-2, 1, -1.5f, -1});
  lvtest::attach<SoGSColor>(*stroke,
                            std::vector<SbVec3f>{{-2, -2, -2}, {-2, -2, 0}, {0, 0, 0}, {-1, -1, -1}});
  testing::internal::CaptureStdout();
  runPass(*stroke, {{0, 0, -2}, {1, 1, -2}, {2, 2, -2}, {-1, 3, -2}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "sogsdataFLOAT   value   -2\nsogsdataFLOAT   value   -1.5\n"
            " 0   -2 1   -2 2   -2\n");
}

// Scalar interpolation of a vertex C inserted between P (x = 0, value prev)
// and the next kept vertex N (value next); view: 50 pixel units per x unit.
struct ScalarCase {
  float cx, nx, prev, next, texParameter, thickness;
};

TEST(Attribute, ScalarInterpolation)
{
  const ScalarCase cases[] = {
      {1, 2, 0.2f, 0.6f, 0.4f, 0.4f},     // halfway
      {0.5f, 2, 0.2f, 0.6f, 0.3f, 0.3f},  // a quarter
      {4, 2, 0.2f, 0.6f, 0.4f, 1.0f},     // beyond N: parameter clamps to half
      {1, 2, 1.0f, 0.6f, 0.3f, 0.8f},     // parameter 1 ends a tile: from 0
      {0, 2, 0.2f, 0.6f, 0.2f, 0.2f},     // C on P
      {1, 0, 0.2f, 0.6f, 0.2f, 0.2f},     // N on P: D = 0
  };
  for (const ScalarCase &c : cases) {
    inView([&](SoState *state) {
      auto stroke = lvtest::makeStroke({{0, 0, 0}, {c.nx, 0, 0}, {c.cx, 0, 0}}, {0, 1, -1});
      SoGSTexParameter *parameters =
          lvtest::attach<SoGSTexParameter>(*stroke, Floats{c.prev, c.next, -1}, state);
      SoGSThickness *thickness =
          lvtest::attach<SoGSThickness>(*stroke, Floats{c.prev, c.next, -1}, state);
      runPass(*stroke, {{0, 0, -2}, {2, -1, -2}, {1, 1, -2}, {-1, 2, -2}});
      EXPECT_NEAR(parameters->values[1], c.texParameter, 1e-6) << c.cx << " " << c.nx;
      EXPECT_NEAR(thickness->values[1], c.thickness, 1e-6) << c.cx << " " << c.nx;
    });
  }
}

TEST(Attribute, VectorInterpolation)
{
  inView([](SoState *state) {
    // P (0, 0), C (50, 0), N (50, 100) in pixel space.
    auto stroke = lvtest::makeStroke({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 1, -1});
    SoGSOrientation *orientation = lvtest::attach<SoGSOrientation>(
        *stroke, std::vector<SbVec2f>{{1, 0}, {0, 1}, {-1, -1}}, state);
    SoGSNormal *normal = lvtest::attach<SoGSNormal>(
        *stroke, std::vector<SbVec3f>{{0, 0, 1}, {1, 0, 0}, {-1, -1, -1}}, state);
    SoGSColor *color = lvtest::attach<SoGSColor>(
        *stroke, std::vector<SbVec3f>{{1, 0, 0}, {0, 1, 0}, {-1, -1, -1}}, state);
    SoGSPriority *priority = lvtest::attach<SoGSPriority>(*stroke, Ints{1, 1, -1}, state);
    runPass(*stroke, {{0, 0, -2}, {2, -1, -2}, {1, 1, -2}, {-1, 2, -2}});
    const SbVec2f o = orientation->values[1];
    EXPECT_NEAR(o[0], 1, 1e-5);
    EXPECT_NEAR(o[1], 1, 1e-5);
    const SbVec3f n = normal->values[1];
    EXPECT_NEAR(n[0], std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(n[1], 0, 1e-5);
    EXPECT_NEAR(n[2], std::sqrt(0.5f), 1e-5);
    EXPECT_EQ(color->values[1], SbVec3f(1, 0, 0));
    // The priorities were kept in step by the pass itself: 0 when inserted.
    EXPECT_EQ(toVector(priority->values), (Ints{1, 0, 1, -1}));
  });
}

// A vertex inserted at the end of a polyline has no next kept vertex (the
// separator, with or without source, is none): the previous value holds.
TEST(Attribute, InsertedLastVertexKeepsThePreviousValue)
{
  for (int32_t separatorSource : {2, -1}) {
    inView([&](SoState *state) {
      auto stroke = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, -1});
      SoGSTexParameter *parameters =
          lvtest::attach<SoGSTexParameter>(*stroke, Floats{0.2f, 0.6f, -1}, state);
      SoGSThickness *thickness = lvtest::attach<SoGSThickness>(*stroke, Floats{2, 4, -1}, state);
      SoGSNormal *normal = lvtest::attach<SoGSNormal>(
          *stroke, std::vector<SbVec3f>{{0, 0, 1}, {0, 2, 0}, {-1, -1, -1}}, state);
      SoGSOrientation *orientation = lvtest::attach<SoGSOrientation>(
          *stroke, std::vector<SbVec2f>{{1, 0}, {1, 0}, {-1, -1}}, state);
      runPass(*stroke, {{0, 0, -2}, {1, 1, -2}, {2, -1, -2}, {-1, separatorSource, -2}});
      EXPECT_FLOAT_EQ(parameters->values[2], 0.6f);
      EXPECT_FLOAT_EQ(thickness->values[2], 4.0f);
      EXPECT_EQ(normal->values[2], SbVec3f(0, 1, 0));
      EXPECT_EQ(orientation->values[2], SbVec2f(1, 0));
    });
  }
}

TEST(Attribute, InsertedVertexWithoutStateKeepsThePreviousValue)
{
  auto stroke = strokeOver({0, 1, -1});
  SoGSThickness *thickness = lvtest::attach<SoGSThickness>(*stroke, Floats{2, 4, -1});
  SoGSOrientation *orientation =
      lvtest::attach<SoGSOrientation>(*stroke, std::vector<SbVec2f>{{1, 0}, {0, 1}, {-1, -1}});
  runPass(*stroke, {{0, 0, -2}, {1, -1, -2}, {1, 1, -2}, {-1, 2, -2}});
  EXPECT_EQ(toVector(thickness->values), (Floats{2, 2, 4, -1}));
  EXPECT_EQ(orientation->values[1], SbVec2f(1, 0));
}

TEST(Attribute, TexParameterNeverStartsAPolylineAtOne)
{
  auto stroke = strokeOver({0, 1, -1, 1, 0, -1});
  SoGSTexParameter *parameters =
      lvtest::attach<SoGSTexParameter>(*stroke, Floats{1, 1, -1, 1, 0.5f, -1});
  runPass(*stroke, {{0, 0, -2}, {1, 1, -2}, {-1, 2, -2}, {1, 3, -2}, {0, 4, -2}, {-1, 5, -2}});
  EXPECT_EQ(toVector(parameters->values), (Floats{1, 1, -1, 0, 0.5f, -1}));
}

TEST(Attribute, DashedNumbersPositionsByTheFirstPeriod)
{
  lvtest::initTraversal();
  const struct {
    Ints written;
    Ints stored;
    int32_t period;
  } cases[] = {
      {{3, 3, 3, 3, 3, 3, 3}, {0, 1, 2, 0, 1, 2, 0}, 3},
      {{3, 3, -1, 7, 7}, {0, 1, -1, 0, 1}, 3},  // later values do not change it
      {{0, 5, 5}, {0, 0, 0}, 1},                // 0 dashes count as 1
      {{-1, 2, 2, 2, -1}, {-1, 1, 0, 1, -1}, 2},  // a leading separator does not latch
  };
  for (const auto &c : cases) {
    SoGSDashed dashed;
    for (size_t i = 0; i < c.written.size(); ++i)
      dashed.setValue(int32_t(i), c.written[i]);
    EXPECT_EQ(toVector(dashed.values), c.stored);
    EXPECT_EQ(dashed.dashPeriod, c.period);
    dashed.clearValues();
    EXPECT_EQ(dashed.values.getNum(), 0);
    EXPECT_EQ(dashed.dashPeriod, 1);
    EXPECT_FALSE(dashed.periodSet);
  }
}

TEST(Attribute, DashedRenumbersOnceAVertexWasInserted)
{
  auto stroke = strokeOver({0, 1, 2, -1});
  SoGSDashed *dashed = nullptr;
  stroke->getDashedAttribute(dashed, nullptr, true);
  for (int32_t p = 0; p < 3; ++p)
    dashed->setValue(p, 2);
  dashed->setValue(3, -1);
  stroke->addAttribute(dashed);
  runPass(*stroke, {{0, 0, -2}, {3, -1, -2}, {1, 1, -2}, {2, 2, -2}, {-1, 3, -2}});
  EXPECT_TRUE(dashed->insertedSeen);
  const Ints vertices{0, 1, 0, 1};
  for (int32_t p = 0; p < 4; ++p)
    EXPECT_EQ(dashed->values[p], vertices[p]) << p;
  // Later passes renumber all kept vertices by their new position.
  runPass(*stroke, {{1, 2, -2}, {2, 3, -2}, {-1, 4, -2}});
  EXPECT_EQ(dashed->values[0], 0);
  EXPECT_EQ(dashed->values[1], 1);
}

TEST(Attribute, ObjectIDCountsIdChanges)
{
  lvtest::initTraversal();
  SoGSObjectID ids;
  for (int32_t id : {2, 2, -1, 2, 5})
    ids.setValue(ids.values.getNum(), id);
  EXPECT_EQ(ids.idChanges, 2);
  EXPECT_EQ(ids.lastId, 5);
  EXPECT_EQ(toVector(ids.values), (Ints{2, 2, -1, 2, 5}));
  SoGStroke *copy = ids.clone();
  EXPECT_EQ(static_cast<SoGSObjectID *>(copy)->idChanges, 2);
  EXPECT_EQ(toVector(static_cast<SoGSObjectID *>(copy)->values), (Ints{2, 2, -1, 2, 5}));
  delete copy;
  ids.clearValues();
  EXPECT_EQ(ids.idChanges, 0);
  EXPECT_EQ(ids.lastId, -10);
}

// Filters. The expected entries are (coordinate index, source, priority);
// every priority value is checked against the written list.
// Priority of read position p in strokeForFilter: 0 and 1 alternating, so
// that a value shifted by one position shows.
int32_t inputPriority(const Ints &values, int32_t p)
{
  return values[size_t(p)] == -1 ? -1 : p % 2;
}

// The list and index map are the expected writes, and the priorities are
// aligned with them: a given priority, else the source's, else 0 for an
// inserted vertex and -1 for a separator without source.
void expectWrites(const SoStroke &stroke, const SoGSPriority *priority, const Ints &values,
                  const std::vector<Write> &expected, const std::string &label)
{
  Ints indices, sources, priorities;
  for (const Write &w : expected) {
    indices.push_back(w.index);
    sources.push_back(w.source);
    if (w.source == -1)
      priorities.push_back(w.index == -1 ? -1 : (w.priority == -2 ? 0 : w.priority));
    else
      priorities.push_back(w.priority != -2 ? w.priority : inputPriority(values, w.source));
  }
  EXPECT_EQ(toVector(stroke.readList()), indices) << label;
  EXPECT_EQ(toVector(stroke.indexMap), sources) << label;
  EXPECT_EQ(toVector(priority->values), priorities) << label;
}

// A stroke with one coordinate per position (separators excepted), a
// priority attribute and the attribute under test.
template <class A>
std::unique_ptr<SoStroke> strokeForFilter(const Ints &values, A *&attribute, SoGSPriority *&priority)
{
  Ints indices, priorities;
  int32_t next = 0;
  for (int32_t v : values) {
    indices.push_back(v == -1 ? -1 : next++);
    priorities.push_back(inputPriority(values, int32_t(priorities.size())));
  }
  auto stroke = strokeOver(indices);
  priority = lvtest::attach<SoGSPriority>(*stroke, priorities);
  attribute = lvtest::attach<A>(*stroke, values);
  return stroke;
}

struct FilterCase {
  int32_t operation;
  int32_t value;
  Ints values;  // per read position, -1 at separators
  std::vector<Write> expected;
};

TEST(Attribute, VisibilityFilter)
{
  using G = SoGStroke;
  const std::vector<Write> visibleOf1100 = {{0, 0, -2}, {1, 1, -2}, {2, 2, 1}, {-1, -1, -2}, {-1, 4, -2}};
  const std::vector<Write> hiddenOf1100 = {{2, 2, -2}, {3, 3, -2}, {-1, 4, -2}};
  const FilterCase cases[] = {
      {G::EQUAL, 1, {1, 1, 0, 0, -1}, visibleOf1100},
      {G::GREATER_THAN, 0, {1, 1, 0, 0, -1}, visibleOf1100},
      {G::GREATER_EQUAL, 1, {1, 1, 0, 0, -1}, visibleOf1100},
      {G::EQUAL, 0, {1, 1, 0, 0, -1}, hiddenOf1100},
      {G::SMALLER_EQUAL, 0, {1, 1, 0, 0, -1}, hiddenOf1100},
      {G::SMALLER_THAN, 1, {1, 1, 0, 0, -1}, hiddenOf1100},
      {7, 0, {1, 1, 0, 0, -1}, hiddenOf1100},
      // Several runs: after the first closure later runs start at once.
      {G::EQUAL, 1, {1, 0, 1, 1, 0, 1, -1, 1, 1, -1},
       {{0, 0, -2}, {1, 1, 1}, {-1, -1, -2}, {2, 2, -2}, {3, 3, -2}, {4, 4, 1}, {-1, -1, -2},
        {5, 5, -2}, {-1, 6, -2}, {6, 7, -2}, {7, 8, -2}, {-1, 9, -2}}},
      // A hidden vertex dropped before the run: the priorities do not shift.
      {G::EQUAL, 1, {0, 1, 1, 0, -1, 1, 0, -1},
       {{1, 1, -2}, {2, 2, -2}, {3, 3, 1}, {-1, -1, -2}, {-1, 4, -2}, {4, 5, -2}, {5, 6, 1},
        {-1, -1, -2}, {-1, 7, -2}}},
      // A single kept vertex at the end is dropped; its separator stays.
      {G::EQUAL, 1, {0, 0, 1, -1}, {{-1, 3, -2}}},
      {G::EQUAL, 1, {0, 0, -1}, {}},
  };
  for (const FilterCase &c : cases) {
    SoGSVisibility *visibility = nullptr;
    SoGSPriority *priority = nullptr;
    auto stroke = strokeForFilter(c.values, visibility, priority);
    visibility->filterStroke(stroke.get(), c.operation, c.value);
    const std::string label = "operation " + std::to_string(c.operation) + " value " +
                              std::to_string(c.value) + " on " + testing::PrintToString(c.values);
    expectWrites(*stroke, priority, c.values, c.expected, label);
  }
}

TEST(Attribute, VisibilityFilterThatCannotCutChangesNothing)
{
  for (const auto &test : {std::make_pair(int32_t(SoGStroke::GREATER_THAN), 1),
                           std::make_pair(int32_t(SoGStroke::SMALLER_THAN), 0),
                           std::make_pair(int32_t(SoGStroke::GREATER_EQUAL), 0),
                           std::make_pair(int32_t(SoGStroke::SMALLER_EQUAL), 1)}) {
    SoGSVisibility *visibility = nullptr;
    SoGSPriority *priority = nullptr;
    auto stroke = strokeForFilter({1, 0, -1}, visibility, priority);
    const bool readFromA = stroke->readFromListA;
    visibility->filterStroke(stroke.get(), test.first, test.second);
    EXPECT_EQ(stroke->readFromListA, readFromA);
    EXPECT_EQ(toVector(stroke->readList()), (Ints{0, 1, -1}));
    EXPECT_EQ(toVector(visibility->values), (Ints{1, 0, -1}));
  }
}

TEST(Attribute, DashFilter)
{
  const FilterCase cases[] = {
      {SoGStroke::EQUAL, 0, {0, 1, 0, 1, -1},
       {{0, 0, 1}, {1, 1, 1}, {-1, -1, -2}, {2, 2, 1}, {3, 3, 1}, {-1, -1, -2}, {-1, 4, -2}}},
      // The last vertex of a polyline is never tested.
      {SoGStroke::GREATER_THAN, 0, {1, 0, 1, 0, -1}, {{1, 1, 1}, {2, 2, 1}, {-1, -1, -2}, {-1, 4, -2}}},
      {SoGStroke::EQUAL, 1, {0, 1, -1, 1, 1, 0, -1},
       {{2, 3, 1}, {3, 4, 1}, {-1, -1, -2}, {3, 4, 1}, {4, 5, 1}, {-1, -1, -2}, {-1, 6, -2}}},
      {SoGStroke::EQUAL, 2, {0, 1, 0, -1}, {}},
  };
  for (const FilterCase &c : cases) {
    SoGSDashed *dashed = nullptr;
    SoGSPriority *priority = nullptr;
    auto stroke = strokeForFilter(c.values, dashed, priority);
    dashed->filterStroke(stroke.get(), c.operation, c.value);
    expectWrites(*stroke, priority, c.values, c.expected,
                 "value " + std::to_string(c.value) + " on " + testing::PrintToString(c.values));
  }
}

TEST(Attribute, EdgeAndObjectIdFilters)
{
  const FilterCase cases[] = {
      {SoGStroke::GREATER_THAN, 1, {1, 2, 1, -1}, {{0, 0, -2}, {2, 2, -2}, {-1, 3, -2}}},
      {SoGStroke::EQUAL, 3, {1, 2, 1, -1, 3, -1}, {{3, 4, -2}, {-1, 5, -2}}},
      {SoGStroke::EQUAL, 4, {1, 2, -1}, {}},
  };
  for (const FilterCase &c : cases) {
    SoGSEdgeID *kinds = nullptr;
    SoGSPriority *priority = nullptr;
    auto byKind = strokeForFilter(c.values, kinds, priority);
    kinds->filterStroke(byKind.get(), c.operation, c.value);
    expectWrites(*byKind, priority, c.values, c.expected, "edge kind " + std::to_string(c.value));

    SoGSObjectID *ids = nullptr;
    auto byObject = strokeForFilter(c.values, ids, priority);
    ids->filterStroke(byObject.get(), c.operation, c.value);
    expectWrites(*byObject, priority, c.values, c.expected, "object id " + std::to_string(c.value));
  }
}

// The other attributes follow a filter's cut.
TEST(Attribute, FilterCarriesTheOtherAttributes)
{
  SoGSVisibility *visibility = nullptr;
  SoGSPriority *priority = nullptr;
  auto stroke = strokeForFilter({1, 1, 0, 0, -1}, visibility, priority);
  SoGSEdgeID *kinds = lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 2, 3, 4, -1});
  visibility->filterStroke(stroke.get(), SoGStroke::EQUAL, 1);
  EXPECT_EQ(toVector(kinds->values), (Ints{1, 2, 3, -1, -1}));
  EXPECT_EQ(toVector(visibility->values), (Ints{1, 1, 0, -1, -1}));
}

TEST(Attribute, StrokeNeutralFiltersLeaveTheStroke)
{
  auto stroke = strokeOver({0, 1, -1});
  SoGSThickness *thickness = lvtest::attach<SoGSThickness>(*stroke, Floats{1, 2, -1});
  SoGSTexParameter *parameters = lvtest::attach<SoGSTexParameter>(*stroke, Floats{0, 1, -1});
  thickness->filterStroke(stroke.get(), SoGStroke::EQUAL, 1.0f);
  parameters->filterStroke(stroke.get(), SoGStroke::EQUAL, 0.0f);
  EXPECT_TRUE(stroke->readFromListA);
  EXPECT_TRUE(stroke->writeToListA);
  EXPECT_EQ(toVector(stroke->readList()), (Ints{0, 1, -1}));
}

// Each class prints its own header, then "index  : i -- value  v".
TEST(Attribute, PrintHeadersAndLines)
{
  using Vec3s = std::vector<SbVec3f>;
  const struct {
    std::function<void(SoStroke &)> print;
    std::string name;
    std::string value;
  } cases[] = {
      {[](SoStroke &s) { lvtest::attach<SoGSPriority>(s, Ints{1})->print(); }, "SoGSPriority", "1"},
      {[](SoStroke &s) { lvtest::attach<SoGSColor>(s, Vec3s{{1, 0.5f, 0}})->print(); },
       "SoGSSoGSColor", "1  0.5  0"},
      {[](SoStroke &s) { lvtest::attach<SoGSEdgeID>(s, Ints{3})->print(); }, "SoGSEdgeID", "3"},
      {[](SoStroke &s) { lvtest::attach<SoGSObjectID>(s, Ints{-2})->print(); }, "SoGSObjectID", "-2"},
      {[](SoStroke &s) { lvtest::attach<SoGSVisibility>(s, Ints{0})->print(); }, "SoGSVisibility", "0"},
      {[](SoStroke &s) { lvtest::attach<SoGSTexParameter>(s, Floats{0.25f})->print(); },
       "SoGSTexParameter", "0.25"},
      {[](SoStroke &s) { lvtest::attach<SoGSOrientation>(s, std::vector<SbVec2f>{{0, -1}})->print(); },
       "SoGSSoGSOrientation", "0  -1"},
      {[](SoStroke &s) { lvtest::attach<SoGSThickness>(s, Floats{1.5f})->print(); }, "SoGSThickness", "1.5"},
      {[](SoStroke &s) { lvtest::attach<SoGSDashed>(s, Ints{2})->print(); }, "SoGSDashed", "2"},
      {[](SoStroke &s) { lvtest::attach<SoGSNormal>(s, Vec3s{{0, 0, 1}})->print(); },
       "SoGSSoGSNormal", "0  0  1"},
  };
  for (const auto &c : cases) {
    auto stroke = strokeOver({0});
    testing::internal::CaptureStdout();
    c.print(*stroke);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " -------------------------- " + c.name + " ---------------------\n"
              "index  : 0 -- value  " + c.value + "\n");
  }
}

TEST(Attribute, SharedInstancesAndClones)
{
  lvtest::initTraversal();
  EXPECT_EQ(SoGSDashed::getSharedInstance(), SoGSDashed::getSharedInstance());
  EXPECT_NE(static_cast<void *>(SoGSEdgeID::getSharedInstance()),
            static_cast<void *>(SoGSObjectID::getSharedInstance()));
  // Attributes are line modifiers without a type of their own.
  EXPECT_EQ(SoGSNormal::getSharedInstance()->getTypeId(), SoLineModifier::getClassTypeId());

  SoGSDashed dashed;
  dashed.setValue(0, 3);
  dashed.valid = false;
  SoGSDashed *copy = static_cast<SoGSDashed *>(dashed.clone());
  EXPECT_EQ(copy->dashPeriod, 3);
  EXPECT_TRUE(copy->periodSet);
  EXPECT_FALSE(copy->valid);
  copy->setValue(1, 3);
  EXPECT_EQ(dashed.values.getNum(), 1);
  delete copy;
}

} // namespace
