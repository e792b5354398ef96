// The running average of the stop-watch and its timing of a render.
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/effects/SbAverageRing.h>
#include <Lumivar/effects/SoStopWatch.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

TEST(AverageRing, AveragesTheLastSamples)
{
  struct {
    int size;
    int ringSize;
    std::vector<double> samples;
    std::vector<double> averages;
  } cases[] = {
      {3, 3, {1, 2, 3, 4}, {1, 1.5, 2, 3}},  // the fourth replaces the first
      {3, 3, {6, 0, 0, 0, 9}, {6, 3, 2, 0, 3}},
      {1, 1, {5, 7}, {5, 7}},
      {0, 1, {5, 7}, {5, 7}},                // at or below 0: one sample
      {-4, 1, {2, 8}, {2, 8}},
      {4096, 4096, {2, 8}, {2, 5}},
      {4097, 4096, {2, 8}, {2, 5}},          // bounded: a few thousand frames
      {INT_MAX, 4096, {2, 8}, {2, 5}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.size);
    lmv::SbAverageRing ring(c.size);
    EXPECT_EQ(ring.size(), c.ringSize);
    for (size_t i = 0; i < c.samples.size(); ++i)
      EXPECT_DOUBLE_EQ(ring.add(c.samples[i]), c.averages[i]) << i;
  }
  lmv::SbAverageRing ring(2);
  ring.add(10);
  ring.reset(3);
  EXPECT_EQ(ring.count(), 0);
  EXPECT_DOUBLE_EQ(ring.add(4), 4);
}

TEST(StopWatch, ClockTruncatesToTheFactor)
{
  for (int factor : {100, 7, 1, 0, -3}) {
    SCOPED_TRACE(factor);
    const double perMs = std::max(factor, 1);
    const double a = lmv::SoStopWatch::getTimeMs(factor);
    const double b = lmv::SoStopWatch::getTimeMs(factor);
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_GE(b, a);
    EXPECT_NEAR(a * perMs, std::round(a * perMs), 1e-3);
  }
  // Far beyond 32-bit ranges: truncation still does not wrap.
  const double big = lmv::SoStopWatch::getTimeMs(2000000000);
  EXPECT_GE(big, 0.0);
}

namespace fxtest {

// Sleeps in GL render: a child of known cost.
class BusyNode : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(BusyNode);

public:
  static void initClass(void) { SO_NODE_INIT_CLASS(BusyNode, SoNode, "Node"); }
  BusyNode(void) { SO_NODE_CONSTRUCTOR(BusyNode); }
  int milliseconds = 0;
  int renders = 0;
  virtual void GLRender(SoGLRenderAction *)
  {
    ++renders;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

protected:
  virtual ~BusyNode() {}
};

SO_NODE_SOURCE(BusyNode);

} // namespace fxtest

using fxtest::BusyNode;

namespace {

// Milliseconds that fn takes on the test's own clock.
template <class Fn>
double wallMs(Fn fn)
{
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The averages printed as "<label> <average>" one after another.
std::vector<double> averages(const std::string &out, const std::string &label)
{
  std::vector<double> values;
  const std::string mark = label + " ";
  for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
    values.push_back(std::strtod(out.c_str() + at + mark.size(), nullptr));
  return values;
}

} // namespace

class StopWatchGL : public lvtest::GLTest {
protected:
  void SetUp() override
  {
    lvtest::GLTest::SetUp();
    if (BusyNode::getClassTypeId() == SoType::badType())
      BusyNode::initClass();
  }
};

// Inside a caching separator the children are still rendered and timed in
// every frame; the average runs over the last averageNumber frames. A time
// is at least what the child sleeps and at most what the frame took on the
// test's own clock, however busy the machine.
TEST_F(StopWatchGL, TimesEachRenderOfItsChildren)
{
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  SoSeparator *cached = scene.add(new SoSeparator);
  cached->renderCaching = SoSeparator::ON;
  lmv::SoStopWatch *watch = new lmv::SoStopWatch;
  watch->label = "#busy";
  watch->averageNumber = 2;
  cached->addChild(watch);
  BusyNode *busy = new BusyNode;
  watch->addChild(busy);

  testing::internal::CaptureStdout();
  std::vector<double> frames;
  for (int ms : {30, 30, 60, 60, 60}) {
    busy->milliseconds = ms;
    frames.push_back(wallMs([&] { gl->render(scene.root()); }));
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find('\n'), std::string::npos);
  const std::vector<double> values = averages(out, "#busy");
  ASSERT_EQ(values.size(), 5u) << out;
  EXPECT_EQ(busy->renders, 5);
  EXPECT_GE(values[0], 29.9);
  EXPECT_LE(values[0], frames[0] + 0.1);
  EXPECT_GE(values[2], 44.9);  // (30 + 60) / 2 at least
  EXPECT_GE(values[4], 59.9);  // both samples of 60
  EXPECT_LE(values[4], (frames[3] + frames[4]) / 2 + 0.1);
}

TEST_F(StopWatchGL, NonPositiveCountsAndFactorStillMeasure)
{
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  lmv::SoStopWatch *watch = scene.add(new lmv::SoStopWatch);
  watch->averageNumber = 0;
  watch->factor = 0;
  BusyNode *busy = new BusyNode;
  busy->milliseconds = 5;
  watch->addChild(busy);
  testing::internal::CaptureStdout();
  gl->render(scene.root());
  watch->averageNumber = -2;
  gl->render(scene.root());
  const std::string out = testing::internal::GetCapturedStdout();
  const std::vector<double> values = averages(out, "time taken");
  ASSERT_EQ(values.size(), 2u) << out;
  for (double v : values) {
    EXPECT_GE(v, 4.0);  // whole milliseconds at factor 1
    EXPECT_EQ(v, std::floor(v));
  }
}

// Counts read from a file: a huge one must not size the ring (16 GiB for
// INT_MAX); it averages over the most frames a ring holds, with one line on
// the error stream however many frames are drawn.
TEST_F(StopWatchGL, CountsFromAFileAreBounded)
{
  struct {
    const char *scene;
    int warnings;
  } cases[] = {
      {"SoStopWatch { averageNumber 2147483647 Cube { } }", 1},
      {"SoStopWatch { averageNumber 4097 label \"#w\" Cube { } }", 1},
      {"SoStopWatch { averageNumber 4096 Cube { } }", 0},
      {"SoStopWatch { averageNumber -2147483648 factor -2147483648 Cube { } }", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.scene);
    SoInput in;
    in.setBuffer(c.scene, std::strlen(c.scene));
    lvtest::Scene scene(lvtest::CameraKind::Orthographic);
    SoSeparator *read = SoDB::readAll(&in);
    ASSERT_NE(read, nullptr);
    scene.add(read);
    auto *watch = static_cast<lmv::SoStopWatch *>(read->getChild(0));
    const std::string label = watch->label.getValue().getString();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const double allFrames = wallMs([&] {
      for (int frame = 0; frame < 3; ++frame)
        gl->render(scene.root());
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::vector<double> values = averages(out, label);
    ASSERT_EQ(values.size(), 3u) << out;
    for (double v : values) {
      EXPECT_GE(v, 0.0);
      EXPECT_LE(v, allFrames + 0.1);
    }
    int warnings = 0;
    for (size_t at = err.find("SoStopWatch: averageNumber"); at != std::string::npos;
         at = err.find("SoStopWatch: averageNumber", at + 1))
      ++warnings;
    EXPECT_EQ(warnings, c.warnings) << err;
  }
}
