// Key search, the two interpolator engines, the animated coordinates and
// the time manager.
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/effects/KeySearch.h>
#include <Lumivar/effects/SoAnimatedCoordinate3.h>
#include <Lumivar/effects/SoOrientationInterpolator.h>
#include <Lumivar/effects/SoPositionInterpolator.h>
#include <Lumivar/effects/SoTimeManager.h>

#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Keys ascend; key is the index of the span start found for phase, and weight is the fraction of
// the way to the next key.
struct KeyCase {
  std::vector<float> keys;
  float phase;
  int key;
  float weight;
};

// Between: (0.5 - 0.2) / (0.6 - 0.2) = 0.75 from key 0. Row {0, 0.25, 0.5} at 0.3: key 1, weight
// (0.3 - 0.25) / 0.25 = 0.2. With the repeated 0.5, phase 0.5 lands on index 2 with weight 0, so
// the zero-length span between the equal keys is never chosen.
const KeyCase kKeyCases[] = {
    {{0.0f}, 0.7f, 0, 0.0f},                  // one key
    {{0.2f, 0.6f}, 0.1f, 0, 0.0f},            // before the first key
    {{0.2f, 0.6f}, 0.2f, 0, 0.0f},            // on the first key
    {{0.2f, 0.6f}, 0.5f, 0, 0.75f},           // between
    {{0.2f, 0.6f}, 0.6f, 1, 0.0f},            // on the last key: past it
    {{0.2f, 0.6f}, 0.9f, 1, 0.0f},            // after the last key: no wrap
    {{0.0f, 0.5f, 0.5f, 0.8f}, 0.5f, 2, 0.0f},  // repeated key: no empty span
    {{0.0f, 0.25f, 0.5f}, 0.3f, 1, 0.2f},
    {{0.0f, 0.5f}, -0.3f, 0, 0.0f},           // negative phase
};

} // namespace

TEST(KeySearch, FindsTheKeysAroundThePhase)
{
  for (const KeyCase &c : kKeyCases) {
    SCOPED_TRACE(c.phase);
    const lmv::KeyPosition at = lmv::findKey(c.keys.data(), int(c.keys.size()), c.phase);
    EXPECT_EQ(at.key, c.key);
    EXPECT_NEAR(at.weight, c.weight, 1e-6f);
  }
  // A null key list with count zero still yields key 0.
  EXPECT_EQ(lmv::findKey(nullptr, 0, 0.5f).key, 0);
}

TEST(KeySearch, CyclePhaseWrapsAndGivesZeroForNoCycle)
{
  // 2.6 seconds over a 2-second cycle is 1.3 cycles, so the phase is the fractional 0.3; a
  // negative time keeps its sign, and a cycle so small that the division overflows to infinity
  // gives 0 like a zero or negative cycle.
  EXPECT_NEAR(lmv::cyclePhase(2.6, 2.0), 0.3, 1e-12);
  EXPECT_NEAR(lmv::cyclePhase(0.5, 1.0), 0.5, 1e-12);
  EXPECT_NEAR(lmv::cyclePhase(-0.25, 1.0), -0.25, 1e-12);  // truncated towards zero
  EXPECT_EQ(lmv::cyclePhase(5.0, 0.0), 0.0);
  EXPECT_EQ(lmv::cyclePhase(5.0, -1.0), 0.0);
  EXPECT_EQ(lmv::cyclePhase(5.0, 1e-320), 0.0);  // infinite cycle count
}

