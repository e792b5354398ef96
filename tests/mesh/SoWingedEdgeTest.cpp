// The mesh display node: what each mode draws, when its display lists are
// rebuilt, render caches around it, the edges it sends down the coordinate
// path, and its bounding box.

#include "support/GLFixture.h"
#include "support/MeshFixtures.h"
#include "support/Traversal.h"

#include "SoWingedEdgeTestScenes.h"

#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SbBox3f.h>
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A square of n x n quads (or each quad split in two triangles) from `low`
// with the given side, in the plane z = low[2], facing +z.
std::unique_ptr<WingedEdgeMesh> grid(int n, SbVec3f low, float side, bool quads = false)
{
  return lvtest::quadSurface(n, n, false, quads, [&](int x, int y) {
    return low + SbVec3f(side * x / n, side * y / n, 0.0f);
  });
}

bool isColor(const uint8_t *rgb, const SbColor &color)
{
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(rgb[c]) - int(color[c] * 255.0f + 0.5f)) > 40)
      return false;
  return true;
}

const SbColor kWhite(1, 1, 1), kBlack(0, 0, 0), kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

class WingedEdgeDisplay : public lvtest::GLTest {
protected:
  void SetUp() override
  {
    lvtest::GLTest::SetUp();
    if (IsSkipped())
      return;
    scene.reset(new lvtest::Scene(lvtest::CameraKind::Orthographic));
    scene->add(new SoDirectionalLight);
    source = scene->add(lvtest::meshSource(&current));
    node = new SoWingedEdge;
    node->ref();
  }
  void TearDown() override
  {
    scene.reset();
    if (node)
      node->unref();
    lvtest::GLTest::TearDown();
  }

  // Renders and counts the pixels of a colour.
  int count(const SbColor &color, const SbColor &background = kWhite)
  {
    settle();
    gl->render(scene->root(), background);
    const std::vector<uint8_t> pixels = gl->readColor();
    int n = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
      n += isColor(&pixels[i], color);
    return n;
  }
  static void settle() { SoDB::getSensorManager()->processDelayQueue(TRUE); }

  // Renders and counts the pixels that differ from the background.
  int drawn(const SbColor &background = kBlack)
  {
    return 128 * 128 - count(background, background);
  }

  // Renders in GL feedback mode: the number of polygons that reach the
  // window and the sum of their areas (window pixels), and the line
  // segments (window x and y, depth).
  struct Feedback {
    int polygons = 0;
    double area = 0.0;
    std::vector<std::pair<SbVec3f, SbVec3f>> lines;
  };
  Feedback feedback()
  {
    settle();
    std::vector<GLfloat> buffer(1 << 20);
    gl->makeCurrent();
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    gl->render(scene->root());
    const GLint size = glRenderMode(GL_RENDER);
    EXPECT_GE(size, 0) << "feedback buffer overflow";
    Feedback result;
    for (GLint i = 0; i < size;) {
      const GLint token = GLint(buffer[size_t(i++)]);
      if (token == GL_POLYGON_TOKEN) {
        const GLint n = GLint(buffer[size_t(i++)]);
        double area = 0.0;
        for (GLint k = 0; k < n; ++k) {
          const GLfloat *a = &buffer[size_t(i + 3 * k)], *b = &buffer[size_t(i + 3 * ((k + 1) % n))];
          area += double(a[0]) * b[1] - double(b[0]) * a[1];
        }
        result.area += area / 2.0;
        ++result.polygons;
        i += 3 * n;
      } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
        result.lines.emplace_back(SbVec3f(&buffer[size_t(i)]), SbVec3f(&buffer[size_t(i + 3)]));
        i += 6;
      } else if (token == GL_PASS_THROUGH_TOKEN) {
        i += 1;
      } else {
        i += 3; // points, bitmaps and pixel operations: one vertex
      }
    }
    return result;
  }

  // Publishes another mesh, as a generator does after a change below it.
  void show(WingedEdgeMesh *mesh)
  {
    current = mesh;
    source->touch();
  }

  // The node after the mesh source drawing `mesh` in a line mode, red,
  // without the depth pass.
  void showRedLines(WingedEdgeMesh *mesh, int mode)
  {
    show(mesh);
    scene->add(node);
    node->visualizationMode = mode;
    node->hideBackfaces = FALSE;
    node->setLineColor(1, 0, 0);
  }

  std::unique_ptr<lvtest::Scene> scene;
  SoCallback *source = nullptr;
  WingedEdgeMesh *current = nullptr;
  SoWingedEdge *node = nullptr;
};

