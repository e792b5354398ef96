// The Gauss-map strategy against the orthographic brute force (the oracle),
// and the cube geometry, grids and caches behind it.

#include "EdgeTestSupport.h"
#include "support/GLFixture.h"
#include "support/MeshFixtures.h"

#include <Lumivar/edges/GaussMap.h>
#include <Lumivar/edges/SfCompSilOrthoBF.h>
#include <Lumivar/edges/SfCompSilOrthoElber.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GaussMapSearch : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }

  // With repairs off, the Gauss-map edges of every sweep direction are the
  // orthographic brute-force edges, each once.
  static void expectOracle(WingedEdgeMesh &mesh, bool large)
  {
    SfCompSilOrthoElber gauss;
    SfCompSilOrthoBF brute;
    gauss.setRepairModes(0, 0);
    brute.setRepairModes(0, 0);
    for (const SbVec3f &d : edgetest::sweepDirections(24)) {
      const SbViewVolume view = edgetest::orthographic(d);
      const WEEdgeList found = edgetest::run(gauss, view, mesh);
      const WEEdgeList expected = edgetest::run(brute, view, mesh);
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(edgetest::sorted(found), edgetest::sorted(expected))
          << "direction " << d[0] << " " << d[1] << " " << d[2];
      EXPECT_TRUE(edgetest::countersAreZero(gauss.getSilhouetteSet()));
    }
    EXPECT_EQ(gauss.getGaussMap().isLarge(), large);
  }
};

// A lat-long sphere of more than 40000 faces: searched through the grids.
std::unique_ptr<WingedEdgeMesh> largeSphere()
{
  auto mesh = lvtest::buildMesh({lvtest::stripsOf(lvmodels::sphere(1.0f, 256, 80))});
  EXPECT_GT(mesh->getNumFaces(), GaussMap::kLargeMeshFaces);
  return mesh;
}

} // namespace

TEST_F(GaussMapSearch, EqualsBruteForceOnAnIcosphere)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(3)});
  expectOracle(*mesh, false);
}

TEST_F(GaussMapSearch, EqualsBruteForceOnALargeSphereThroughTheGrids)
{
  auto mesh = largeSphere();
  expectOracle(*mesh, true);
}

// The icosphere's edge-on faces put arc ends exactly on cell borders; a flat
// strip of 40000 faces (no silhouette) makes the mesh large.
TEST_F(GaussMapSearch, EqualsBruteForceOnAnIcosphereThroughTheGrids)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(3), lvtest::zigZagStrip(40002)});
  expectOracle(*mesh, true);
}

// Several objects and open borders (sheet), searched arc by arc.
TEST_F(GaussMapSearch, EqualsBruteForceOnSampleModels)
{
  std::vector<lvtest::StripSet> parts;
  for (const lvmodels::Model &model : lvmodels::sampleModels())
    if (model.name != "large")
      for (const lvmodels::Part &part : model.parts)
        parts.push_back(lvtest::stripsOf(part));
  auto mesh = lvtest::buildMesh(parts);
  expectOracle(*mesh, false);
}

// Faces that lie back to back (a fold of zero angle: opposite normals on one
// edge) give an arc whose two half-spaces are the same plane. The fold is a
// silhouette edge in almost every view, through the arcs and through the
// grids alike.
TEST_F(GaussMapSearch, EqualsBruteForceOnFolds)
{
  // The fold edge runs from (0,0,0) to (0.0629997,1.18,0); the view along
  // (-1,1,-1) once lost it.
  const lvtest::StripSet twoTriangles{
      {{0, 0, 0}, {0.0629997f, 1.18f, 0}, {0.5f, 0.3f, 0}, {0.4f, 0.8f, 0}}, {{0, 1, 2}, {1, 0, 3}}, {}};
  // A strip folded flat five times, turned off the axes.
  lvtest::StripSet accordion;
  const SbRotation turn(SbVec3f(0.3f, -0.7f, 0.5f), 0.9f);
  for (int k = 0; k < 6; ++k)
    for (float y : {1.0f, 0.0f}) {
      SbVec3f p(float(k % 2), y, 0);
      turn.multVec(p, p);
      accordion.points.push_back(p);
    }
  accordion.strips.push_back({});
  for (int i = 0; i < 12; ++i)
    accordion.strips.back().push_back(i);
  std::vector<SbVec3f> directions = edgetest::sweepDirections(24);
  directions.emplace_back(-1, 1, -1);
  for (const lvtest::StripSet &fold : {twoTriangles, accordion})
    for (bool large : {false, true}) {
      SCOPED_TRACE(large ? "through the grids" : "arc by arc");
      std::vector<lvtest::StripSet> parts{fold};
      if (large)
        parts.push_back(lvtest::zigZagStrip(40002)); // flat: no silhouette
      auto mesh = lvtest::buildMesh(parts);
      SfCompSilOrthoElber gauss;
      SfCompSilOrthoBF brute;
      gauss.setRepairModes(0, 0);
      brute.setRepairModes(0, 0);
      size_t found = 0;
      for (const SbVec3f &d : directions) {
        const SbViewVolume view = edgetest::orthographic(d);
        const WEEdgeList expected = edgetest::run(brute, view, *mesh);
        found += expected.size();
        EXPECT_EQ(edgetest::sorted(edgetest::run(gauss, view, *mesh)), edgetest::sorted(expected))
            << "direction " << d[0] << " " << d[1] << " " << d[2];
      }
      EXPECT_GT(found, directions.size() / 2);
      EXPECT_EQ(gauss.getGaussMap().isLarge(), large);
    }
}

