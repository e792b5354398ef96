// The sample scene of the HQ line pipeline draws and writes only the lines
// on surface the eye sees. The lines kept for the writers are checked
// against rays cast from the lines to the eye through every triangle of
// the model beyond the near plane, on closed parts however their triangles
// are wound, on a sheet seen from either side, on a wall that reaches
// behind the eye and beside parts far away; the writer's outlines and dots
// lie on the kept lines.

#include "HqLineSource.h"
#include "HqTestMeshes.h"

#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SoLineDensityElementHQ.h>
#include <Lumivar/hq/SoLineOutputHQ.h>
#include <Lumivar/hq/SoLineThicknessElement.h>
#include <Lumivar/hq/SoStreamlinerHQ.h>
#include <Lumivar/hq/VisibleLinesHQ.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <support/GLFixture.h>
#include <support/MeshFixtures.h>

#include <Inventor/SoDB.h>
#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoProjectionMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

using namespace hqtest;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// What the writers see at their place in the scene, and the lines they
// keep.
struct Capture {
  std::vector<std::vector<SbVec3f>> lines; // the line set, object space
  std::vector<std::vector<SbVec3f>> kept;  // the visible pieces
  std::vector<SbVec3f> triangles;          // three corners each
  bool done = false;

  static void grab(void *data, SoAction *action)
  {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    auto *self = static_cast<Capture *>(data);
    SoState *state = action->getState();
    const SbHeModelHQ *model = SoHeModelElementHQ::get(state);
    const SoLineCoordinateIndexElement *index = SoLineCoordinateIndexElement::getInstance(state);
    const SoCoordinateElement *coords = SoCoordinateElement::getInstance(state);
    if (!model || !index || !coords)
      return;
    self->done = true;
    for (const SbHeModelHQ::Triangle *t : model->triangles)
      for (const SbHeModelHQ::Vertex *v : t->corners)
        self->triangles.push_back(v->position);

    std::vector<LinePointHQ> points;
    std::vector<SbVec3f> line;
    int k = 0;
    for (int e = 0; e < index->numIndices; ++e) {
      const int32_t i = index->indices[e];
      LinePointHQ p;
      if (i >= 0 && i < coords->getNum()) {
        p.vertex = k++;
        p.position = coords->get3(i);
        line.push_back(p.position);
      } else if (!line.empty()) {
        self->lines.push_back(line);
        line.clear();
      }
      points.push_back(p);
    }
    if (!line.empty())
      self->lines.push_back(line);
    points.push_back(LinePointHQ());

    const SbMatrix transform = SoModelMatrixElement::get(state) * SoViewingMatrixElement::get(state) *
                               SoProjectionMatrixElement::get(state);
    const SbVec2s window = SoViewportRegionElement::get(state).getWindowSize();
    auto project = [&](const SbVec3f &p, SbVec2f &screen) {
      SbVec4f h;
      transform.multVecMatrix(SbVec4f(p[0], p[1], p[2], 1), h);
      if (!(h[3] > 0))
        return false;
      screen.setValue(h[0] / h[3] * window[0] / 2, h[1] / h[3] * window[1] / 2);
      return true;
    };
    for (LinePointHQ &p : points)
      if (p.vertex >= 0)
        project(p.position, p.screen);
    LineValuesHQ values;
    SoLineThicknessElement::get(state, values.numThickness, values.thickness);
    SoLineDensityElementHQ::get(state, values.numDensity, values.density);
    VisibleLinesHQ visible;
    if (!visible.keepSeen(state, points, values, transform, window[0], window[1], project))
      return;
    std::vector<SbVec3f> piece;
    for (const LinePointHQ &p : visible.points()) {
      if (p.vertex >= 0) {
        piece.push_back(p.position);
      } else if (!piece.empty()) {
        self->kept.push_back(piece);
        piece.clear();
      }
    }
  }
};