namespace {

// Lies outside every expected value, so a field still holding it shows the engine wrote nothing.
const SbVec3f kSentinel(9.0f, 9.0f, 9.0f);

struct PositionCase {
  const char *name;
  std::vector<float> keys;
  std::vector<SbVec3f> values;
  double seconds;
  float cycle;
  SbVec3f expected;  // kSentinel: no output
  // Whether a diagnostic about mismatched key and value counts must appear on stdout.
  bool message;
};

// Long cycle: 4.5 s over 2 s is phase 0.25, halfway from key 0 to key 0.5, giving (5, 0, 0);
// second cycle: 1.5 s over 1 s is phase 0.5, midway. Zero and negative cycles give phase 0 and so
// the first value.
const PositionCase kPositionCases[] = {
    {"one key", {0.0f}, {{1, 2, 3}}, 0.4, 1.0f, {1, 2, 3}, false},
    {"before first", {0.25f, 0.75f}, {{0, 0, 0}, {2, 4, 6}}, 0.1, 1.0f, {0, 0, 0}, false},
    {"midway", {0.25f, 0.75f}, {{0, 0, 0}, {2, 4, 6}}, 0.5, 1.0f, {1, 2, 3}, false},
    {"after last", {0.25f, 0.75f}, {{0, 0, 0}, {2, 4, 6}}, 0.9, 1.0f, {2, 4, 6}, false},
    {"second cycle", {0.25f, 0.75f}, {{0, 0, 0}, {2, 4, 6}}, 1.5, 1.0f, {1, 2, 3}, false},
    {"long cycle", {0.0f, 0.5f}, {{0, 0, 0}, {10, 0, 0}}, 4.5, 2.0f, {5, 0, 0}, false},
    {"zero cycle", {0.0f, 0.5f}, {{1, 1, 1}, {10, 0, 0}}, 4.5, 0.0f, {1, 1, 1}, false},
    {"negative cycle", {0.0f, 0.5f}, {{1, 1, 1}, {10, 0, 0}}, 4.5, -2.0f, {1, 1, 1}, false},
    {"empty lists", {}, {}, 0.5, 1.0f, kSentinel, false},
    {"more keys", {0.0f, 0.5f, 0.9f}, {{1, 1, 1}, {2, 2, 2}}, 0.5, 1.0f, kSentinel, true},
};

} // namespace

TEST(PositionInterpolator, InterpolatesOverTheCycle)
{
  lvtest::initLibrary();
  for (const PositionCase &c : kPositionCases) {
    SCOPED_TRACE(c.name);
    SoPositionInterpolator *engine = new SoPositionInterpolator;
    engine->ref();
    engine->key.setValues(0, int(c.keys.size()), c.keys.data());
    // setValues only writes the given range; setNum trims each field to exactly that many entries,
    // so the empty-list case keeps no earlier values.
    engine->key.setNum(int(c.keys.size()));
    engine->keyValue.setValues(0, int(c.values.size()), c.values.data());
    engine->keyValue.setNum(int(c.values.size()));
    engine->time = SbTime(c.seconds);
    engine->cycleInterval = c.cycle;
    SoTranslation *target = new SoTranslation;
    target->ref();
    target->translation = kSentinel;
    target->translation.connectFrom(&engine->vector);
    // Stdout is captured around the read of the connected field, where the engine's output is
    // fetched, so any diagnostic it prints lands in the capture.
    testing::internal::CaptureStdout();
    const SbVec3f got = target->translation.getValue();
    const std::string out = testing::internal::GetCapturedStdout();
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << i;
    // The message names 3 keys and 2 values, the counts of the mismatched case.
    if (c.message)
      EXPECT_NE(out.find("values not same nKey = 3, and nKeyValues = 2\n"), std::string::npos)
          << out;
    else
      EXPECT_EQ(out, "");
    target->unref();
    engine->unref();
  }
}

namespace {

// Applies rotation to v and returns the turned vector.
SbVec3f turn(const SbRotation &rotation, const SbVec3f &v)
{
  SbVec3f out;
  rotation.multVec(v, out);
  return out;
}

} // namespace

TEST(OrientationInterpolator, DefaultIsAHalfTurnAboutY)
{
  lvtest::initLibrary();
  SoOrientationInterpolator *engine = new SoOrientationInterpolator;
  engine->ref();
  SoRotation *target = new SoRotation;
  target->ref();
  target->rotation.connectFrom(&engine->orientation);
  // A half turn about y maps the x axis to (-1, 0, 0), so x[2] stays 0.
  const SbVec3f x = turn(target->rotation.getValue(), SbVec3f(1, 0, 0));
  EXPECT_NEAR(x[0], -1.0f, 1e-5f);
  EXPECT_NEAR(x[2], 0.0f, 1e-5f);
  target->unref();
  engine->unref();
}

