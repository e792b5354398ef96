// "Wireframe" with "Line Styles" on, in the program this test is linked
// for: the mesh lines of the torus come through the textured pipeline,
// whatever edge kinds are chosen, thin enough that its triangles stay
// apart; the silhouettes are still drawn as the preset styles them; and
// every visible mesh line reaches the screen.

#include "VarloTestSupport.h"

#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoShape.h>

#include <QCheckBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace varlotest;

namespace {

// Pixels of a frame, one flag each.
using Mask = std::vector<bool>;

Mask inkOf(const Frame &f, int threshold = 200)
{
  Mask mask(size_t(f.width) * f.height);
  for (size_t i = 0; i < mask.size(); ++i) {
    const unsigned char *p = &f.rgb[i * 3];
    mask[i] = p[0] < threshold || p[1] < threshold || p[2] < threshold;
  }
  return mask;
}

int countOf(const Mask &mask)
{
  int n = 0;
  for (bool b : mask)
    n += b;
  return n;
}

// Pixels set in both masks; in `a` and not in `b`.
Mask both(const Mask &a, const Mask &b)
{
  Mask m(a.size());
  for (size_t i = 0; i < a.size(); ++i)
    m[i] = a[i] && b[i];
  return m;
}

Mask without(const Mask &a, const Mask &b)
{
  Mask m(a.size());
  for (size_t i = 0; i < a.size(); ++i)
    m[i] = a[i] && !b[i];
  return m;
}

// The view in a visualization mode with "Line Styles" and the silhouettes
// on or off; border and sharp edges stay off, as at start.
Frame show(const char *visualization, bool silhouettes, bool lineStyles = true)
{
  checkBox("Line Style and Texture Settings", "Line Styles")->setChecked(lineStyles);
  checkBox("Visualization", "Silhouette Edges")->setChecked(silhouettes);
  chooseVisualization(visualization);
  settle(100);
  return renderFrame();
}

// The triangles of the model in world coordinates.
struct Triangle {
  SbVec3f a, b, c;
};

std::vector<Triangle> modelTriangles()
{
  std::vector<Triangle> triangles;
  SoCallbackAction action;
  action.addTriangleCallback(
      SoShape::getClassTypeId(),
      [](void *data, SoCallbackAction *act, const SoPrimitiveVertex *v1,
         const SoPrimitiveVertex *v2, const SoPrimitiveVertex *v3) {
        const SbMatrix &m = act->getModelMatrix();
        Triangle t;
        m.multVecMatrix(v1->getPoint(), t.a);
        m.multVecMatrix(v2->getPoint(), t.b);
        m.multVecMatrix(v3->getPoint(), t.c);
        static_cast<std::vector<Triangle> *>(data)->push_back(t);
      },
      &triangles);
  action.apply(inspect().generateWingedEdgeNode());
  return triangles;
}

// Whether the ray p + s d, s > `from`, meets the triangle.
bool meets(const SbVec3f &p, const SbVec3f &d, const Triangle &t, float from)
{
  const SbVec3f e1 = t.b - t.a, e2 = t.c - t.a;
  const SbVec3f h = d.cross(e2);
  const float det = e1.dot(h);
  if (std::fabs(det) < 1e-12f)
    return false;
  const SbVec3f s = p - t.a;
  const float u = s.dot(h) / det;
  if (u < 0.0f || u > 1.0f)
    return false;
  const SbVec3f q = s.cross(e1);
  const float v = d.dot(q) / det;
  if (v < 0.0f || u + v > 1.0f)
    return false;
  return e2.dot(q) / det > from;
}

// The window positions (pixels, origin lower left) of points every two
// pixels along the model's edges that no triangle hides from the
// orthographic camera of the frame: a ray cast towards the eye.
std::vector<SbVec2f> visibleEdgePoints(const Frame &f)
{
  const std::vector<Triangle> triangles = modelTriangles();
  const SbViewVolume volume =
      inspect().viewer()->getCamera()->getViewVolume(float(f.width) / float(f.height));
  const SbVec3f towardsEye = -volume.getProjectionDirection();
  auto window = [&](const SbVec3f &p) {
    SbVec3f s;
    volume.projectToScreen(p, s);
    return SbVec2f(s[0] * float(f.width), s[1] * float(f.height));
  };
  // Triangles by the 16 x 16 pixel cells their window boxes touch: in a
  // parallel view a sight line meets only triangles over its own cell.
  const int cell = 16, columns = f.width / cell + 1, rows = f.height / cell + 1;
  std::vector<std::vector<int>> cells(size_t(columns * rows));
  auto cellIndex = [&](float x, float y) {
    const int i = std::clamp(int(x) / cell, 0, columns - 1);
    const int j = std::clamp(int(y) / cell, 0, rows - 1);
    return j * columns + i;
  };
  std::set<std::array<float, 6>> edges;
  for (size_t k = 0; k < triangles.size(); ++k) {
    const Triangle &t = triangles[k];
    const SbVec2f a = window(t.a), b = window(t.b), c = window(t.c);
    const int low = cellIndex(std::min({a[0], b[0], c[0]}), std::min({a[1], b[1], c[1]}));
    const int high = cellIndex(std::max({a[0], b[0], c[0]}), std::max({a[1], b[1], c[1]}));
    for (int j = low / columns; j <= high / columns; ++j)
      for (int i = low % columns; i <= high % columns; ++i)
        cells[size_t(j * columns + i)].push_back(int(k));
    const SbVec3f corners[3] = {t.a, t.b, t.c};
    for (int e = 0; e < 3; ++e) {
      SbVec3f p = corners[e], q = corners[(e + 1) % 3];
      if (std::lexicographical_compare(q.getValue(), q.getValue() + 3, p.getValue(),
                                       p.getValue() + 3))
        std::swap(p, q);
      edges.insert({p[0], p[1], p[2], q[0], q[1], q[2]});
    }
  }
  std::vector<SbVec2f> visible;
  for (const std::array<float, 6> &e : edges) {
    const SbVec3f p(e[0], e[1], e[2]), q(e[3], e[4], e[5]);
    const int n = std::max(2, int((window(q) - window(p)).length() / 2.0f));
    for (int i = 1; i < n; ++i) {
      const SbVec3f point = p + (float(i) / float(n)) * (q - p);
      const SbVec2f at = window(point);
      bool hidden = false;
      for (int k : cells[size_t(cellIndex(at[0], at[1]))])
        if ((hidden = meets(point, towardsEye, triangles[size_t(k)], 1e-4f)))
          break;
      if (!hidden)
        visible.push_back(at);
    }
  }
  return visible;
}

// Points of the list with no ink within `reach` pixels.
int uninked(const std::vector<SbVec2f> &points, const Mask &ink, const Frame &f, int reach)
{
  int missing = 0;
  for (const SbVec2f &p : points) {
    bool found = false;
    for (int dy = -reach; dy <= reach && !found; ++dy)
      for (int dx = -reach; dx <= reach && !found; ++dx) {
        const int x = int(p[0]) + dx, y = int(p[1]) + dy;
        found = x >= 0 && y >= 0 && x < f.width && y < f.height && ink[size_t(y * f.width + x)];
      }
    missing += !found;
  }
  return missing;
}

} // namespace