// Two strategies on one large mesh share the process-wide visit counter:
// neither skips the edges the other has stamped.
TEST_F(GaussMapSearch, TwoUsersOfOneMeshDoNotSkipEachOthersEdges)
{
  auto mesh = largeSphere();
  SfCompSilOrthoElber first, second;
  SfCompSilOrthoBF brute;
  for (SfCompSilhouette *s : {static_cast<SfCompSilhouette *>(&first),
                              static_cast<SfCompSilhouette *>(&second),
                              static_cast<SfCompSilhouette *>(&brute)})
    s->setRepairModes(0, 0);
  for (const SbVec3f &d : {SbVec3f(0.3f, 0.2f, -1), SbVec3f(1, 0.1f, 0.2f)}) {
    const SbViewVolume view = edgetest::orthographic(d);
    const auto expected = edgetest::sorted(edgetest::run(brute, view, *mesh));
    EXPECT_EQ(edgetest::sorted(edgetest::run(first, view, *mesh)), expected);
    EXPECT_EQ(edgetest::sorted(edgetest::run(second, view, *mesh)), expected);
  }
}

// The arcs are built once per mesh and object: a second computation with the
// same view builds nothing and gives the same edges; a new mesh builds
// again; an object first selected by a later shape key is built then and
// has its silhouette.
TEST_F(GaussMapSearch, ArcsAreBuiltOncePerObjectOnDemand)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2), lvtest::closedCube({3, 0, 0})});
  SfCompSilOrthoElber gauss;
  SfCompSilOrthoBF brute;
  const SbViewVolume view = edgetest::orthographic({0.2f, -0.4f, -1});
  const WEEdgeList first = edgetest::run(gauss, view, *mesh, 0);
  EXPECT_EQ(gauss.getGaussMap().buildCount(), 1);
  EXPECT_EQ(edgetest::run(gauss, view, *mesh, 0), first);
  EXPECT_EQ(gauss.getGaussMap().buildCount(), 1);
  EXPECT_EQ(edgetest::sorted(edgetest::run(gauss, view, *mesh, 1)),
            edgetest::sorted(edgetest::run(brute, view, *mesh, 1)));
  EXPECT_EQ(gauss.getGaussMap().buildCount(), 2);

  auto other = lvtest::buildMesh({lvtest::icosphere(2)});
  edgetest::run(gauss, view, *other);
  EXPECT_EQ(gauss.getGaussMap().buildCount(), 3);
}

// A mesh of exactly 40000 faces is searched arc by arc, one of 40001 through
// the grids.
TEST_F(GaussMapSearch, GridsOnlyAboveFortyThousandFaces)
{
  for (int faces : {40000, 40001}) {
    auto mesh = lvtest::buildMesh({lvtest::zigZagStrip(faces + 2)});
    ASSERT_EQ(mesh->getNumFaces(), faces);
    SfCompSilOrthoElber gauss;
    edgetest::run(gauss, edgetest::orthographic({0, 0, -1}), *mesh);
    EXPECT_EQ(gauss.getGaussMap().isLarge(), faces > 40000);
  }
}

