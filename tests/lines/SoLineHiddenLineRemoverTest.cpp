// Hidden-line removal: the visibility search on synthetic depth images,
// and the node on the GL depth buffer.

#include "support/CachingSeparator.h"
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/lines/HiddenLineSearch.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/stroke/SoGSVisibility.h>

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using lvtest::CameraKind;
using Ints = std::vector<int32_t>;

// A depth image of the window; reads leave pixels outside it unwritten, as
// glReadPixels does.
class DepthImage : public DepthReader {
public:
  DepthImage(int width, int height, float depth)
      : width_(width), height_(height), depths_(size_t(width) * height, depth)
  {
  }
  // Sets the pixels x0 .. x1 - 1, y0 .. y1 - 1.
  void fill(int x0, int x1, int y0, int y1, float depth)
  {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        depths_[size_t(y) * width_ + x] = depth;
  }
  void readDepth(int x, int y, int width, int height, float *values) override
  {
    ++reads;
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c)
        if (x + c >= 0 && x + c < width_ && y + r >= 0 && y + r < height_)
          values[r * width + c] = depths_[size_t(y + r) * width_ + x + c];
  }
  int reads = 0;

private:
  int width_, height_;
  std::vector<float> depths_;
};

// A search over a viewport that covers the whole image.
struct Search {
  Search(int width, int height, float depth) : image(width, height, depth)
  {
    search.setViewport(0, 0, width, height);
    search.reader = &image;
  }
  // Runs the pass on a stroke whose coordinates are window points
  // (x, y, depth), so inserted coordinates are window points too.
  bool run(SoStroke &stroke, float maximalError = 6.0f)
  {
    std::vector<WindowPoint> points;
    for (int i = 0; i < stroke.coords.getNum(); ++i)
      points.push_back({stroke.coords[i][0], stroke.coords[i][1], stroke.coords[i][2]});
    return search.run(stroke, points, maximalError, nullptr);
  }
  DepthImage image;
  HiddenLineSearch search;
};

Ints visibilities(SoStroke &stroke)
{
  SoGSVisibility *visibility = nullptr;
  stroke.getVisibilityAttribute(visibility, nullptr, false);
  return visibility ? lvtest::toVector(visibility->values) : Ints{};
}

// Depth 1 (nothing drawn) left of x = 30, a surface at depth 0.2 from
// there on; the lines lie at depth 0.5. A segment shorter than the sampling
// step gets a vertex between its ends exactly when their visibility
// differs, within a pixel of the surface's edge.
TEST(HiddenLineSearch, ShortSegmentEnds)
{
  struct Case {
    const char *name;
    float x0, x1;
    Ints list, visibility;
  } cases[] = {
      {"visible to hidden", 26.5f, 31.5f, {0, 2, 1, -1}, {1, 0, 0, -1}},
      {"hidden to visible", 31.5f, 26.5f, {0, 2, 1, -1}, {0, 1, 1, -1}},
      {"both visible", 20.5f, 25.5f, {0, 1, -1}, {1, 1, -1}},
      {"both hidden", 33.5f, 38.5f, {0, 1, -1}, {0, 0, -1}},
  };
  for (const Case &c : cases) {
    Search s(64, 64, 1.0f);
    s.image.fill(30, 64, 0, 64, 0.2f);
    auto stroke = lvtest::makeStroke({{c.x0, 20.5f, 0.5f}, {c.x1, 20.5f, 0.5f}}, {0, 1, -1});
    ASSERT_TRUE(s.run(*stroke)) << c.name;
    EXPECT_EQ(lvtest::toVector(stroke->readList()), c.list) << c.name;
    EXPECT_EQ(visibilities(*stroke), c.visibility) << c.name;
    if (c.list.size() == 4) {
      EXPECT_EQ(lvtest::toVector(stroke->indexMap), (Ints{0, -1, 1, 2})) << c.name;
      EXPECT_NEAR(stroke->coords[2][0], 30.0f, 1.0f) << c.name;
      EXPECT_FLOAT_EQ(stroke->coords[2][1], 20.5f) << c.name;
    }
  }
}