TEST_F(WingedEdgeDisplay, LinesModeDrawsTheEdgesInTheLineColourAndNothingModeDrawsNone)
{
  auto mesh = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f);
  showRedLines(mesh.get(), SoWingedEdge::VIS_MODE_LINES);
  node->lineWidth = 2.0f;
  const int lines = count(kRed);
  EXPECT_GT(lines, 5 * 128); // ten lines across the view, and the diagonals
  // the middle of a cell holds no edge
  const SbColor inside = gl->pixel(83, 70);
  EXPECT_EQ(inside, kWhite);

  for (int mode : {int(SoWingedEdge::VIS_MODE_NOTHING), int(SoWingedEdge::NO_EXPLICIT_VISUAL_MODE), 9}) {
    node->visualizationMode = mode;
    EXPECT_EQ(count(kWhite), 128 * 128) << "mode " << mode;
  }
}


// Front faces (counter-clockwise in the window of the orthographic test
// camera) of a mesh: how many triangles they make and their window area.
struct Expected {
  int triangles = 0;
  double area = 0.0;
};
Expected frontFaces(const WingedEdgeMesh &mesh)
{
  Expected result;
  for (const WingedEdgeObject &object : mesh.objects)
    for (const WEFace &f : object.faces) {
      const std::vector<WEVertex *> corners = f.corners();
      double area = 0.0;
      for (size_t k = 0; k < corners.size(); ++k) {
        const SbVec3f a = (corners[k]->position + SbVec3f(1, 1, 0)) * 64.0f;
        const SbVec3f b = (corners[(k + 1) % corners.size()]->position + SbVec3f(1, 1, 0)) * 64.0f;
        area += double(a[0]) * b[1] - double(b[0]) * a[1];
      }
      if (area > 0.0) {
        result.triangles += int(corners.size()) - 2;
        result.area += area / 2.0;
      }
    }
  return result;
}

// A pentagon with a triangle on each of its edges.
std::unique_ptr<WingedEdgeMesh> pentagonFlower()
{
  std::vector<SbVec3f> points;
  for (int k = 0; k < 5; ++k) {
    const float a = float(2.0 * M_PI * k / 5.0);
    points.emplace_back(0.4f * std::cos(a), 0.4f * std::sin(a), 0.0f);
  }
  for (int k = 0; k < 5; ++k) {
    const float a = float(2.0 * M_PI * (k + 0.5) / 5.0);
    points.emplace_back(0.9f * std::cos(a), 0.9f * std::sin(a), 0.0f);
  }
  std::vector<std::vector<int>> faces = {{0, 1, 2, 3, 4}};
  for (int k = 0; k < 5; ++k)
    faces.push_back({(k + 1) % 5, k, 5 + k});
  auto mesh = std::make_unique<WingedEdgeMesh>();
  lvtest::addPolygonObject(*mesh, points, faces);
  return mesh;
}

// Every face reaches the window exactly once, in strips, fans or single
// triangles, whatever the face sizes.
TEST_F(WingedEdgeDisplay, FaceModesSendEveryFrontFaceOnce)
{
  scene->add(node);
  struct MeshCase {
    const char *name;
    std::unique_ptr<WingedEdgeMesh> mesh;
  };
  MeshCase meshes[] = {
      {"sphere", lvtest::buildMesh({lvtest::icosphere(2, 0.8f)})},
      {"triangle grid", grid(5, SbVec3f(-0.8f, -0.8f, 0), 1.6f)},
      {"quad grid", grid(3, SbVec3f(-0.8f, -0.8f, 0), 1.6f, true)},
      {"pentagon and triangles", pentagonFlower()},
      {"two objects", lvtest::buildMesh({lvtest::icosphere(1, 0.3f), lvtest::closedCube(SbVec3f(0.1f, 0.1f, 0.1f), 0.5f)})},
  };
  for (MeshCase &m : meshes) {
    show(m.mesh.get());
    const Expected expected = frontFaces(*m.mesh);
    for (int mode : {int(SoWingedEdge::VIS_MODE_FACES), int(SoWingedEdge::VIS_MODE_COLORED_FACES),
                     int(SoWingedEdge::VIS_MODE_THREE_COLORED_FACES)}) {
      node->visualizationMode = mode;
      const Feedback fed = feedback();
      EXPECT_EQ(fed.polygons, expected.triangles) << m.name << ", mode " << mode;
      EXPECT_NEAR(fed.area, expected.area, 1e-3 * expected.area) << m.name << ", mode " << mode;
    }
  }
}

