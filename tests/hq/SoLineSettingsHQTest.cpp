// The settings node publishes its record with the fields copied in.

#include "HqLineListsSupport.h"

#include "support/Traversal.h"

#include <Lumivar/hq/SbLineSettingsHQ.h>
#include <Lumivar/hq/SoLineSettingsElementHQ.h>
#include <Lumivar/hq/SoLineSettingsHQ.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

namespace {

const SbViewportRegion kRegion(100, 100);
const float kPi = 3.14159265358979f;

TEST(SoLineSettingsHQ, PublishesItsFields)
{
  hqtest::init();
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  lvtest::Probe *before = scene.add(new lvtest::Probe);
  SoLineSettingsHQ *node = scene.add(new SoLineSettingsHQ);
  lvtest::Probe *after = scene.add(new lvtest::Probe);
  const SbLineSettingsHQ *seenBefore = nullptr;
  SbLineSettingsHQ copy;
  const SbLineSettingsHQ *seen = nullptr;
  before->onVisit = [&](SoAction *action) {
    seenBefore = SoLineSettingsElementHQ::get(action->getState());
  };
  after->onVisit = [&](SoAction *action) {
    seen = SoLineSettingsElementHQ::get(action->getState());
    if (seen)
      copy = *seen;
  };

  scene.apply(kRegion);
  EXPECT_EQ(seenBefore, nullptr);
  ASSERT_NE(seen, nullptr);
  // the defaults
  EXPECT_TRUE(copy.rebalance);
  EXPECT_EQ(copy.lineWidth, 4.0f);
  EXPECT_EQ(copy.tolerance, 2.0f);
  EXPECT_EQ(copy.maxWidth, 4.0f);
  EXPECT_EQ(copy.minDistance, 2.0f);
  EXPECT_EQ(copy.maxDistance, 100.0f);
  EXPECT_EQ(copy.n, 40);
  EXPECT_NEAR(copy.lookup(0.5f), kPi, 1e-5f);
  EXPECT_EQ(copy.lookup(0.9f), 2.0f);

  node->rebalance = FALSE;
  node->lineWidth = 7;
  node->tolerance = 0.5f;
  node->maxWidth = 9;
  node->minDistance = 150;
  node->maxDistance = 1;
  scene.apply(kRegion);
  EXPECT_FALSE(copy.rebalance);
  EXPECT_EQ(copy.lineWidth, 7.0f);
  EXPECT_EQ(copy.tolerance, 0.5f);
  EXPECT_EQ(copy.maxWidth, 9.0f);
  EXPECT_EQ(copy.minDistance, 1.0f);
  EXPECT_EQ(copy.maxDistance, 150.0f);
  EXPECT_NEAR(copy.lowBound, kPi / 300.0f, 1e-6f);
  EXPECT_NEAR(copy.highBound, SbLineSettingsHQ::coverage(1.0f), 1e-6f);
}

} // namespace