// From 0 to 350 degrees about z, halfway is -5 degrees (the short way), not
// 175 degrees; the keys and the cycle wrap as for positions.
TEST(OrientationInterpolator, BlendsOnTheShorterArc)
{
  lvtest::initLibrary();
  SoOrientationInterpolator *engine = new SoOrientationInterpolator;
  engine->ref();
  const float keys[] = {0.0f, 0.5f};
  engine->key.setValues(0, 2, keys);
  // Degrees to radians.
  const float deg = float(M_PI / 180.0);
  engine->keyValue.set1Value(0, SbRotation(SbVec3f(0, 0, 1), 0.0f));
  engine->keyValue.set1Value(1, SbRotation(SbVec3f(0, 0, 1), 350.0f * deg));
  // With a 4-second cycle, 1 s is phase 0.25, halfway between keys 0 and 0.5: 350 degrees is -10
  // the short way, so halfway is -5. 5 s wraps to the same phase; 0.5 s is phase 0.125, a quarter,
  // -2.5; 3 s is phase 0.75, past the last key, so -10.
  engine->cycleInterval = 4.0f;
  SoRotation *target = new SoRotation;
  target->ref();
  target->rotation.connectFrom(&engine->orientation);
  struct {
    double seconds;
    float degrees;
  } cases[] = {{0.0, 0.0f}, {1.0, -5.0f}, {5.0, -5.0f}, {0.5, -2.5f}, {3.0, -10.0f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.seconds);
    engine->time = SbTime(c.seconds);
    const SbVec3f x = turn(target->rotation.getValue(), SbVec3f(1, 0, 0));
    // A turn of theta about z takes the x axis to (cos theta, sin theta, 0).
    EXPECT_NEAR(x[0], std::cos(c.degrees * deg), 1e-4f);
    EXPECT_NEAR(x[1], std::sin(c.degrees * deg), 1e-4f);
  }
  target->unref();
  engine->unref();
}

namespace {

// The vertices a face set after the animated coordinates receives.
std::vector<SbVec3f> facePoints(SoNode *root)
{
  // Collects three points per triangle, and only from face sets.
  std::vector<SbVec3f> points;
  SoCallbackAction action;
  action.addTriangleCallback(
      SoFaceSet::getClassTypeId(),
      [](void *data, SoCallbackAction *, const SoPrimitiveVertex *a, const SoPrimitiveVertex *b,
         const SoPrimitiveVertex *c) {
        auto *out = static_cast<std::vector<SbVec3f> *>(data);
        for (const SoPrimitiveVertex *v : {a, b, c})
          out->push_back(v->getPoint());
      },
      &points);
  action.apply(root);
  return points;
}

void expectPoints(const std::vector<SbVec3f> &got, const std::vector<SbVec3f> &expected)
{
  // ASSERT returns only from this helper; the caller's loop goes on.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(got[i][k], expected[i][k], 1e-5f) << i << "," << k;
}

} // namespace