TEST_F(WingedEdgeDisplay, EveryModeDrawsWhatItShould)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2, 0.8f)});
  show(mesh.get());
  scene->add(node);
  node->hideBackfaces = TRUE;
  struct Case {
    int mode;
    bool colour; // pixels in the colour buffer
    bool depth;  // depth written at the centre
  };
  const Case cases[] = {
      {SoWingedEdge::VIS_MODE_NOTHING, false, false},
      {SoWingedEdge::NO_EXPLICIT_VISUAL_MODE, false, false},
      {SoWingedEdge::VIS_MODE_LINES, true, true},
      {SoWingedEdge::VIS_MODE_FACES, true, true},
      {SoWingedEdge::VIS_MODE_COLORED_FACES, true, true},
      {SoWingedEdge::VIS_MODE_Z_BUFFER, false, true},
      {SoWingedEdge::VIS_MODE_TAGGED_LINES, false, true}, // no edge is tagged: only the depth pass
      {SoWingedEdge::VIS_MODE_THREE_COLORED_FACES, true, true},
      {SoWingedEdge::VIS_MODE_DIRECTION_LINES, true, true},
      {SoWingedEdge::VIS_MODE_SKELETON_LINES, true, false},
  };
  for (const Case &c : cases) {
    node->visualizationMode = c.mode;
    EXPECT_EQ(drawn() > 0, c.colour) << "mode " << c.mode;
    EXPECT_EQ(gl->depth(64, 64) < 1.0f, c.depth) << "mode " << c.mode;
  }
  // without a mesh nothing is drawn
  show(nullptr);
  node->visualizationMode = SoWingedEdge::VIS_MODE_FACES;
  EXPECT_EQ(drawn(), 0);
}

TEST_F(WingedEdgeDisplay, HiddenEdgesStayBehindTheFaces)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2, 0.8f)});
  show(mesh.get());
  scene->add(node);
  node->visualizationMode = SoWingedEdge::VIS_MODE_LINES;
  node->setLineColor(1, 0, 0);
  node->lineWidth = 1.0f;
  node->hideBackfaces = FALSE;
  const int all = count(kRed);
  node->hideBackfaces = TRUE;
  const int front = count(kRed);
  EXPECT_LT(front, all * 9 / 10);
  EXPECT_GT(front, all / 3);
  // skeleton lines ignore depth: the back edges show through again
  node->visualizationMode = SoWingedEdge::VIS_MODE_SKELETON_LINES;
  EXPECT_GT(count(kRed), front * 11 / 10);
}

TEST_F(WingedEdgeDisplay, TaggedLinesDrawOnlyFlaggedEdges)
{
  auto mesh = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f);
  showRedLines(mesh.get(), SoWingedEdge::VIS_MODE_TAGGED_LINES);
  EXPECT_EQ(drawn(), 0);
  // flags 1 draw in the line colour, flag 2 (silhouette repair) in green
  auto tagged = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f);
  int k = 0;
  for (WEEdge &e : tagged->objects.front().edges)
    e.flags = k++ % 2 ? 1 : 2;
  show(tagged.get());
  EXPECT_GT(count(kRed), 100);
  EXPECT_GT(count(SbColor(0, 0.5f, 0)), 100);
}

TEST_F(WingedEdgeDisplay, ColouredFacesSpanBlueToRedOverTheValues)
{
  auto sphere = lvtest::buildMesh({lvtest::icosphere(3, 0.8f)});
  auto plane = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f);
  scene->add(node);
  node->visualizationMode = SoWingedEdge::VIS_MODE_COLORED_FACES;
  auto centre = [&]() {
    count(kWhite);
    return gl->pixel(64, 64);
  };
  // shape index: fixed scale from -1 to 1; a convex sphere is near +1: red
  show(sphere.get());
  sphere->setCurvatureMode(SoGenerateWingedEdge::CURV_SHAPE_INDEX);
  SbColor c = centre();
  EXPECT_GT(c[0], 0.5f);
  EXPECT_LT(c[2], 0.2f);
  // mean curvature: every value is about -1/r, the scale runs up to 0: blue
  auto other = lvtest::buildMesh({lvtest::icosphere(3, 0.8f)});
  other->setCurvatureMode(SoGenerateWingedEdge::CURV_MEAN);
  show(other.get());
  c = centre();
  EXPECT_LT(c[0], 0.2f);
  EXPECT_GT(c[2], 0.5f);
  // a plane: every value 0, one colour halfway
  show(plane.get());
  plane->setCurvatureMode(SoGenerateWingedEdge::CURV_GAUSS);
  c = centre();
  EXPECT_GT(c[0], 0.3f);
  EXPECT_NEAR(c[0], c[2], 0.05f);
  EXPECT_LT(c[1], 0.3f);
}

