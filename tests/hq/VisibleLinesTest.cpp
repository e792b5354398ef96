// What the eye sees of a model, and the pieces of HQ lines that lie there:
// two quads, a nearer one covering a strip of a farther one, and a sheet
// wound the other way beside them; a cube wound inward and a wall that
// reaches behind the eye; under an orthographic and a perspective view. By
// default the tolerance follows the point's depth, at any scale and beside
// parts far away.

#include "HqTestMeshes.h"
#include "OutlineRecorder.h"

#include <Lumivar/hq/SurfaceVisibilityHQ.h>
#include <Lumivar/hq/VisibleLinesHQ.h>

#include <support/MeshFixtures.h>

#include <Inventor/SbViewVolume.h>

#include <gtest/gtest.h>

#include <string>

using namespace hqtest;

namespace {

constexpr int kSize = 200;

// Triangles over corners, three indices each.
struct Model {
  std::vector<SbVec3f> corners;
  std::vector<int> triangles;
};

// Far quad z = 0 over x -0.8 .. 0.4 facing +z; beside it, sharing its edge,
// a quad over x 0.4 .. 0.8 wound the other way (its back to the eye); the
// near quad z = 0.5 over x -0.2 .. 0.2 facing +z. All span y -0.8 .. 0.8.
struct Quads : Model {