TEST(VarloBuildWireframe, MeshLinesStayApartAndSilhouettesStay)
{
  window();
  loadModel("models/torus.iv");
  ASSERT_TRUE(checkBox("Line Style and Texture Settings", "Line Styles")->isChecked());
  ASSERT_FALSE(checkBox("Visualization", "Border Edges")->isChecked());
  ASSERT_FALSE(checkBox("Visualization", "Sharp Edges")->isChecked());

  // The oracles: the shaded torus gives its footprint (anything off the
  // white background), the depth-only view its silhouettes alone.
  const Frame shaded = show("Flat Shading", false);
  ASSERT_GT(shaded.width, 0);
  const Mask footprint = inkOf(shaded, 250);
  const int area = countOf(footprint);
  ASSERT_GT(area, shaded.width * shaded.height / 10);
  const Mask silhouettes = inkOf(show("Z-Buffer", true));
  ASSERT_GT(countOf(silhouettes), 3000);

  // No edge kind chosen: the mesh lines alone.
  const Frame meshFrame = show("Wireframe", false);
  keepPicture(meshFrame, "wireframe-no-edge-kind");
  const Mask mesh = inkOf(meshFrame);
  const Mask drawing = inkOf(show("Wireframe", true));
  // With "Avoid Double Strokes" the silhouette edges, which are mesh edges
  // already in the strokes, are drawn once, as mesh lines; without it the
  // preset styles them.
  checkBox("Visualization", "Avoid Double Strokes")->setChecked(false);
  const Mask styled = inkOf(show("Wireframe", true));
  checkBox("Visualization", "Avoid Double Strokes")->setChecked(true);
  // "Line Styles" off: the display node draws the mesh itself.
  const Mask plain = inkOf(show("Wireframe", false, false));
  const Mask plainWithSilhouettes = inkOf(show("Wireframe", true, false));

  // A blob covers nearly all of the footprint, an empty view none of it.
  struct View {
    const char *name;
    const Mask &ink;
    double most;
  } views[] = {{"mesh lines, no edge kind", mesh, 0.60},
               {"with silhouettes", drawing, 0.60},
               {"styled silhouettes", styled, 0.60},
               {"no line styles, no edge kind", plain, 0.95}};
  for (const View &view : views) {
    const double covers = double(countOf(both(view.ink, footprint))) / area;
    EXPECT_GT(covers, 0.10) << view.name;
    EXPECT_LT(covers, view.most) << view.name;
  }
  // The mesh lines stay on the model, and are drawn as they are with the
  // silhouettes on, in either pipeline.
  EXPECT_LT(countOf(without(mesh, footprint)), area / 50);
  EXPECT_LT(countOf(without(mesh, drawing)), countOf(mesh) / 50);
  EXPECT_LT(countOf(without(plain, plainWithSilhouettes)), countOf(plain) / 50);

  // Where the silhouettes ink and the mesh lines do not, the silhouettes
  // are drawn over the wireframe; and the mesh lines leave most of them
  // to show.
  const Mask ownInk = without(silhouettes, mesh);
  EXPECT_GT(countOf(ownInk), countOf(silhouettes) / 3);
  EXPECT_GT(countOf(both(ownInk, styled)), countOf(ownInk) * 9 / 10);
  chooseVisualization("Flat Shading");
  settle(100);
}