TEST_F(WingedEdgeDisplay, ThreeColouredFacesShowTheSingularityClasses)
{
  scene->add(node);
  node->visualizationMode = SoWingedEdge::VIS_MODE_THREE_COLORED_FACES;
  auto regular = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f);
  regular->setCurvatureMode(SoGenerateWingedEdge::CURV_SING_INDEX);
  regular->setCurvatureThreshold(0.01); // a plane: no difference at all: 2, red
  show(regular.get());
  count(kWhite);
  SbColor c = gl->pixel(64, 64);
  EXPECT_GT(c[0], 0.5f);
  EXPECT_LT(c[1] + c[2], 0.4f);
  auto none = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f);
  none->setCurvatureMode(SoGenerateWingedEdge::CURV_SING_INDEX);
  none->setCurvatureThreshold(0.0); // nothing is below 0: class 0, blue
  show(none.get());
  count(kWhite);
  c = gl->pixel(64, 64);
  EXPECT_GT(c[2], 0.5f);
  EXPECT_LT(c[0] + c[1], 0.4f);
}

// The window pixels (128 x 128, 64 a unit, scaled by `zoom` about the
// origin) whose centre lies in a face of the mesh seen along -z: the
// model's footprint.
std::vector<char> footprint(const WingedEdgeMesh &mesh, float zoom)
{
  std::vector<char> inside(128 * 128, 0);
  auto window = [&](const WEVertex *v) { return (v->position * zoom + SbVec3f(1, 1, 0)) * 64.0f; };
  auto side = [](const SbVec3f &a, const SbVec3f &b, float x, float y) {
    return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
  };
  for (const WingedEdgeObject &object : mesh.objects)
    for (const WEFace &f : object.faces) {
      const std::vector<WEVertex *> corners = f.corners();
      for (size_t i = 2; i < corners.size(); ++i) {
        const SbVec3f a = window(corners[0]), b = window(corners[i - 1]), c = window(corners[i]);
        const int x0 = std::max(0, int(std::floor(std::min({a[0], b[0], c[0]}))));
        const int x1 = std::min(127, int(std::ceil(std::max({a[0], b[0], c[0]}))));
        const int y0 = std::max(0, int(std::floor(std::min({a[1], b[1], c[1]}))));
        const int y1 = std::min(127, int(std::ceil(std::max({a[1], b[1], c[1]}))));
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float u = side(a, b, px, py), v = side(b, c, px, py), w = side(c, a, px, py);
            if ((u >= 0 && v >= 0 && w >= 0) || (u <= 0 && v <= 0 && w <= 0))
              inside[size_t(y * 128 + x)] = 1;
          }
      }
    }
  return inside;
}