// Two frames of a triangle, the second one lifted by 2 in z; a time manager
// drives the node through a cycle of 2 seconds starting at 10.
TEST(AnimatedCoordinate3, TimeManagerDrivesTheShapeFrameByFrame)
{
  lvtest::initLibrary();
  SoSeparator *root = new SoSeparator;
  root->ref();
  SoTimeManager *clock = new SoTimeManager;
  SoAnimatedCoordinate3 *coords = new SoAnimatedCoordinate3;
  // Six points split by the two key times into two frames of three; the second frame is the first
  // lifted to z = 2.
  const SbVec3f keys[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}};
  coords->keyPoints.setValues(0, 6, keys);
  const float times[] = {0.0f, 0.5f};
  coords->keyTimes.setValues(0, 2, times);
  coords->cycleInterval = 2.0f;
  coords->startTime = SbTime(10.0);
  // The coordinates' current time follows the manager's time field, so setting clock->time drives
  // the frame.
  coords->currentTime.connectFrom(&clock->time);
  root->addChild(clock);
  root->addChild(coords);
  root->addChild(new SoFaceSet);

  // 10.5 s is 0.5 s after the start, phase 0.25 of the 2-second cycle, halfway from key 0 to 0.5,
  // so z = 1. 11.0 (phase 0.5) and 11.5 (0.75) are on or past the last key: z = 2. 12.25 wraps to
  // phase 0.125: z = 0.5. 9.5 gives phase -0.25, which keeps the first frame.
  struct {
    double seconds;
    float z;
  } frames[] = {{10.0, 0.0f}, {10.5, 1.0f}, {11.0, 2.0f}, {11.5, 2.0f}, {12.25, 0.5f}, {9.5, 0.0f}};
  for (const auto &f : frames) {
    SCOPED_TRACE(f.seconds);
    clock->time = SbTime(f.seconds);
    expectPoints(facePoints(root), {{0, 0, f.z}, {1, 0, f.z}, {0, 1, f.z}});
  }

  // The same points reach the bounding box.
  clock->time = SbTime(11.0);
  SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
  box.apply(root);
  // At 11.0 the triangle sits in its lifted frame, so the box's lowest z is 2.
  EXPECT_NEAR(box.getBoundingBox().getMin()[2], 2.0f, 1e-5f);
  root->unref();
}

// The output holds exactly one frame's points; without key times all key
// points form one frame; without key points the coordinates before the
// node stay current; counts that do not split into frames are reported.
TEST(AnimatedCoordinate3, DegenerateKeyLists)
{
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  SoCoordinate3 *before = scene.add(new SoCoordinate3);
  before->point.setValue(SbVec3f(7, 7, 7));
  SoAnimatedCoordinate3 *coords = scene.add(new SoAnimatedCoordinate3);
  // Records the coordinates that are current when traversal reaches it.
  lvtest::Probe *probe = scene.add(new lvtest::Probe);
  const SbVec3f keys[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0},
                          {6, 0, 0}};
  const SbViewportRegion region(100, 100);

  // One key time: all six points form a single frame.
  coords->keyPoints.setValues(0, 6, keys);
  coords->keyTimes.setValue(0.0f);
  scene.apply(region);
  EXPECT_EQ(probe->coords.size(), 6u);

  // A second key time splits the six points into two frames of three.
  coords->keyTimes.set1Value(1, 0.5f);
  scene.apply(region);
  EXPECT_EQ(probe->coords.size(), 3u);

  coords->keyTimes.setNum(0);
  scene.apply(region);
  ASSERT_EQ(probe->coords.size(), 6u);
  EXPECT_EQ(probe->coords[5], keys[5]);

  // With no key points the node leaves the earlier single point (7, 7, 7) current.
  coords->keyPoints.setNum(0);
  scene.apply(region);
  ASSERT_EQ(probe->coords.size(), 1u);
  EXPECT_EQ(probe->coords[0], SbVec3f(7, 7, 7));

  // Seven points over two key times give 7 / 2 = 3 points per frame, truncated. Two traversals
  // print one line, so the same lists are reported only once.
  coords->keyPoints.setValues(0, 7, keys);
  const float times[] = {0.0f, 0.5f};
  coords->keyTimes.setValues(0, 2, times);
  testing::internal::CaptureStdout();
  scene.apply(region);
  scene.apply(region);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "SoAnimatedCoordinate3: 7 key points do not make 2 whole key frames;"
                 " using 3 points per frame\n");
  EXPECT_EQ(probe->coords.size(), 3u);
}

// The manager adds no bounds and no face-set triangles.
TEST(TimeManager, TakesNoPartInActions)
{
  lvtest::initLibrary();
  SoSeparator *root = new SoSeparator;
  root->ref();
  root->addChild(new SoTimeManager);
  SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
  box.apply(root);
  EXPECT_TRUE(box.getBoundingBox().isEmpty());
  EXPECT_TRUE(facePoints(root).empty());
  root->unref();
}