// Rays from points to the eye against every triangle, binned by direction
// as seen from the eye so that each ray meets only the triangles around it.
// Only hits beyond the near plane count: what lies before it is not drawn.
class EyeRays {
public:
  EyeRays(const std::vector<SbVec3f> &triangles, const SbVec3f &eye, const SbVec3f &forward,
          float nearDistance, float share)
      : triangles_(triangles), eye_(eye), near_(nearDistance), share_(share)
  {
    forward_ = forward;
    forward_.normalize();
    right_ = forward_.cross(SbVec3f(0, 0, 1));
    if (right_.length() < 1e-3f)
      right_ = forward_.cross(SbVec3f(0, 1, 0));
    right_.normalize();
    up_ = right_.cross(forward_);
    cells_.resize(kCells * kCells);
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
      float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
      for (size_t c = 0; c < 3; ++c) {
        float u, v;
        if (!direction(triangles_[t + c], u, v)) { // reaches behind the eye: in every cell
          u0 = v0 = -2;
          u1 = v1 = 2;
          break;
        }
        u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
      }
      for (int i = cell(u0); i <= cell(u1); ++i)
        for (int j = cell(v0); j <= cell(v1); ++j)
          cells_[size_t(j) * kCells + i].push_back(t);
    }
  }

  // Nothing of the model lies between the point and the eye (beyond the
  // tolerance, a share of the point's distance from the eye, and beyond the
  // near plane). On a closed part a point on surface turned away has the
  // part itself in front of it; a sheet is seen from either side.
  bool seen(const SbVec3f &p) const
  {
    float u, v;
    direction(p, u, v);
    const SbVec3f d = eye_ - p;
    for (size_t t : cells_[size_t(cell(v)) * kCells + cell(u)]) {
      // Moeller-Trumbore along p + s d, 0 < s < 1.
      const SbVec3f &a = triangles_[t], &b = triangles_[t + 1], &c = triangles_[t + 2];
      const SbVec3f e1 = b - a, e2 = c - a;
      const SbVec3f q = d.cross(e2);
      const float det = e1.dot(q);
      if (std::fabs(det) < 1e-12f)
        continue;
      const SbVec3f s = p - a;
      const float bu = s.dot(q) / det;
      if (bu < 0 || bu > 1)
        continue;
      const SbVec3f r = s.cross(e1);
      const float bv = d.dot(r) / det;
      if (bv < 0 || bu + bv > 1)
        continue;
      const float at = e2.dot(r) / det;
      const float depth = (p - eye_).dot(forward_) * (1 - at);
      if (at > share_ && at < 1 && depth >= near_)
        return false;
    }
    return true;
  }

private:
  static constexpr int kCells = 128;
  // False for a point at or behind the eye, which has no direction on screen.
  bool direction(const SbVec3f &p, float &u, float &v) const
  {
    const SbVec3f d = p - eye_;
    const float f = std::max(d.dot(forward_), 1e-6f);
    u = d.dot(right_) / f;
    v = d.dot(up_) / f;
    return d.dot(forward_) > 1e-6f;
  }
  // Directions within +-1.5 (a view of about 112 degrees) over the cells.
  static int cell(float w)
  {
    return std::clamp(int((std::clamp(w, -2.0f, 2.0f) + 1.5f) / 3.0f * kCells), 0, kCells - 1);
  }

  std::vector<SbVec3f> triangles_;
  SbVec3f eye_, forward_, right_, up_;
  float near_, share_;
  std::vector<std::vector<size_t>> cells_;
};

// Length of the polylines (object space) on seen and on hidden surface,
// sampled at the middle of pieces at most `step` long; only samples within
// `within` count, unless it is empty.
void measure(const std::vector<std::vector<SbVec3f>> &lines, const EyeRays &rays, const SbBox3f &within,
             double &seen, double &hidden, float step = 0.01f)
{
  seen = hidden = 0;
  for (const auto &line : lines)
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const float len = (line[i + 1] - line[i]).length();
      const int n = std::max(1, int(std::ceil(len / step)));
      for (int k = 0; k < n; ++k) {
        const float t = (k + 0.5f) / n;
        const SbVec3f p = line[i] * (1 - t) + line[i + 1] * t;
        if (within.isEmpty() || within.intersect(p))
          (rays.seen(p) ? seen : hidden) += len / n;
      }
    }
}