// Principal directions are drawn as marks across each vertex whose ring
// bends; flat rings have no direction and get no mark. On models of a few
// units a mark is 0.2 model units long; on a small or coarse model it stays
// near its vertex, on the model's footprint.
// Flat faces used to get an arbitrary frame, or directions from the rounding
// of slanted coordinates, and on a small model such marks run across the
// whole view; and marks of 0.2 on a gear 0.108 across crossed the view too.
TEST_F(WingedEdgeDisplay, DirectionLinesAreShortMarksWhereTheSurfaceBends)
{
  SoScale *zoom = scene->add(new SoScale);
  scene->add(node);
  node->visualizationMode = SoWingedEdge::VIS_MODE_DIRECTION_LINES;
  node->hideBackfaces = FALSE;
  node->fillLineCracks = FALSE;
  node->lineWidth = 1.0f;
  const SbBox3f box(-0.6f, -0.4f, -0.3f, 0.6f, 0.4f, 0.3f);
  auto onBoxEdge = [&](const SbVec3f &p) {
    int extremes = 0;
    for (int a = 0; a < 3; ++a)
      extremes += p[a] == box.getMin()[a] || p[a] == box.getMax()[a];
    return extremes >= 2;
  };
  struct Case {
    const char *name;
    std::unique_ptr<WingedEdgeMesh> mesh;
    std::function<bool(const SbVec3f &)> bends; // vertices that get marks
    int minInk;                                 // pixels at least
    float zoom;       // the model drawn enlarged (or reduced) to fill the view
    float markLength; // model units; 0: not fixed (small models)
    float margin;     // window pixels the ink may lie off the model's footprint
  };
  const lvmodels::Vec3 low = {-0.6f, -0.4f, -0.3f}, size = {1.2f, 0.8f, 0.6f};
  const SbRotation slant(SbVec3f(1, 2, 3), 0.7f);
  auto nowhere = [](const SbVec3f &) { return false; };
  auto everywhere = [](const SbVec3f &) { return true; };
  auto offAxis = [](const SbVec3f &p) { return p[0] != 0.0f || p[1] != 0.0f; };
  // a half mark of 0.1 model units and a pixel of line width
  auto reach = [](float zoom) { return 0.1f * 64 * zoom + 1.5f; };
  Case cases[] = {
      {"flat square grid", grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f), nowhere, 0, 1, 0.2f, reach(1)},
      {"small slanted square",
       lvtest::buildMesh({lvtest::tiltedSquare(6, 0.05f, slant, SbVec3f(0.2f, 0.1f, 0))}), nowhere,
       0, 1, 0.2f, reach(1)},
      {"box", lvtest::buildMesh({lvtest::stripsOf(lvmodels::box(low, size, 4))}), onBoxEdge, 300, 1,
       0.2f, reach(1)},
      {"torus", lvtest::buildMesh({lvtest::stripsOf(lvmodels::torus(0.6f, 0.2f, 48, 16))}),
       everywhere, 2000, 1, 0.2f, reach(1)},
      {"sample torus", lvtest::buildMesh({lvtest::stripsOf(lvmodels::torus(1.0f, 0.35f, 64, 32))}),
       everywhere, 2000, 0.7f, 0.2f, reach(0.7f)},
      // Small models filling the view (about 95 pixels across): the ink
      // within a few pixels of the footprint.
      {"coarse gear face-on", lvtest::buildMesh({lvtest::stripsOf(lvtest::coarseGear())}), offAxis,
       300, 14, 0, 5},
      {"torus scaled by 0.01",
       lvtest::buildMesh({lvtest::stripsOf(
           lvtest::scaledPart(lvmodels::torus(0.6f, 0.2f, 48, 16), {0.01f, 0.01f, 0.01f}))}),
       everywhere, 2000, 75, 0, 3},
      // Bends gently in the middle, where its curvature alone would allow
      // marks longer than the lens.
      {"lens 0.02 across",
       lvtest::buildMesh({lvtest::stripsOf(
           lvtest::scaledPart(lvmodels::sphere(1.0f, 24, 12), {0.01f, 0.01f, 0.002f}))}),
       everywhere, 1000, 75, 0, 3},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    zoom->scaleFactor.setValue(c.zoom, c.zoom, c.zoom);
    show(c.mesh.get());
    std::vector<SbVec3f> expected;
    SbBox3f extent;
    for (const WEVertex &v : c.mesh->objects.front().vertices) {
      extent.extendBy(v.position * c.zoom);
      if (c.bends(v.position))
        expected.push_back(v.position);
    }

    // What is drawn, in model units (window 64 pixels a unit, depth over
    // the camera's near and far planes at 1 and 10 from z = 5, scaled by
    // the zoom).
    const Feedback fed = feedback();
    EXPECT_EQ(fed.lines.size(), 2 * expected.size());
    for (const auto &line : fed.lines) {
      auto model = [&](const SbVec3f &w) {
        return SbVec3f(w[0] / 64 - 1, w[1] / 64 - 1, 4 - 9 * w[2]) / c.zoom;
      };
      const SbVec3f a = model(line.first), b = model(line.second);
      if (c.markLength > 0) {
        EXPECT_NEAR((a - b).length(), c.markLength, 2e-3f);
      }
      const SbVec3f middle = (a + b) / 2.0f;
      float nearest = 1e9f;
      for (const SbVec3f &p : expected)
        nearest = std::min(nearest, (p - middle).length());
      EXPECT_LT(nearest, 2e-3f / c.zoom) << "a mark away from the vertices that bend";
    }

    // The picture: ink within the margin of the model's extent, marks
    // there and no blob; and within the margin of the model's footprint.
    const int ink = 128 * 128 - count(kWhite);
    const std::vector<uint8_t> pixels = gl->readColor();
    const SbVec3f margin(c.margin / 64, c.margin / 64, 0);
    const SbVec3f lo = (extent.getMin() - margin + SbVec3f(1, 1, 0)) * 64.0f;
    const SbVec3f hi = (extent.getMax() + margin + SbVec3f(1, 1, 0)) * 64.0f;
    EXPECT_GE(ink, c.minInk);
    EXPECT_LT(ink, (hi[0] - lo[0]) * (hi[1] - lo[1]) / 2);
    const std::vector<char> covered = footprint(*c.mesh, c.zoom);
    const int r = int(std::ceil(c.margin));
    auto nearModel = [&](int x, int y) {
      for (int v = std::max(0, y - r); v <= std::min(127, y + r); ++v)
        for (int u = std::max(0, x - r); u <= std::min(127, x + r); ++u)
          if (covered[size_t(v * 128 + u)] && (u - x) * (u - x) + (v - y) * (v - y) <= r * r)
            return true;
      return false;
    };
    int outside = 0, offModel = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        if (isColor(&pixels[size_t(3 * (y * 128 + x))], kWhite))
          continue;
        outside += x + 0.5f < lo[0] || x + 0.5f > hi[0] || y + 0.5f < lo[1] || y + 0.5f > hi[1];
        offModel += !nearModel(x, y);
      }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(offModel, 0) << "of " << ink << " ink pixels";
  }
}

