// "Wireframe" with "Line Styles" on, in the program this test is linked
// for: the mesh lines of the torus come through the textured pipeline thin
// enough that its triangles stay apart, and the silhouettes are still drawn
// as the preset styles them.

#include "VarloTestSupport.h"

#include <QCheckBox>

#include <gtest/gtest.h>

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

// The view in a visualization mode with the silhouettes on or off. The
// border generator runs all the time: it brings the mesh lines into the
// strokes even with the silhouettes off, and the torus has no border.
Frame show(const char *visualization, bool silhouettes)
{
  checkBox("Visualization", "Border Edges")->setChecked(true);
  checkBox("Visualization", "Silhouette Edges")->setChecked(silhouettes);
  chooseVisualization(visualization);
  settle(100);
  return renderFrame();
}

} // namespace

TEST(VarloBuildWireframe, MeshLinesStayApartAndSilhouettesStay)
{
  window();
  loadModel("models/torus.iv");
  ASSERT_TRUE(checkBox("Line Style and Texture Settings", "Line Styles")->isChecked());

  // The oracles: the shaded torus gives its footprint (anything off the
  // white background), the depth-only view its silhouettes alone.
  const Frame shaded = show("Flat Shading", false);
  ASSERT_GT(shaded.width, 0);
  const Mask footprint = inkOf(shaded, 250);
  const int area = countOf(footprint);
  ASSERT_GT(area, shaded.width * shaded.height / 10);
  const Mask silhouettes = inkOf(show("Z-Buffer", true));
  ASSERT_GT(countOf(silhouettes), 3000);

  const Mask mesh = inkOf(show("Wireframe", false));
  const Mask drawing = inkOf(show("Wireframe", true));
  // With "Avoid Double Strokes" the silhouette edges, which are mesh edges
  // already in the strokes, are drawn once, as mesh lines; without it the
  // preset styles them.
  checkBox("Visualization", "Avoid Double Strokes")->setChecked(false);
  const Mask styled = inkOf(show("Wireframe", true));

  // A blob covers nearly all of the footprint, an empty view none of it.
  struct View {
    const char *name;
    const Mask &ink;
  } views[] = {{"mesh lines", mesh}, {"with silhouettes", drawing}, {"styled silhouettes", styled}};
  for (const View &view : views) {
    const double covers = double(countOf(both(view.ink, footprint))) / area;
    EXPECT_GT(covers, 0.10) << view.name;
    EXPECT_LT(covers, 0.60) << view.name;
  }
  // The mesh lines stay on the model.
  EXPECT_LT(countOf(without(mesh, footprint)), area / 50);

  // Where the silhouettes ink and the mesh lines do not, the silhouettes
  // are drawn over the wireframe; and the mesh lines leave most of them
  // to show.
  const Mask ownInk = without(silhouettes, mesh);
  EXPECT_GT(countOf(ownInk), countOf(silhouettes) / 3);
  EXPECT_GT(countOf(both(ownInk, styled)), countOf(ownInk) * 9 / 10);
  chooseVisualization("Flat Shading");
  settle(100);
}