// Along a long segment the samples find a hidden stretch in the middle;
// both of its ends get a vertex near the surface's edges.
TEST(HiddenLineSearch, SamplesFindHiddenStretch)
{
  Search s(64, 64, 1.0f);
  s.image.fill(20, 30, 0, 64, 0.2f);
  auto stroke = lvtest::makeStroke({{5.5f, 10.5f, 0.5f}, {50.5f, 10.5f, 0.5f}}, {0, 1, -1});
  ASSERT_TRUE(s.run(*stroke));
  EXPECT_EQ(lvtest::toVector(stroke->readList()), (Ints{0, 2, 3, 1, -1}));
  EXPECT_EQ(visibilities(*stroke), (Ints{1, 0, 1, 1, -1}));
  EXPECT_NEAR(stroke->coords[2][0], 20.0f, 2.0f);
  EXPECT_NEAR(stroke->coords[3][0], 30.0f, 2.0f);
}

// A point is visible when a depth value of its 3 x 3 neighbourhood reaches
// its depth (equal counts); pixels outside the viewport are hidden.
TEST(HiddenLineSearch, PixelVisibility)
{
  Search s(64, 64, 0.5f);
  s.image.fill(40, 43, 40, 43, 0.2f);
  s.image.fill(42, 43, 42, 43, 0.9f);
  s.image.fill(10, 13, 10, 13, 0.2f);
  ASSERT_TRUE(s.search.beginPass({{0, 0, 0.5}, {63, 63, 0.5}}));
  struct Case {
    int x, y;
    double depth;
    bool visible;
  } cases[] = {
      {5, 5, 0.5, true},      // on the surface
      {5, 5, 0.5001, false},  // just behind it
      {41, 41, 0.8, true},    // a neighbour lies farther
      {11, 11, 0.3, false},   // all nine nearer
      {12, 12, 0.3, true},    // a neighbour of the 0.2 patch's corner is 0.5
      {63, 63, 0.5, true},    // the last tile of the cache
      {-1, 20, 0.0, false},   {20, -1, 0.0, false},
      {65, 20, 0.0, false},   {20, 65, 0.0, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(s.search.isVisible(c.x, c.y, c.depth), c.visible) << c.x << "," << c.y;
}

// Every polyline form: a separator at the start and two in a row (empty
// polylines) are dropped, a single vertex is kept with its visibility, a
// last polyline without separator is walked to the end.
TEST(HiddenLineSearch, PolylineForms)
{
  Search s(64, 64, 1.0f);
  auto stroke = lvtest::makeStroke(
      {{10.5f, 10.5f, 0.5f}, {12.5f, 10.5f, 0.5f}, {20.5f, 20.5f, 0.5f}, {30.5f, 5.5f, 0.5f},
       {32.5f, 5.5f, 0.5f}, {-5.0f, 5.0f, 0.5f}},
      {-1, 0, 1, -1, -1, 2, -1, 5, -1, 3, 4});
  ASSERT_TRUE(s.run(*stroke));
  EXPECT_EQ(lvtest::toVector(stroke->readList()), (Ints{0, 1, -1, 2, -1, 5, -1, 3, 4}));
  EXPECT_EQ(lvtest::toVector(stroke->indexMap), (Ints{1, 2, 3, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(visibilities(*stroke), (Ints{1, 1, -1, 1, -1, 0, -1, 1, 1}));
}

// Lines wholly outside the viewport leave the stroke as it is.
TEST(HiddenLineSearch, LinesOutsideTheViewport)
{
  Search s(64, 64, 1.0f);
  auto stroke = lvtest::makeStroke({{-40, 10, 0.5f}, {-10, 20, 0.5f}}, {0, 1, -1});
  EXPECT_FALSE(s.run(*stroke));
  EXPECT_EQ(lvtest::toVector(stroke->readList()), (Ints{0, 1, -1}));
  EXPECT_TRUE(stroke->attributes.empty());
  EXPECT_EQ(s.image.reads, 0);
}

// Points far outside (projected near the eye plane) or not finite end the
// pass quickly: the segment is sampled only across the viewport.
TEST(HiddenLineSearch, FarAndBrokenPoints)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Search s(64, 64, 1.0f);
  auto far = lvtest::makeStroke({{10.5f, 10.5f, 0.5f}, {1e15f, 10.5f, 0.5f}}, {0, 1, -1});
  ASSERT_TRUE(s.run(*far));
  EXPECT_EQ(lvtest::toVector(far->readList()), (Ints{0, 2, 1, -1}));
  EXPECT_EQ(visibilities(*far), (Ints{1, 0, 0, -1}));
  EXPECT_NEAR(far->coords[2][0], 64.0f, 2.0f);

  auto broken = lvtest::makeStroke({{10.5f, 10.5f, 0.5f}, {nan, nan, nan}}, {0, 1, -1});
  ASSERT_TRUE(s.run(*broken));
  EXPECT_EQ(visibilities(*broken).back(), -1);
  EXPECT_EQ(visibilities(*broken)[0], 1);
}

// Tiles are read lazily, only around the pixels tested; tiles reaching
// past the window do not keep depths of the tile read before them.
TEST(HiddenLineSearch, TileReads)
{
  Search big(512, 512, 1.0f);
  auto corner = lvtest::makeStroke({{5.5f, 5.5f, 0.5f}, {12.5f, 9.5f, 0.5f}}, {0, 1, -1});
  ASSERT_TRUE(big.run(*corner));
  EXPECT_LE(big.image.reads, 4);

  // The first read fills the tile buffer with 1.0; the next tile spans the
  // pixels left of and below the window, next to a surface at 0.2.
  Search edge(64, 64, 0.2f);
  edge.image.fill(31, 64, 31, 64, 1.0f);
  auto stroke = lvtest::makeStroke({{40.0f, 40.0f, 0.5f}, {0.0f, 10.0f, 0.5f}}, {0, 1, -1});
  ASSERT_TRUE(edge.run(*stroke));
  EXPECT_EQ(visibilities(*stroke).front(), 1);
  EXPECT_EQ(visibilities(*stroke)[lvtest::toVector(stroke->readList()).size() - 2], 0);
}

// A sampling step of zero or below still ends.
TEST(HiddenLineSearch, NonPositiveStep)
{
  for (float step : {0.0f, -3.0f}) {
    Search s(64, 64, 1.0f);
    s.image.fill(30, 64, 0, 64, 0.2f);
    auto stroke = lvtest::makeStroke({{5.5f, 20.5f, 0.5f}, {50.5f, 20.5f, 0.5f}}, {0, 1, -1});
    ASSERT_TRUE(s.run(*stroke, step));
    EXPECT_EQ(visibilities(*stroke), (Ints{1, 0, 0, -1}));
  }
}

class HiddenLineRemover : public lvtest::GLTest {
protected:
  // A box in front of the left half of the window, then the stroke, the
  // remover and a probe.
  lvtest::Probe *build(lvtest::Scene &scene, SoStroke *stroke)
  {
    SoSeparator *box = scene.add(new SoSeparator);
    box->addChild(new SoTranslation);
    static_cast<SoTranslation *>(box->getChild(0))->translation.setValue(-0.5f, 0, 0.5f);
    SoCube *cube = new SoCube;
    cube->width = 1.0f;
    cube->height = 1.0f;
    cube->depth = 0.2f;
    box->addChild(cube);
    scene.add(new lvtest::SetStroke)->setStroke(stroke);
    remover = scene.add(new SoLineHiddenLineRemover);
    return scene.add(new lvtest::Probe);
  }
  SoLineHiddenLineRemover *remover = nullptr;
};

std::unique_ptr<SoStroke> acrossTheBox()
{
  return lvtest::makeStroke({{-0.8f, 0, 0}, {0.8f, 0, 0}}, {0, 1, -1});
}

// The box of build(): x -1..0, y -0.5..0.5, z 0.4..0.6.
const SbBox3f kBox(-1.0f, -0.5f, 0.4f, 0.0f, 0.5f, 0.6f);

// Whether the sight line from the eye to p passes through the box before
// reaching p (slab test).
bool behindTheBox(const SbVec3f &eye, const SbVec3f &p)
{
  double enter = 0.0, leave = 1.0;
  for (int axis = 0; axis < 3; ++axis) {
    const double d = double(p[axis]) - eye[axis];
    const double low = kBox.getMin()[axis], high = kBox.getMax()[axis];
    if (d == 0.0) {
      if (eye[axis] < low || eye[axis] > high)
        return false;
      continue;
    }
    double t0 = (low - eye[axis]) / d, t1 = (high - eye[axis]) / d;
    if (t0 > t1)
      std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter < leave;
}

// The points of segment a -> b where the ray cast changes its answer, by
// a fine scan and bisection in object space.
std::vector<SbVec3f> rayCastTransitions(const SbVec3f &eye, const SbVec3f &a, const SbVec3f &b,
                                        bool parallel)
{
  auto hidden = [&](double s) {
    const SbVec3f p = a + float(s) * (b - a);
    // In a parallel view the sight line runs along -z from far in front.
    const SbVec3f from = parallel ? SbVec3f(p[0], p[1], eye[2]) : eye;
    return behindTheBox(from, p);
  };
  std::vector<SbVec3f> result;
  const int steps = 4000;
  for (int i = 0; i < steps; ++i) {
    double lo = double(i) / steps, hi = double(i + 1) / steps;
    const bool state = hidden(lo);
    if (hidden(hi) == state)
      continue;
    for (int round = 0; round < 60; ++round) {
      const double mid = (lo + hi) / 2.0;
      (hidden(mid) == state ? lo : hi) = mid;
    }
    result.push_back(a + float(lo) * (b - a));
  }
  return result;
}

// The part of a line behind the box is hidden, and each inserted vertex
// projects near the box's edge that a ray cast finds: within the pixel the
// bisection ends on, and the pixel by which the 3 x 3 neighbourhood lets a
// line show past a surface's edge. In the parallel view across the box,
// and in a perspective view along a line that runs deep behind it, where
// equal steps on screen are unequal steps along the line.
TEST_F(HiddenLineRemover, TransitionsLieAtTheBoxEdges)
{
  struct Case {
    const char *name;
    CameraKind camera;
    SbVec3f from, to;
    Ints list, visibility;
  } cases[] = {
      {"parallel, across", CameraKind::Orthographic, {-0.8f, 0, 0}, {0.8f, 0, 0},
       {0, 2, 1, -1}, {0, 1, 1, -1}},
      {"perspective, in depth", CameraKind::Perspective, {-6.0f, 0.2f, -4.0f}, {3.0f, 0.2f, 0.0f},
       {0, 2, 3, 1, -1}, {1, 0, 1, 1, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto stroke = lvtest::makeStroke({c.from, c.to}, {0, 1, -1});
    lvtest::Scene scene(c.camera);
    lvtest::Probe *probe = build(scene, stroke.get());
    gl->makeCurrent();
    GLint readBuffer = 0, after = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    gl->render(scene.root());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The fixture's drawable is single-buffered: it has no back buffer to
    // select for reading.
    glGetIntegerv(GL_READ_BUFFER, &after);
    EXPECT_EQ(after, readBuffer);
    ASSERT_EQ(probe->stroke, stroke.get());
    EXPECT_EQ(lvtest::toVector(stroke->readList()), c.list);
    EXPECT_EQ(visibilities(*stroke), c.visibility);

    const SbViewVolume volume = scene.camera()->getViewVolume(1.0f);
    auto window = [&](const SbVec3f &p) {
      SbVec3f screen;
      volume.projectToScreen(p, screen);
      return SbVec2f(screen[0], screen[1]) * float(kSize);
    };
    const std::vector<SbVec3f> expected = rayCastTransitions(
        scene.camera()->position.getValue(), c.from, c.to, c.camera == CameraKind::Orthographic);
    ASSERT_EQ(expected.size() + 2, size_t(stroke->coords.getNum()));
    for (size_t k = 0; k < expected.size(); ++k) {
      const float off = (window(stroke->coords[int(k) + 2]) - window(expected[k])).length();
      EXPECT_LT(off, 2.0f) << "transition " << k;
    }
  }
}

// Switched off, or outside GL rendering, the stroke passes unchanged.
TEST_F(HiddenLineRemover, InactiveOrNotRendering)
{
  for (bool render : {true, false}) {
    auto stroke = acrossTheBox();
    lvtest::Scene scene(CameraKind::Orthographic);
    build(scene, stroke.get());
    if (render) {
      remover->active = FALSE;
      gl->render(scene.root());
    } else {
      scene.apply(SbViewportRegion(128, 128));
    }
    EXPECT_EQ(lvtest::toVector(stroke->readList()), (Ints{0, 1, -1}));
    EXPECT_TRUE(stroke->attributes.empty());
  }
}

// A caching separator around the remover still runs it every frame: the
// depth buffer changes without any field changing.
TEST_F(HiddenLineRemover, RunsEveryFrameUnderCaching)
{
  auto stroke = acrossTheBox();
  lvtest::Scene scene(CameraKind::Orthographic);
  SoSeparator *cached = lvtest::addCachingSeparator(scene, stroke.get());
  cached->addChild(new SoLineHiddenLineRemover);
  lvtest::Probe *probe = new lvtest::Probe;
  cached->addChild(probe);
  for (int frame = 0; frame < 3; ++frame)
    gl->render(scene.root());
  EXPECT_EQ(probe->visits, 3);
}

} // namespace