// The lines keep the colour they were compiled with until the mesh, the
// mode or a field changes.
TEST_F(WingedEdgeDisplay, DisplayListsAreRebuiltWhenTheMeshTheModeOrAFieldChanges)
{
  auto mesh = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f);
  showRedLines(mesh.get(), SoWingedEdge::VIS_MODE_LINES);
  ::testing::internal::CaptureStdout();
  EXPECT_GT(count(kRed), 500);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("SoWingedEdge: new visualization\n"),
            std::string::npos);

  node->setLineColor(0, 1, 0); // not a field: the compiled lines stay red
  EXPECT_GT(count(kRed), 500);
  EXPECT_EQ(count(kGreen), 0);

  node->visualizationMode = SoWingedEdge::VIS_MODE_FACES; // a mode change rebuilds
  count(kWhite);
  node->visualizationMode = SoWingedEdge::VIS_MODE_LINES;
  EXPECT_GT(count(kGreen), 500);

  node->setLineColor(0, 0, 1);
  auto moved = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f); // a new mesh rebuilds
  show(moved.get());
  EXPECT_GT(count(kBlue), 500);

  node->setLineColor(1, 0, 0);
  node->lineWidth = 3.0f; // any field change rebuilds (through the sensor)
  EXPECT_GT(count(kRed), 500);

  // nothing changed: no rebuild, nothing printed
  ::testing::internal::CaptureStdout();
  count(kRed);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Display lists belong to one GL context: a second context gets its own.
TEST_F(WingedEdgeDisplay, DrawsInEveryGLContext)
{
  auto mesh = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f);
  showRedLines(mesh.get(), SoWingedEdge::VIS_MODE_LINES);
  const int first = count(kRed);
  ASSERT_GT(first, 500);
  {
    lvtest::GLContext other(kSize, kSize);
    ASSERT_TRUE(other.valid());
    other.render(scene->root());
    const std::vector<uint8_t> pixels = other.readColor();
    int red = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
      red += isColor(&pixels[i], kRed);
    EXPECT_EQ(red, first);
  }
  EXPECT_EQ(count(kRed), first);
}