// Every mesh line a ray cast finds visible is inked within 2 pixels, at
// the start view and tilted towards the camera, where the strokes come in
// another order; and the wireframe is neither empty nor a blob.
TEST(VarloBuildWireframe, VisibleMeshLinesAreInked)
{
  window();
  loadModel("models/torus.iv");
  struct Case {
    const char *name;
    float tilt;  // radians about the x axis; 0 keeps the start view
  } cases[] = {{"start view", 0.0f}, {"tilted 0.5", 0.5f}, {"tilted 1.0", 1.0f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.tilt != 0.0f) {
      inspect().viewer()->getCamera()->orientation = SbRotation(SbVec3f(1, 0, 0), c.tilt);
      inspect().viewer()->viewAll();
      settle(100);
    }
    // Where strips went missing depended on what the GL drew before them:
    // a few frames in a row give each view several chances.
    std::vector<Frame> frames = {show("Wireframe", false)};
    for (int again = 0; again < 3; ++again)
      frames.push_back(renderFrame());
    const Mask footprint = inkOf(show("Flat Shading", false), 250);
    const int area = countOf(footprint);
    ASSERT_GT(frames[0].width, 0);
    keepPicture(frames[0], std::string("wireframe-") + c.name);
    const std::vector<SbVec2f> visible = visibleEdgePoints(frames[0]);
    ASSERT_GT(visible.size(), 5000u);
    for (size_t k = 0; k < frames.size(); ++k) {
      const Mask ink = inkOf(frames[k]);
      EXPECT_EQ(uninked(visible, ink, frames[k], 2), 0) << "frame " << k << " of " << visible.size();
      const double covers = double(countOf(both(ink, footprint))) / area;
      // Tilted, more of the mesh lies behind: the builds that draw hidden
      // lines ink up to about 60% of the footprint there.
      EXPECT_GT(covers, 0.10) << "frame " << k;
      EXPECT_LT(covers, 0.75) << "frame " << k;
      EXPECT_LT(countOf(without(ink, footprint)), area / 50) << "frame " << k;
    }
  }
  chooseVisualization("Flat Shading");
  settle(100);
}