std::string sampleScene()
{
  std::ifstream in(LUMIVAR_SOURCE_DIR "/examples/Varlo/models/hqlines.iv");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ModelCase {
  const char *name;
  lvmodels::Model model;
  double hiddenAtLeast;   // share of the line set on hidden surface
  double keptHiddenAtMost; // share of the kept length on hidden surface
  SbBox3f measured = SbBox3f(); // where the lines are measured; empty: everywhere
  float separation = 0.02f;     // of the streamlines, a share of the model's diagonal
  int centresAtLeast = 100;     // of the writer's arcs and dots in the window
};

// One small triangle at x, far from the rest of a model.
lvmodels::Part farTriangle(float x)
{
  lvmodels::Part part;
  part.points = {{x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1}};
  part.coordIndex = {0, 1, 2, -1};
  return part;
}

std::vector<ModelCase> models()
{
  lvmodels::Model torus;
  for (const lvmodels::Model &m : lvmodels::sampleModels())
    if (m.name == "torus")
      torus = m;
  // A sphere between the eye and the near side of the torus.
  lvmodels::Model covered{"covered", {torus.parts[0], lvmodels::sphere(0.35f, 32, 16, {0.3f, -1.5f, 1.2f})}};

  // A 40 x 40 sheet tilted to face the eye, and the same sheet wound the
  // other way, its back to the eye: the eye sees all of both.
  hqtest::Surface facing = hqtest::grid(40, 40, [](double u, double v) {
    return SbVec3f(float(2 * u - 1), float(1.6 * v - 0.8), float(1.2 * v - 0.6));
  });
  hqtest::Surface away = facing;
  for (std::vector<int> &face : away.faces)
    std::swap(face[1], face[2]);

  // A closed 192-triangle cube listed triangle by triangle, all wound
  // outward, and with only its first triangle wound the other way, which
  // turns the whole part inward.
  hqtest::Surface cube = hqtest::trianglesOf(lvmodels::box({-0.75f, -0.75f, -0.75f}, {1.5f, 1.5f, 1.5f}, 4));
  hqtest::Surface cubeFirstFlipped = cube;
  std::swap(cubeFirstFlipped.faces[0][1], cubeFirstFlipped.faces[0][2]);

  // A wall facing the eye between it and a sphere, reaching up past the
  // eye's height and behind it (the camera looks down at 37 degrees from
  // z = 3.4): the triangles in front of the sphere reach behind the eye.
  const hqtest::Surface wall = hqtest::grid(8, 2, [](double u, double v) {
    return SbVec3f(float(8 * u - 4), -1.2f, float(10 * v - 4));
  });
  lvmodels::Model walled{"walled", {hqtest::partOf(wall), lvmodels::sphere(0.5f, 32, 16)}};
  // The same with one more triangle far away, which makes the model's box
  // thousands of times the size of the gap between the wall and the sphere;
  // the streamlines keep their spacing on the wall and the sphere.
  const float spread = std::sqrt(8.0f * 8.0f + 10.0f * 10.0f);
  lvmodels::Model walledFar4 = walled, walledFar6 = walled;
  walledFar4.parts.push_back(farTriangle(-1e4f));
  walledFar6.parts.push_back(farTriangle(-1e6f));

  // The torus lying on a square ground plane 1000 times its size, whose
  // lines are measured; the plane comes first, so the streamlines start on
  // the torus.
  const float low = -0.35f;
  lvmodels::Model grounded{"grounded", {hqtest::groundPlane(1350, low), torus.parts[0]}};
  const SbBox3f aroundTorus(-1.4f, -1.4f, low + 1e-3f, 1.4f, 1.4f, 0.4f);

  return {{"torus", torus, 0.2, 0.02},
          {"sphere before a torus", covered, 0.2, 0.02},
          {"tilted sheet facing the eye", {"facing", {hqtest::partOf(facing)}}, 0, 0.02},
          {"tilted sheet with its back to the eye", {"away", {hqtest::partOf(away)}}, 0, 0.02},
          {"cube wound outward", {"cube", {hqtest::partOf(cube)}}, 0.2, 0.02},
          {"cube with its first triangle wound inward", {"inward", {hqtest::partOf(cubeFirstFlipped)}}, 0.2, 0.02},
          {"sphere", {"sphere", {lvmodels::sphere(0.9f, 48, 24)}}, 0.2, 0.001},
          {"sphere behind a wall that reaches behind the eye", walled, 0.01, 0},
          {"the same with a triangle at x = -1e4", walledFar4, 0.01, 0, SbBox3f(), 0.02f * spread / 1e4f},
          {"the same with a triangle at x = -1e6", walledFar6, 0.01, 0, SbBox3f(), 0.02f * spread / 1e6f},
          {"torus on a ground plane 1000 times its size", grounded, 0.2, 0.02, aroundTorus, 0.02f, 20}};
}

} // namespace