TEST_F(WingedEdgeDisplay, ARenderCacheAroundTheNodeFollowsTheMesh)
{
  auto left = grid(2, SbVec3f(-0.9f, -0.4f, 0), 0.8f);
  auto right = grid(2, SbVec3f(0.1f, -0.4f, 0), 0.8f);
  for (SoSeparator::CacheEnabled caching : {SoSeparator::ON, SoSeparator::AUTO}) {
    SCOPED_TRACE(caching == SoSeparator::ON ? "caching on" : "auto caching");
    SoSeparator *cached = scene->add(new SoSeparator);
    cached->renderCaching = caching;
    lvtest::Probe *probe = new lvtest::Probe;
    cached->addChild(probe);
    SoWingedEdge *shown = new SoWingedEdge;
    shown->visualizationMode = SoWingedEdge::VIS_MODE_FACES;
    cached->addChild(shown);
    lvtest::addShapeOutOfView(cached);
    auto half = [&](bool leftHalf) {
      int n = 0;
      const std::vector<uint8_t> pixels = gl->readColor();
      for (int y = 0; y < 128; ++y)
        for (int x = leftHalf ? 0 : 64; x < (leftHalf ? 64 : 128); ++x)
          n += !isColor(&pixels[size_t(3 * (y * 128 + x))], kBlack);
      return n;
    };
    show(left.get());
    for (int frame = 0; frame < 12; ++frame) {
      drawn();
      EXPECT_GT(half(true), 1000) << "frame " << frame;
      EXPECT_EQ(half(false), 0) << "frame " << frame;
    }
    EXPECT_LT(probe->visits, 12); // later frames replayed the cache
    const int visits = probe->visits;
    show(right.get());
    for (int frame = 0; frame < 3; ++frame) {
      drawn();
      EXPECT_EQ(half(true), 0) << "frame " << frame;
      EXPECT_GT(half(false), 1000) << "frame " << frame;
    }
    EXPECT_GT(probe->visits, visits); // the new mesh did not match the cache
    scene->root()->removeChild(cached);
  }
}

TEST_F(WingedEdgeDisplay, LaterLitGeometryKeepsItsOwnLook)
{
  auto mesh = grid(4, SbVec3f(-0.8f, -0.8f, 0), 1.6f);
  show(mesh.get());
  SoTranslation *front = scene->add(new SoTranslation);
  front->translation.setValue(0, 0, 1);
  SoCube *cube = scene->add(new SoCube);
  cube->width = cube->height = cube->depth = 0.3f;
  count(kWhite, SbColor(0, 0, 0));
  const SbColor alone = gl->pixel(64, 64);
  // the node draws white lines before the cube: the cube must not glow white
  scene->root()->insertChild(node, scene->root()->findChild(front));
  node->visualizationMode = SoWingedEdge::VIS_MODE_LINES;
  node->hideBackfaces = FALSE;
  node->setLineColor(1, 1, 1);
  count(kWhite, SbColor(0, 0, 0));
  EXPECT_EQ(gl->pixel(64, 64), alone);
}

class WingedEdgeSendLines : public WingedEdgeDisplay {
protected:
  void SetUp() override
  {
    WingedEdgeDisplay::SetUp();
    if (IsSkipped())
      return;
    upstream = scene->add(new lvtest::SetStroke);
    upstream->setLines(upstreamCoords, upstreamIndices);
    scene->add(node);
    node->sendLines = TRUE;
    node->hideBackfaces = FALSE;
    node->visualizationMode = SoWingedEdge::VIS_MODE_LINES;
    probe = scene->add(new lvtest::Probe);
  }

  // The probe holds the upstream lines and then one polyline per edge of
  // the mesh that passes `counts`, in list order.
  template <class Counts>
  void expectSent(const WingedEdgeMesh &mesh, Counts counts, int copies = 1)
  {
    const int n = int(upstreamCoords.size());
    ASSERT_GE(probe->coords.size(), upstreamCoords.size());
    EXPECT_EQ(std::vector<SbVec3f>(probe->coords.begin(), probe->coords.begin() + n), upstreamCoords);
    ASSERT_GE(probe->indices.size(), upstreamIndices.size());
    EXPECT_EQ(std::vector<int32_t>(probe->indices.begin(), probe->indices.begin() + long(upstreamIndices.size())),
              upstreamIndices);
    size_t at = upstreamIndices.size();
    for (int copy = 0; copy < copies; ++copy)
      for (const WingedEdgeObject &object : mesh.objects)
        for (const WEEdge &e : object.edges) {
          if (!counts(e))
            continue;
          ASSERT_LE(at + 3, probe->indices.size());
          const int32_t a = probe->indices[at], b = probe->indices[at + 1];
          EXPECT_EQ(probe->indices[at + 2], -1);
          ASSERT_TRUE(a >= n && b >= n && size_t(a) < probe->coords.size() && size_t(b) < probe->coords.size());
          EXPECT_EQ(probe->coords[size_t(a)], e.vertex1->position);
          EXPECT_EQ(probe->coords[size_t(b)], e.vertex2->position);
          at += 3;
        }
    EXPECT_EQ(at, probe->indices.size());
  }