// Views in which the display node draws lines of its own ("Wireframe"
// and "Curvature Directions" without "Line Styles"), tilted: the silhouettes
// are judged against the faces as in "Flat Shading", so the silhouette
// pixels of "Flat Shading" show the visible style's colour here too, and
// that colour stays on them. The display node's lines are drawn in blue,
// which no preset gives a silhouette, so that they cannot stand in for one.
TEST(VarloBuildWireframe, SilhouettesKeepTheVisibleStyleOverTheDisplayNodesLines)
{
  window();
  loadModel("models/torus.iv");
  inspect().wingedEdge()->setLineColor(0.0f, 0.0f, 1.0f);
  struct Case {
    const char *visualization;
    float tilt; // radians about the x axis
  } cases[] = {
      {"Wireframe", 0.6f},
      {"Wireframe", 1.0f},
      {"Curvature Directions", 0.8f},
  };
  for (const Case &c : cases) {
    const std::string name = std::string(c.visualization) + ", tilted " + std::to_string(c.tilt);
    SCOPED_TRACE(name);
    inspect().viewer()->getCamera()->orientation = SbRotation(SbVec3f(1, 0, 0), c.tilt);
    inspect().viewer()->viewAll();
    settle(100);
    const Frame plain = show("Flat Shading", false, false);
    const Frame flat = show("Flat Shading", true, false);
    const Frame bare = show(c.visualization, false, false);
    const Frame lines = show(c.visualization, true, false);
    ASSERT_GT(lines.width, 0);
    keepPicture(flat, "display-lines-flat " + name);
    keepPicture(lines, "display-lines " + name);

    // The visible style's colour is the commonest where the silhouettes
    // change the shaded view.
    auto colourAt = [](const Frame &f, int x, int y) {
      const unsigned char *p = f.at(x, y);
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    std::map<std::array<int, 3>, int> seen;
    for (int y = 0; y < flat.height; ++y)
      for (int x = 0; x < flat.width; ++x)
        if (colourAt(flat, x, y) != colourAt(plain, x, y))
          ++seen[colourAt(flat, x, y)];
    ASSERT_FALSE(seen.empty());
    const std::array<int, 3> visible =
        std::max_element(seen.begin(), seen.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; })
            ->first;
    auto inVisibleColour = [&](const Frame &f, const Frame *changedFrom) {
      PixelSet set(f.width, f.height);
      for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
          const std::array<int, 3> p = colourAt(f, x, y);
          if (std::abs(p[0] - visible[0]) <= 8 && std::abs(p[1] - visible[1]) <= 8 &&
              std::abs(p[2] - visible[2]) <= 8 &&
              (!changedFrom || p != colourAt(*changedFrom, x, y)))
            set.set(x, y);
        }
      return set;
    };
    const PixelSet silhouettes = inVisibleColour(flat, &plain);
    // Two outlines, each a few pixels wide and hundreds of pixels long.
    ASSERT_GT(silhouettes.count(), 2000);

    EXPECT_GT(inVisibleColour(lines, nullptr).covers(silhouettes), 0.9);
    // What the silhouettes add in that colour (curvature marks may share
    // it) lies on them.
    const PixelSet added = inVisibleColour(lines, &bare);
    EXPECT_LT(added.count() - (added & silhouettes.grown(2)).count(), silhouettes.count() / 10);
    // The display node's lines are still there.
    EXPECT_GT(lines.countColour(0, 0, 255, 8), silhouettes.count());
  }
  chooseVisualization("Flat Shading");
  settle(100);
}

// "Curvature Directions" with "Line Styles": the marks the display node
// draws do not cut the textured silhouettes. The strokes blend with what
// lies under them (grey faces here, white and marks there), so their
// dark core is compared: the dark pixels that the silhouettes add to
// "Flat Shading", one pixel in from their border.
TEST(VarloBuildWireframe, CurvatureMarksLeaveTheStyledSilhouettesWhole)
{
  window();
  loadModel("models/torus.iv");
  auto dark = [](const Frame &f, int threshold) {
    PixelSet set(f.width, f.height);
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const unsigned char *p = f.at(x, y);
        if (p[0] < threshold && p[1] < threshold && p[2] < threshold)
          set.set(x, y);
      }
    return set;
  };
  for (float tilt : {0.6f, 1.0f}) {
    SCOPED_TRACE(tilt);
    inspect().viewer()->getCamera()->orientation = SbRotation(SbVec3f(1, 0, 0), tilt);
    inspect().viewer()->viewAll();
    settle(100);
    const Frame plain = show("Flat Shading", false);
    const Frame flat = show("Flat Shading", true);
    const Frame marks = show("Curvature Directions", true);
    keepPicture(marks, "styled-silhouettes-over-marks " + std::to_string(tilt));
    const PixelSet flatDark = dark(flat, 60);
    const PixelSet plainDark = dark(plain, 60);
    PixelSet core(flatDark.width, flatDark.height);
    for (size_t i = 0; i < flatDark.on.size(); ++i)
      core.on[i] = flatDark.on[i] && !plainDark.on[i];
    core = core.shrunk(1);
    // Two outlines, each a few pixels wide and hundreds of pixels long.
    ASSERT_GT(core.count(), 1000);
    const PixelSet ink = dark(marks, 128);
    EXPECT_GT(ink.covers(core), 0.94);
    // Not a dark blob: the marks stay apart.
    EXPECT_LT(ink.count(), 4 * flatDark.count());
  }
  chooseVisualization("Flat Shading");
  settle(100);
}
