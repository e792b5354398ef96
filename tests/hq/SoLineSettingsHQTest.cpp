// The settings node publishes its record with the fields copied in.

#include "HqLineListsSupport.h"

#include "HqLineSource.h"

#include "support/GLFixture.h"
#include "support/MeshFixtures.h"
#include "support/PdfTools.h"
#include "support/Traversal.h"

#include <Lumivar/hq/SbLineSettingsHQ.h>
#include <Lumivar/hq/SoLineSettingsElementHQ.h>
#include <Lumivar/hq/SoLineSettingsHQ.h>

#include <Lumivar/hq/SoLineOutputHQ.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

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

// Ends the test program with a message when it is not destroyed within the
// given time: a render that never returns fails instead of hanging the run.
class Watchdog {
public:
  Watchdog(int seconds, std::string what) : what_(std::move(what))
  {
    thread_ = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
        std::fprintf(stderr, "%s did not return within %d s\n", what_.c_str(), seconds);
        std::fflush(stderr);
        std::_Exit(1);
      }
    });
  }
  ~Watchdog()
  {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

// The sample scene of the HQ pipeline on the torus with the settings'
// fields replaced (and lines twice as far apart, to keep it quick).
std::string torusScene(const std::string &settings)
{
  std::ifstream in(LUMIVAR_SOURCE_DIR "/examples/Varlo/models/hqlines.iv");
  std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string sample = "lineWidth 3\n    maxWidth 4\n    minDistance 2\n    maxDistance 40";
  const size_t at = scene.find(sample);
  if (at == std::string::npos)
    return std::string();
  scene.replace(at, sample.size(), settings);
  const std::string separation = "seperationDist 0.02";
  const size_t sep = scene.find(separation);
  if (sep == std::string::npos)
    return std::string();
  scene.replace(sep, separation.size(), "seperationDist 0.04");
  for (const lvmodels::Model &model : lvmodels::sampleModels())
    if (model.name == "torus")
      return lvmodels::sceneWithModel(scene, model);
  return std::string();
}

struct Rendered {
  std::vector<uint8_t> screen;
  std::string tga;
  std::string pdf;
  std::string said; // standard output of the frame
};

// One frame of the scene with both writers armed.
Rendered renderOnce(lvtest::GLContext &gl, const std::string &text, lvtest::TempDir &dir)
{
  Rendered out;
  SoInput in;
  in.setBuffer(text.data(), text.size());
  SoSeparator *root = SoDB::readAll(&in);
  if (!root)
    return out;
  root->ref();
  auto *pdf = static_cast<SoLineOutputHQ *>(SoNode::getByName("HQPdf"));
  auto *tga = static_cast<SoLineOutputHQ *>(SoNode::getByName("HQTga"));
  pdf->write(dir.file("hq.pdf").c_str());
  tga->write(dir.file("hq.tga").c_str());
  testing::internal::CaptureStdout();
  SoDB::getSensorManager()->processDelayQueue(FALSE);
  {
    // A frame takes a few seconds, also sanitized: the watchdog only stops
    // a hang.
    Watchdog watchdog(180, "rendering the HQ scene");
    gl.render(root, SbViewportRegion(400, 300));
  }
  out.screen = gl.readColor();
  out.said = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(pdf->isWritePending());
  EXPECT_FALSE(tga->isWritePending());
  out.tga = lvtest::readFile(dir.file("hq.tga"));
  out.pdf = dir.file("hq.pdf");
  root->unref();
  return out;
}

int countOf(const std::string &text, const std::string &what)
{
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Out-of-range settings from the file are clamped with one line each, and
// the screen, the TGA and the PDF show what the clamped values show. None of
// these cases returned before: negative distances started the dot walk at
// minDistance x half-width, one pixel per dot; huge pen widths drew every
// dot as a fan of up to 100000 sides over the whole view (1e6 and infinity
// become the same record as 1e30, see the next test).
TEST(SoLineSettingsHQ, OutOfRangeSettingsDrawAsTheirClampedValues)
{
  hqtest::initHqTests();
  lvtest::GLContext gl(400, 300);
  if (!gl.valid())
    GTEST_SKIP() << "no GL context";
  const struct {
    const char *settings;
    const char *clamped;
    int lines;
    double leastInk, mostInk; // shares of the view
  } cases[] = {
      {"lineWidth 3 maxWidth 4 minDistance -1e30 maxDistance 40",
       "lineWidth 3 maxWidth 4 minDistance 0 maxDistance 40", 1, 0.01, 0.33},
      {"lineWidth 3 maxWidth 4 minDistance 2 maxDistance -1e30",
       "lineWidth 3 maxWidth 4 minDistance 2 maxDistance 0", 1, 0.01, 0.33},
      // The widest pen covers most of the torus, not all of the view.
      {"lineWidth 1e30 maxWidth 1e30 minDistance 2 maxDistance 40",
       "lineWidth 256 maxWidth 256 minDistance 2 maxDistance 40", 2, 0.5, 0.99},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.settings);
    lvtest::TempDir dir, oracleDir;
    const std::string text = torusScene(c.settings);
    ASSERT_FALSE(text.empty());
    const Rendered got = renderOnce(gl, text, dir);
    const Rendered want = renderOnce(gl, torusScene(c.clamped), oracleDir);
    EXPECT_EQ(countOf(got.said, "SoLineSettingsHQ: "), c.lines) << got.said;
    EXPECT_EQ(countOf(want.said, "SoLineSettingsHQ: "), 0) << want.said;

    // Ink within the case's bounds: then the pictures must agree.
    ASSERT_EQ(got.tga.size(), 18u + 400 * 300);
    int ink = 0;
    for (size_t i = 18; i < got.tga.size(); ++i)
      ink += static_cast<unsigned char>(got.tga[i]) < 128;
    EXPECT_GT(ink, 400 * 300 * c.leastInk);
    EXPECT_LT(ink, 400 * 300 * c.mostInk);
    EXPECT_TRUE(got.tga == want.tga);
    EXPECT_TRUE(got.screen == want.screen);
    if (lvtest::haveTool("qpdf") && lvtest::haveTool("pdftoppm")) {
      EXPECT_EQ(lvtest::qpdfCheck(got.pdf).exitCode, 0);
      const lvtest::Image page = lvtest::renderPdf(got.pdf, 36);
      const lvtest::Image oracle = lvtest::renderPdf(want.pdf, 36);
      ASSERT_TRUE(page.valid() && oracle.valid());
      EXPECT_TRUE(page.data == oracle.data);
    }
  }
}

// Distances outside 0 .. kMaxDistance and pen widths outside 0 ..
// kMaxWidth read from a file are clamped (NaN to 0), with one line for each
// pair of distances and each width however often the node is traversed.
TEST(SoLineSettingsHQ, OutOfRangeValuesAreClampedWithOneLine)
{
  hqtest::init();
  const struct {
    const char *node;
    float minDistance, maxDistance;
    float lineWidth, maxWidth;
    int lines;
  } cases[] = {
      {"SoLineSettingsHQ { minDistance -1e30 }", 0, 100, 4, 4, 1},
      {"SoLineSettingsHQ { maxDistance -1e30 }", 0, 2, 4, 4, 1},
      {"SoLineSettingsHQ { minDistance -1 maxDistance -1000 }", 0, 0, 4, 4, 1},
      {"SoLineSettingsHQ { minDistance 1e30 maxDistance 3e38 }", 10000, 10000, 4, 4, 1},
      {"SoLineSettingsHQ { minDistance 0 maxDistance 10000 }", 0, 10000, 4, 4, 0},
      {"SoLineSettingsHQ { lineWidth 1e30 maxWidth 1e30 }", 2, 100, 256, 256, 2},
      {"SoLineSettingsHQ { lineWidth 1e6 maxWidth 1e6 }", 2, 100, 256, 256, 2},
      {"SoLineSettingsHQ { lineWidth -1e30 maxWidth -2 }", 2, 100, 0, 0, 2},
      {"SoLineSettingsHQ { lineWidth 256.1 maxWidth -1e6 }", 2, 100, 256, 0, 2},
      {"SoLineSettingsHQ { lineWidth 256 maxWidth 0 }", 2, 100, 256, 0, 0},
      {"SoLineSettingsHQ { lineWidth 0.3 maxWidth 1e-30 }", 2, 100, 0.3f, 1e-30f, 0},
      {"SoLineSettingsHQ { lineWidth 1e6 minDistance -1 }", 0, 100, 256, 4, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.node);
    SoInput in;
    in.setBuffer(c.node, std::strlen(c.node));
    SoSeparator *read = SoDB::readAll(&in);
    ASSERT_NE(read, nullptr);
    read->ref();
    lvtest::Scene scene(lvtest::CameraKind::Orthographic);
    scene.add(read->getChild(0)); // not below the separator, which would pop it
    read->unref();
    lvtest::Probe *after = scene.add(new lvtest::Probe);
    SbLineSettingsHQ copy;
    after->onVisit = [&](SoAction *action) { copy = *SoLineSettingsElementHQ::get(action->getState()); };
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 3; ++frame)
      scene.apply(kRegion);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(said, "SoLineSettingsHQ: "), c.lines) << said;
    EXPECT_EQ(copy.minDistance, c.minDistance);
    EXPECT_EQ(copy.maxDistance, c.maxDistance);
    EXPECT_EQ(copy.lineWidth, c.lineWidth);
    EXPECT_EQ(copy.maxWidth, c.maxWidth);
  }

  // Infinities and NaN (a file cannot hold them, a program can).
  const struct {
    float lineWidth, maxWidth;
    float lineWidthUsed, maxWidthUsed;
    int lines;
  } set[] = {
      {INFINITY, 3, 256, 3, 1},
      {3, NAN, 3, 0, 1},
      {-INFINITY, INFINITY, 0, 256, 2},
      {NAN, NAN, 0, 0, 2},
  };
  for (const auto &c : set) {
    SCOPED_TRACE(testing::Message() << c.lineWidth << " " << c.maxWidth);
    SoLineSettingsHQ *node = new SoLineSettingsHQ;
    node->lineWidth = c.lineWidth;
    node->maxWidth = c.maxWidth;
    lvtest::Scene scene(lvtest::CameraKind::Orthographic);
    scene.add(node);
    lvtest::Probe *after = scene.add(new lvtest::Probe);
    SbLineSettingsHQ copy;
    after->onVisit = [&](SoAction *action) { copy = *SoLineSettingsElementHQ::get(action->getState()); };
    testing::internal::CaptureStdout();
    scene.apply(kRegion);
    scene.apply(kRegion);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(said, "SoLineSettingsHQ: "), c.lines) << said;
    EXPECT_EQ(copy.lineWidth, c.lineWidthUsed);
    EXPECT_EQ(copy.maxWidth, c.maxWidthUsed);
  }

  // Another bad value is reported again.
  SoLineSettingsHQ *node = new SoLineSettingsHQ;
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  scene.add(node);
  testing::internal::CaptureStdout();
  node->minDistance = -5;
  node->lineWidth = 1e6f;
  scene.apply(kRegion);
  scene.apply(kRegion);
  node->minDistance = -6;
  node->lineWidth = NAN;
  scene.apply(kRegion);
  scene.apply(kRegion);
  node->minDistance = 1;
  node->lineWidth = 3;
  scene.apply(kRegion);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(countOf(said, "SoLineSettingsHQ: minDistance"), 2) << said;
  EXPECT_EQ(countOf(said, "SoLineSettingsHQ: lineWidth"), 2) << said;
  EXPECT_EQ(countOf(said, "SoLineSettingsHQ: "), 4) << said;
}

} // namespace