  const std::vector<SbVec3f> upstreamCoords = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const std::vector<int32_t> upstreamIndices = {0, 1, 2, -1, 2, 0, -1};
  lvtest::SetStroke *upstream = nullptr;
  lvtest::Probe *probe = nullptr;
};

TEST_F(WingedEdgeSendLines, EveryEdgeFollowsTheUpstreamLinesAsItsOwnPolyline)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube(), lvtest::icosphere(1, 0.5f)});
  show(mesh.get());
  auto all = [](const WEEdge &) { return true; };
  for (int frame = 0; frame < 2; ++frame) { // the second from the kept buffers
    EXPECT_EQ(drawn(), 0) << "sent lines are not drawn";
    expectSent(*mesh, all);
  }
  // each object's vertices once: shared ends are not repeated
  EXPECT_EQ(probe->coords.size(), upstreamCoords.size() + size_t(mesh->getNumVertices()));
  // skeleton lines send the same
  node->visualizationMode = SoWingedEdge::VIS_MODE_SKELETON_LINES;
  drawn();
  expectSent(*mesh, all);
  // a new mesh replaces the sent part
  auto other = grid(2, SbVec3f(0, 0, 0), 1.0f);
  show(other.get());
  drawn();
  expectSent(*other, all);
}

TEST_F(WingedEdgeSendLines, TaggedModeSendsOnlyFlaggedEdges)
{
  auto mesh = grid(3, SbVec3f(0, 0, 0), 1.0f);
  show(mesh.get());
  node->visualizationMode = SoWingedEdge::VIS_MODE_TAGGED_LINES;
  drawn();
  // nothing flagged: the state keeps its lines (copied)
  EXPECT_EQ(probe->coords, upstreamCoords);
  EXPECT_EQ(probe->indices, upstreamIndices);
  auto flagged = grid(3, SbVec3f(0, 0, 0), 1.0f);
  int k = 0;
  for (WEEdge &e : flagged->objects.front().edges)
    e.flags = k++ % 3 == 0 ? 8 : 0;
  show(flagged.get());
  drawn();
  expectSent(*flagged, [](const WEEdge &e) { return e.flags != 0; });
}

TEST_F(WingedEdgeSendLines, AMeshWithoutEdgesLeavesTheLinesAsTheyWere)
{
  WingedEdgeMesh empty;
  empty.objects.emplace_back();
  show(&empty);
  drawn();
  EXPECT_EQ(probe->coords, upstreamCoords);
  EXPECT_EQ(probe->indices, upstreamIndices);
}

// The same node twice in one traversal: the second visit reads the first
// one's buffers as its input and appends again.
TEST_F(WingedEdgeSendLines, ANodeTraversedTwiceAppendsTwice)
{
  auto mesh = grid(2, SbVec3f(0, 0, 0), 1.0f);
  show(mesh.get());
  scene->root()->insertChild(node, scene->root()->findChild(probe));
  for (int frame = 0; frame < 2; ++frame) {
    drawn();
    expectSent(*mesh, [](const WEEdge &) { return true; }, 2);
  }
}

TEST(WingedEdgeBoundingBox, IsTheExtentOfTheCurrentMesh)
{
  lvtest::initLibrary();
  auto mesh = lvtest::buildMesh({lvtest::closedCube(SbVec3f(1, 2, 3), 2.0f), lvtest::closedCube(SbVec3f(-1, 0, 0), 1.0f)});
  WingedEdgeMesh *current = mesh.get();
  SoSeparator *root = new SoSeparator;
  root->ref();
  root->addChild(lvtest::meshSource(&current));
  root->addChild(new SoWingedEdge);
  SoGetBoundingBoxAction action{SbViewportRegion(100, 100)};
  action.apply(root);
  const SbBox3f box = action.getBoundingBox();
  EXPECT_EQ(box.getMin(), SbVec3f(-1, 0, 0));
  EXPECT_EQ(box.getMax(), SbVec3f(3, 4, 5));
  EXPECT_EQ(action.getCenter(), SbVec3f(1, 2, 2.5f));
  current = nullptr;
  root->getChild(0)->touch();
  action.apply(root);
  EXPECT_TRUE(action.getBoundingBox().isEmpty());
  root->unref();
}

} // namespace