// The view along -z cuts the equator z = 0: faces 0, 2, 4 and 5 get a chord
// through the middles of their vertical cube edges, faces 1 and 3 none. A
// circle through cube corners (the plane x + y = 0) gives every face a chord
// between two distinct corners: faces 0 and 4 share the cube edge c0-c3,
// faces 2 and 5 the edge c5-c6, faces 1 and 3 get diagonals.
TEST(GaussMapGeometry, GreatCircleChordsOnTheCube)
{
  GaussMap::Chord chords[6];
  GaussMap::greatCircleOnCube({0, 0, -1}, chords);
  const bool crossed[6] = {true, false, true, false, true, true};
  for (int face = 0; face < 6; ++face) {
    EXPECT_EQ(chords[face].exists, crossed[face]) << face;
    if (chords[face].exists) {
      EXPECT_EQ(chords[face].p[2], 0.0f);
      EXPECT_EQ(chords[face].q[2], 0.0f);
      EXPECT_FLOAT_EQ((chords[face].p - chords[face].q).length(), 2.0f);
    }
  }

  SbVec3f n(1, 1, 0);
  n.normalize();
  GaussMap::greatCircleOnCube(n, chords);
  auto ends = [&](int face) { return edgetest::segment(chords[face].p, chords[face].q); };
  const SbVec3f c0(-1, 1, 1), c3(-1, 1, -1), c5(1, -1, 1), c6(1, -1, -1);
  for (int face = 0; face < 6; ++face)
    ASSERT_TRUE(chords[face].exists) << face;
  EXPECT_EQ(ends(0), edgetest::segment(c0, c3));
  EXPECT_EQ(ends(4), edgetest::segment(c0, c3));
  EXPECT_EQ(ends(2), edgetest::segment(c5, c6));
  EXPECT_EQ(ends(5), edgetest::segment(c5, c6));
  EXPECT_EQ(ends(1), edgetest::segment(c0, c5));
  EXPECT_EQ(ends(3), edgetest::segment(c3, c6));
}

TEST(GaussMapGeometry, ClipKeepsTheNonNegativeSide)
{
  GaussMap::Chord chord;
  chord.exists = true;
  chord.p = SbVec3f(-1, 1, 0);
  chord.q = SbVec3f(1, 1, 0);
  GaussMap::Chord kept = chord;
  GaussMap::clipToHalfSpace({1, 0, 0}, kept);
  ASSERT_TRUE(kept.exists);
  EXPECT_EQ(edgetest::segment(kept.p, kept.q), edgetest::segment({0, 1, 0}, {1, 1, 0}));
  kept = chord;
  GaussMap::clipToHalfSpace({0, 1, 0}, kept);
  EXPECT_EQ(edgetest::segment(kept.p, kept.q), edgetest::segment(chord.p, chord.q));
  kept = chord;
  GaussMap::clipToHalfSpace({0, -1, 0}, kept);
  EXPECT_FALSE(kept.exists);

  // A second clip by the same plane keeps what the first kept, although the
  // new end is rounded to single precision (either side of the plane).
  for (const SbVec3f &h : edgetest::sweepDirections(200)) {
    kept = chord;
    GaussMap::clipToHalfSpace(h, kept);
    if (!kept.exists)
      continue;
    GaussMap::Chord again = kept;
    GaussMap::clipToHalfSpace(h, again);
    ASSERT_TRUE(again.exists) << h[0] << " " << h[1] << " " << h[2];
    EXPECT_LT((again.p - kept.p).length() + (again.q - kept.q).length(), 1e-6f);
  }
}

// Cells are column * 31 + row with column = int((u + 1) * 15).
TEST(GaussMapGeometry, RasterizedCells)
{
  std::vector<int> cells;
  EXPECT_EQ(GaussMap::rasterizeSegment(cells, {0.01f, 0.01f}, {0.02f, 0.05f}), 1);
  EXPECT_EQ(cells, (std::vector<int>{15 * 31 + 15, -1}));

  // A diagonal through the grid lists a connected run of cells from corner
  // to corner, column by column.
  const int count = GaussMap::rasterizeSegment(cells, {-1, -1}, {1, 1});
  ASSERT_EQ(cells.back(), -1);
  EXPECT_EQ(cells.front(), 0);
  EXPECT_EQ(cells[size_t(count) - 1], 30 * 31 + 30);
  for (int k = 1; k < count; ++k) {
    const int dc = cells[k] / 31 - cells[k - 1] / 31, dr = cells[k] % 31 - cells[k - 1] % 31;
    EXPECT_TRUE((dc == 0 && dr == 1) || (dc == 1 && dr <= 0)) << k;
  }

  // A segment on a row border, with a margin, lists the rows on both sides.
  GaussMap::rasterizeSegment(cells, {-0.5f, 0.0f}, {-0.45f, 0.0f}, 1e-4);
  EXPECT_EQ(cells, (std::vector<int>{7 * 31 + 14, 7 * 31 + 15, 8 * 31 + 14, 8 * 31 + 15, -1}));
}

TEST(GaussMapGeometry, CubeFaceCoordinates)
{
  const SbVec3f p(0.25f, -0.5f, 0.75f);
  EXPECT_EQ(GaussMap::cubeFaceCoordinates(p, 0), SbVec2f(0.25f, 0.75f));
  EXPECT_EQ(GaussMap::cubeFaceCoordinates(p, 3), SbVec2f(0.25f, -0.5f));
  EXPECT_EQ(GaussMap::cubeFaceCoordinates(p, 4), SbVec2f(-0.5f, 0.75f));
  testing::internal::CaptureStdout();
  EXPECT_EQ(GaussMap::cubeFaceCoordinates(p, 6), SbVec2f(0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Cube has only 6 faces\n");
}