TEST(HqVisibleScene, WritesTheLinesOnSeenSurfaceOnly)
{
  initHqTests();
  lvtest::GLContext gl(kWidth, kHeight);
  if (!gl.valid())
    GTEST_SKIP() << "no GL context";

  for (const ModelCase &c : models()) {
    SCOPED_TRACE(c.name);
    const std::string text = lvmodels::sceneWithModel(sampleScene(), c.model);
    SoInput in;
    in.setBuffer(text.data(), text.size());
    SoSeparator *root = SoDB::readAll(&in);
    ASSERT_NE(root, nullptr);
    root->ref();
    auto *streamlines = static_cast<SoStreamlinerHQ *>(SoNode::getByName("HQStreamlines"));
    ASSERT_NE(streamlines, nullptr);
    streamlines->seperationDist = c.separation;
    streamlines->probeDist = 1.2f * c.separation;

    // The capture and a recording writer where the writers stand.
    Capture capture;
    SoCallback *grab = new SoCallback;
    grab->setCallback(Capture::grab, &capture);
    RecordingOutputHQ *writer = new RecordingOutputHQ;
    writer->write("");
    const int at = root->findChild(SoNode::getByName("HQPdf"));
    ASSERT_GE(at, 0);
    root->insertChild(writer, at);
    root->insertChild(grab, at);

    testing::internal::CaptureStdout();
    SoDB::getSensorManager()->processDelayQueue(FALSE);
    gl.render(root, SbViewportRegion(kWidth, kHeight));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(capture.done);
    ASSERT_FALSE(writer->isWritePending());

    auto *camera = static_cast<SoPerspectiveCamera *>(SoNode::getByName("HQCamera"));
    ASSERT_NE(camera, nullptr);
    SbVec3f forward;
    camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), forward);
    const EyeRays rays(capture.triangles, camera->position.getValue(), forward,
                       camera->nearDistance.getValue(), 1e-3f);

    double allSeen, allHidden, keptSeen, keptHidden;
    measure(capture.lines, rays, c.measured, allSeen, allHidden);
    measure(capture.kept, rays, c.measured, keptSeen, keptHidden);
    std::printf("HQ lines on %s: %.0f%% of the line set on hidden surface; %.2f%% of the kept "
                "length hidden, %.1f%% of the seen length kept\n",
                c.name, 100 * allHidden / std::max(allSeen + allHidden, 1e-9),
                100 * keptHidden / std::max(keptSeen + keptHidden, 1e-9),
                100 * keptSeen / std::max(allSeen, 1e-9));
    EXPECT_GE(allHidden, c.hiddenAtLeast * (allSeen + allHidden));
    EXPECT_LE(keptHidden, c.keptHiddenAtMost * (keptSeen + keptHidden));
    EXPECT_GE(keptSeen, 0.93 * allSeen);

    // The writer's outlines and dots lie on the kept lines: every arc
    // centre and dot centre in the window within a pixel of them.
    std::vector<bool> near(size_t(kWidth) * kHeight);
    const SbMatrix transform = [&] {
      SbViewVolume v = camera->getViewVolume(float(kWidth) / kHeight);
      SbMatrix affine, projection;
      v.getMatrices(affine, projection);
      return affine * projection;
    }();
    // The window pixel of a point; false behind the eye or far outside.
    auto pixelOf = [&](const SbVec3f &p, int &x, int &y) {
      SbVec4f h;
      transform.multVecMatrix(SbVec4f(p[0], p[1], p[2], 1), h);
      const float fx = h[0] / h[3] * kWidth / 2 + kWidth / 2, fy = h[1] / h[3] * kHeight / 2 + kHeight / 2;
      if (!(h[3] > 0 && std::fabs(fx) < 1e6f && std::fabs(fy) < 1e6f))
        return false;
      x = int(std::floor(fx));
      y = int(std::floor(fy));
      return true;
    };
    for (const auto &piece : capture.kept)
      for (size_t i = 0; i < piece.size(); ++i) {
        const SbVec3f b = i + 1 < piece.size() ? piece[i + 1] : piece[i];
        for (int k = 0; k <= 20; ++k) {
          int x, y;
          if (!pixelOf(piece[i] * (1 - k / 20.0f) + b * (k / 20.0f), x, y))
            continue;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (x + dx >= 0 && y + dy >= 0 && x + dx < kWidth && y + dy < kHeight)
                near[size_t(y + dy) * kWidth + x + dx] = true;
        }
      }
    // Centres in the window; the lines on the wall run far out of it.
    int centres = 0, off = 0;
    auto check = [&](const SbVec2f &c) {
      const float fx = std::floor(c[0] + kWidth / 2), fy = std::floor(c[1] + kHeight / 2);
      if (!(fx >= 0 && fy >= 0 && fx < kWidth && fy < kHeight))
        return;
      ++centres;
      off += !near[size_t(fy) * kWidth + size_t(fx)];
    };
    for (const RecordingOutputHQ::Outline &o : writer->outlines)
      for (const SbVec2f &c : o.arcCentres)
        check(c);
    for (const SbVec2f &c : writer->dots)
      check(c);
    EXPECT_GT(centres, c.centresAtLeast);
    EXPECT_EQ(off, 0) << "of " << centres;
    root->unref();
  }
}