  void quad(float x0, float x1, float z, bool facing)
  {
    const int b = int(corners.size());
    corners.insert(corners.end(), {SbVec3f(x0, -0.8f, z), SbVec3f(x1, -0.8f, z),
                                   SbVec3f(x1, 0.8f, z), SbVec3f(x0, 0.8f, z)});
    if (facing)
      triangles.insert(triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    else
      triangles.insert(triangles.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
  }
  Quads()
  {
    quad(-0.8f, 0.4f, 0, true);
    quad(0.4f, 0.8f, 0, false);
    quad(-0.2f, 0.2f, 0.5f, true);
  }
};

// The cube [-0.5, 0.5]^3 with every triangle wound clockwise seen from
// outside, as a model whose parts are oriented inward has it.
Model inwardCube()
{
  Model m;
  for (int i = 0; i < 8; ++i)
    m.corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
  const int outward[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5},
                             {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
  for (const auto &q : outward)
    m.triangles.insert(m.triangles.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
  return m;
}

// One triangle in the plane z = 1 + 2 (x + y) from below the far quad's
// level to z = 5, behind the eye (z = 3) and the near plane (z = 2).
Model wallBehindTheEye()
{
  return {{SbVec3f(1, 1, 5), SbVec3f(-1.5f, 1, 0), SbVec3f(-0.5f, -1, -2)}, {0, 1, 2}};
}

// Object space to clip space through the view volume.
SbMatrix transformOf(const SbViewVolume &v)
{
  SbMatrix affine, projection;
  v.getMatrices(affine, projection);
  return affine * projection;
}

// Looking down -z from z = 3, near plane z = 2, far plane z = -2: one unit
// is 100 pixels at z = 0 in both views.

SbMatrix orthographicView()
{
  SbViewVolume v;
  v.ortho(-1, 1, -1, 1, 1, 5);
  v.translateCamera(SbVec3f(0, 0, 3));
  return transformOf(v);
}

SbMatrix perspectiveView()
{
  SbViewVolume v;
  v.perspective(2 * std::atan(1.0f / 3), 1, 1, 5);
  v.translateCamera(SbVec3f(0, 0, 3));
  return transformOf(v);
}

struct View {
  const char *name;
  SbMatrix transform;
};

std::vector<View> views()
{
  return {{"orthographic", orthographicView()}, {"perspective", perspectiveView()}};
}

VisibleLinesHQ::Projector projector(const SbMatrix &transform)
{
  return [transform](const SbVec3f &p, SbVec2f &screen) {
    SbVec4f h;
    transform.multVecMatrix(SbVec4f(p[0], p[1], p[2], 1), h);
    if (!(h[3] > 0))
      return false;
    screen.setValue(h[0] / h[3] * kSize / 2, h[1] / h[3] * kSize / 2);
    return true;
  };
}

// Polylines (object space) as gathered line points; positions are the
// object-space points, as the outputs hand them over.
std::vector<LinePointHQ> gathered(const std::vector<std::vector<SbVec3f>> &lines,
                                  const VisibleLinesHQ::Projector &project)
{
  std::vector<LinePointHQ> points;
  int k = 0;
  for (const auto &line : lines) {
    for (const SbVec3f &p : line) {
      LinePointHQ lp;
      lp.vertex = k++;
      lp.position = p;
      project(p, lp.screen);
      points.push_back(lp);
    }
    points.push_back(LinePointHQ());
  }
  return points;
}

} // namespace

TEST(SurfaceVisibility, SeenWhereNothingNearerCoversWhateverTheWinding)
{
  const Quads quads;
  const Model cube = inwardCube(), wall = wallBehindTheEye();
  const float beyondBorder = std::nextafter(0.8f, 1.0f);
  const struct Case {
    const char *what;
    const Model &model;
    SbVec3f point;
    bool seen;
  } cases[] = {
      {"far quad in the open", quads, {-0.5f, 0.3f, 0}, true},
      {"far quad behind the near quad", quads, {0, 0, 0}, false},
      {"far quad behind the near quad's corner", quads, {0.1f, -0.7f, 0}, false},
      {"near quad", quads, {0.1f, 0.2f, 0.5f}, true},
      {"sheet seen from its back", quads, {0.6f, 0, 0}, true},
      {"on the border edge of the sheet seen from its back", quads, {0.8f, 0.3f, 0}, true},
      {"a rounding error beyond that edge", quads, {beyondBorder, 0.3f, 0}, true},
      {"off the model", quads, {0.9f, 0.9f, 0}, true},
      {"below the far quad by less than the tolerance", quads, {-0.5f, 0, -0.004f}, true},
      {"below the far quad by more than the tolerance", quads, {-0.5f, 0, -0.05f}, false},
      {"in front of the near quad", quads, {0, 0, 0.8f}, true},
      {"front of a cube wound inward", cube, {0.1f, 0.2f, 0.5f}, true},
      {"back of a cube wound inward", cube, {0.1f, 0.2f, -0.5f}, false},
      {"behind a wall that reaches behind the eye", wall, {-0.5f, 0.5f, 0}, false},
      {"on that wall", wall, {-0.5f, 0, 0}, true},
      {"behind that wall only before the near plane", wall, {0.9f, 0.9f, 0}, true},
  };
  for (const View &view : views()) {
    for (const Case &c : cases) {
      SurfaceVisibilityHQ seen;
      seen.build(c.model.corners, c.model.triangles, view.transform, kSize, kSize, 0.01f);
      EXPECT_EQ(seen.visible(c.point), c.seen) << view.name << ": " << c.what;
    }
    SurfaceVisibilityHQ seen;
    seen.build(quads.corners, quads.triangles, view.transform, kSize, kSize, 0.01f);
    EXPECT_EQ(seen.numTriangles(), 6);
  }

  // Without triangles nothing is hidden.
  SurfaceVisibilityHQ none;
  none.build({}, {}, orthographicView(), kSize, kSize);
  EXPECT_TRUE(none.visible(SbVec3f(0, 0, -1)));
  // Bad corner indices are left out, not read.
  SurfaceVisibilityHQ bad;
  bad.build(quads.corners, {0, 1, 99, -1, 0, 1}, orthographicView(), kSize, kSize);
  EXPECT_EQ(bad.numTriangles(), 0);
}

TEST(SurfaceVisibility, ByDefaultComparesAtTheScaleOfThePointsDepth)
{
  // The quads with and without one more triangle far away, and the sample
  // torus on a ground plane 1000 times its size seen through the sample
  // scene's camera; each also scaled by 1e-3 and by 1e4 with its view. The
  // default tolerance is a quarter pixel at the point's depth: parts far
  // away change nothing, and neither does the scale.
  const Quads quads;
  Model far = quads;
  far.corners.insert(far.corners.end(),
                     {SbVec3f(-1e4f, 0, 0), SbVec3f(-1e4f + 1, 0, 0), SbVec3f(-1e4f, 1, 0)});
  far.triangles.insert(far.triangles.end(), {12, 13, 14});

  const float low = -0.35f;
  Model grounded;
  for (const lvmodels::Part &part : {lvmodels::torus(1.0f, 0.35f, 64, 32), groundPlane(1350, low)}) {
    const hqtest::Surface surface = hqtest::trianglesOf(part);
    const int b = int(grounded.corners.size());
    grounded.corners.insert(grounded.corners.end(), surface.points.begin(), surface.points.end());
    for (const std::vector<int> &face : surface.faces)
      for (int corner : face)
        grounded.triangles.push_back(b + corner);
  }
  const SbMatrix sampleView = [] {
    SbViewVolume v;
    v.perspective(0.785398f, 4.0f / 3, 1, 10);
    v.rotateCamera(SbRotation(SbVec3f(1, 0, 0), 0.65f));
    v.translateCamera(SbVec3f(0, -2.6f, 3.4f));
    return transformOf(v);
  }();

  struct Case {
    const char *what;
    SbVec3f point;
    bool seen;
  };
  // One unit is 100 pixels at z = 0 in both views: a pixel is 0.01.
  const std::vector<Case> onQuads = {
      {"on the far quad", {-0.5f, 0.3f, 0}, true},
      {"below the far quad by a tenth of a pixel", {-0.5f, 0.3f, -0.001f}, true},
      {"below the far quad by a pixel", {-0.5f, 0.3f, -0.01f}, false},
      {"far quad behind the near quad", {0, 0, 0}, false},
      {"on the near quad", {0.1f, 0.2f, 0.5f}, true},
  };
  // A pixel is about 0.012 at the torus.
  const std::vector<Case> onTorus = {
      {"torus, top of the near side", {0, -1, 0.35f}, true},
      {"torus, outside of the near side", {0, -1.35f, 0}, true},
      {"torus, inside of the far side", {0, 0.65f, 0}, true},
      {"torus, a pixel below the top of the near side", {0, -1, 0.34f}, false},
      {"torus, outside of the far side", {0, 1.35f, 0}, false},
      {"torus, bottom of the far side", {0, 1, -0.35f}, false},
      {"ground in the torus's hole", {0, 0, low}, true},
      {"ground before the torus", {0, -1.8f, low}, true},
      {"ground behind the far side", {0, 1.45f, low}, false},
  };
  const struct Scene {
    const char *name;
    const Model &model;
    SbMatrix view;
    int width, height;
    const std::vector<Case> &cases;
  } scenes[] = {{"quads, orthographic", quads, orthographicView(), kSize, kSize, onQuads},
                {"quads, perspective", quads, perspectiveView(), kSize, kSize, onQuads},
                {"quads and a far triangle, orthographic", far, orthographicView(), kSize, kSize, onQuads},
                {"quads and a far triangle, perspective", far, perspectiveView(), kSize, kSize, onQuads},
                {"torus on a ground plane", grounded, sampleView, 400, 300, onTorus}};
  for (const Scene &scene : scenes)
    for (const float scale : {1e-3f, 1.0f, 1e4f}) {
      std::vector<SbVec3f> corners = scene.model.corners;
      for (SbVec3f &c : corners)
        c *= scale;
      SbMatrix shrink;
      shrink.setScale(1 / scale);
      SurfaceVisibilityHQ seen;
      seen.build(corners, scene.model.triangles, shrink * scene.view, scene.width, scene.height);
      for (const Case &c : scene.cases)
        EXPECT_EQ(seen.visible(c.point * scale), c.seen)
            << scene.name << ", scale " << scale << ": " << c.what;
    }
}

TEST(VisibleLines, KeepsThePiecesOnSeenSurfaceWithValuesAtTheirNewEnds)
{
  const Quads model;
  // Orthographic: one unit is 100 pixels, the near quad hides the far one
  // over x -0.2 .. 0.2; the sheet beyond x = 0.4 shows its back.
  const SbMatrix transform = orthographicView();
  const auto project = projector(transform);
  SurfaceVisibilityHQ seen;
  seen.build(model.corners, model.triangles, transform, kSize, kSize, 0.01f);

  struct Span {
    float x0, x1; // object x of the ends
    float t0, t1; // thickness at the ends
  };
  const struct Case {
    const char *what;
    std::vector<std::vector<SbVec3f>> lines;
    std::vector<float> thickness;
    std::vector<Span> pieces;
  } cases[] = {
      {"passes behind the near quad",
       {{{-0.6f, 0, 0}, {0.3f, 0, 0}}},
       {1.0f, 0.1f},
       {{-0.6f, -0.2f, 1.0f, 0.6f}, {0.2f, 0.3f, 0.2f, 0.1f}}},
      {"its middle vertex hidden",
       {{{-0.6f, 0, 0}, {0, 0.1f, 0}, {0.3f, 0.1f, 0}}},
       {1.0f, 0.5f, 0.2f},
       {{-0.6f, -0.2f, 1.0f, 2.0f / 3}, {0.2f, 0.3f, 0.3f, 0.2f}}},
      {"on the near quad", {{{-0.15f, 0, 0.5f}, {0.15f, 0, 0.5f}}}, {0.5f, 0.5f}, {{-0.15f, 0.15f, 0.5f, 0.5f}}},
      {"onto the sheet seen from its back", {{{0.25f, 0.5f, 0}, {0.7f, 0.5f, 0}}}, {1, 1}, {{0.25f, 0.7f, 1, 1}}},
      {"wholly behind, and a hidden single vertex",
       {{{-0.1f, 0, 0}, {0.1f, 0.2f, 0}}, {{0, -0.5f, 0}}},
       {1, 1, 1},
       {}},
      {"a seen single vertex", {{{-0.5f, -0.5f, 0}}}, {0.7f}, {{-0.5f, -0.5f, 0.7f, 0.7f}}},
  };
  for (const Case &c : cases) {
    const std::vector<LinePointHQ> points = gathered(c.lines, project);
    LineValuesHQ values;
    values.thickness = c.thickness.data();
    values.numThickness = int(c.thickness.size());
    VisibleLinesHQ visible;
    visible.keep(points, values, seen, project);

    // Split into pieces: first and last vertex of each.
    const std::vector<LinePointHQ> &kept = visible.points();
    ASSERT_FALSE(kept.empty()) << c.what;
    EXPECT_LT(kept.back().vertex, 0) << c.what;
    std::vector<std::pair<int, int>> found;
    int first = -1, count = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
      if (kept[i].vertex < 0) {
        if (first >= 0)
          found.emplace_back(first, int(i) - 1);
        first = -1;
        continue;
      }
      EXPECT_EQ(kept[i].vertex, count++) << c.what << ": vertices are renumbered";
      if (first < 0)
        first = int(i);
    }
    EXPECT_EQ(visible.values().numThickness, count) << c.what;
    EXPECT_EQ(visible.values().numDensity, 0) << c.what << ": no list stays no list";
    ASSERT_EQ(found.size(), c.pieces.size()) << c.what;
    for (size_t i = 0; i < found.size(); ++i) {
      const LinePointHQ &a = kept[size_t(found[i].first)], &b = kept[size_t(found[i].second)];
      // Ends within a quarter pixel (0.0025 units), on the seen side.
      EXPECT_NEAR(a.position[0], c.pieces[i].x0, 0.0026f) << c.what << " piece " << i;
      EXPECT_NEAR(b.position[0], c.pieces[i].x1, 0.0026f) << c.what << " piece " << i;
      EXPECT_TRUE(seen.visible(a.position) && seen.visible(b.position)) << c.what;
      EXPECT_NEAR(visible.values().thickness[a.vertex], c.pieces[i].t0, 0.01f) << c.what;
      EXPECT_NEAR(visible.values().thickness[b.vertex], c.pieces[i].t1, 0.01f) << c.what;
      SbVec2f screen;
      project(b.position, screen);
      EXPECT_NEAR((b.screen - screen).length(), 0, 1e-3f) << c.what << ": screen follows position";
    }

    // Each piece is an outline of its own with round caps at both ends, as
    // any line end; a single vertex is a dot.
    std::vector<LinePointHQ> pixels = kept;
    for (LinePointHQ &p : pixels)
      p.position.setValue(p.screen[0], p.screen[1], 0);
    RecordingOutline out;
    run(out, pixels, visible.values(), defaultParams());
    size_t lines = 0, dots = 0;
    for (const auto &piece : found)
      (piece.first == piece.second ? dots : lines) += 1;
    ASSERT_EQ(out.outlines.size(), lines) << c.what;
    EXPECT_EQ(out.dots.size(), dots) << c.what;
    for (size_t i = 0; i < out.outlines.size(); ++i) {
      ASSERT_FALSE(out.outlines[i].empty());
      EXPECT_TRUE(out.outlines[i].front().arc) << c.what << ": start cap";
      int arcs = 0;
      for (const hqtest::Piece &p : out.outlines[i])
        arcs += p.arc;
      EXPECT_GE(arcs, 2) << c.what << ": caps at both ends";
    }
  }
}

TEST(VisibleLines, HugeAndUndefinedPointsEndTheSearch)
{
  // Screen positions far apart enough that their distance overflows, and
  // points that are not numbers: the pieces are found or left out, the
  // search ends.
  const Quads model;
  const SbMatrix transform = orthographicView();
  SurfaceVisibilityHQ seen;
  seen.build(model.corners, model.triangles, transform, kSize, kSize);
  const auto project = projector(transform);
  std::vector<LinePointHQ> points(5);
  points[0].vertex = 0;
  points[0].position.setValue(-0.5f, 0, 0);
  points[0].screen.setValue(-3e38f, 0);
  points[1].vertex = 1;
  points[1].position.setValue(0, 0, 0);
  points[1].screen.setValue(3e38f, 0);
  points[2].vertex = 2;
  points[2].position.setValue(NAN, 0, 0);
  points[2].screen.setValue(NAN, NAN);
  points[3].vertex = 3;
  points[3].position.setValue(0.1f, 0, 0.5f);
  points[3].screen.setValue(10, 0);
  VisibleLinesHQ visible;
  visible.keep(points, LineValuesHQ(), seen, project);
  ASSERT_FALSE(visible.points().empty());
  EXPECT_LT(visible.points().back().vertex, 0);
  EXPECT_GE(visible.points().size(), 2u);
}
