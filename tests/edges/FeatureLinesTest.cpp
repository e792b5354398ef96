// Border and sharp edges: one table of meshes and angles, then the caches.

#include "EdgeTestSupport.h"
#include "support/GLFixture.h"
#include "support/MeshFixtures.h"

#include <Lumivar/edges/SfCompFLBorderEdges.h>
#include <Lumivar/edges/SfCompFLSharpEdges.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

class FeatureLines : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

WEEdgeList computeEdges(SfCompFeatureLines &strategy, WingedEdgeMesh &mesh, int shapeKey = -1)
{
  WEEdgeList edges;
  strategy.compute(nullptr, nullptr, &mesh, &edges, shapeKey);
  return edges;
}

} // namespace

TEST_F(FeatureLines, BorderAndSharpEdgesTable)
{
  using Change = std::function<void(WingedEdgeObject &)>;
  const Change none = [](WingedEdgeObject &) {};
  // The square's two triangles: one with the normal set to a value.
  auto faceNormal = [](SbVec3f normal) {
    return Change([normal](WingedEdgeObject &o) { o.faces.front().normal = normal; });
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char *name;
    lvtest::StripSet shape;
    Change change;
    bool sharp;
    float angle;
    size_t expected;
  };
  const Case cases[] = {
      {"closed cube, borders", lvtest::closedCube(), none, false, 0, 0},
      {"open square, borders", lvtest::openSquare(1), none, false, 0, 4},
      {"edge with neither face", lvtest::openSquare(1),
       [](WingedEdgeObject &o) {
         for (WEEdge &e : o.edges)
           if (e.face1 && e.face2)
             e.face1 = e.face2 = nullptr;
       },
       false, 0, 4 + 1},
      {"cube at 115", lvtest::closedCube(), none, true, 115, 12},
      {"right angle at 115", lvtest::book(), none, true, 115, 1},
      {"right angle at 90", lvtest::book(), none, true, 90, 1},
      {"right angle at 89", lvtest::book(), none, true, 89, 0},
      {"angle 0", lvtest::closedCube(), none, true, 0, 0},
      {"flat at 180", lvtest::openSquare(2), none, true, 180, 0},
      {"degenerate normal at 115", lvtest::openSquare(1), faceNormal({0, 0, 0}), true, 115, 1},
      {"degenerate normal at 90", lvtest::openSquare(1), faceNormal({0, 0, 0}), true, 90, 1},
      {"degenerate normal at 89", lvtest::openSquare(1), faceNormal({0, 0, 0}), true, 89, 0},
      {"NaN normal at 0", lvtest::openSquare(1), faceNormal({nan, nan, nan}), true, 0, 1},
  };
  for (const Case &c : cases) {
    auto mesh = lvtest::buildMesh({c.shape});
    c.change(mesh->objects.front());
    std::unique_ptr<SfCompFeatureLines> strategy;
    if (c.sharp)
      strategy.reset(new SfCompFLSharpEdges);
    else
      strategy.reset(new SfCompFLBorderEdges);
    strategy->setAngle(c.angle);
    for (WEEdge &e : mesh->objects.front().edges)
      e.flags = 5;
    const WEEdgeList edges = computeEdges(*strategy, *mesh);
    EXPECT_EQ(edges.size(), c.expected) << c.name;
    for (const WEEdge *e : edges)
      EXPECT_EQ(e->flags, 0) << c.name;
    EXPECT_EQ(computeEdges(*strategy, *mesh), edges) << c.name << ": second computation";
  }
}

// The sharp cache is kept while mesh and angle stay, rebuilt when the angle
// changes and again when it changes back; a new mesh rebuilds the border
// cache.
TEST_F(FeatureLines, CachesFollowTheAngleAndTheMesh)
{
  auto mesh = lvtest::buildMesh({lvtest::book()});
  SfCompFLSharpEdges sharp;
  sharp.setAngle(115);
  ASSERT_EQ(computeEdges(sharp, *mesh).size(), 1u);
  // Flatten the fold in place: the cached result stands until the angle
  // changes.
  for (WEFace &f : mesh->objects.front().faces)
    f.normal = SbVec3f(0, 0, -1);
  EXPECT_EQ(computeEdges(sharp, *mesh).size(), 1u);
  sharp.setAngle(100);
  EXPECT_EQ(computeEdges(sharp, *mesh).size(), 0u);
  sharp.setAngle(115);
  EXPECT_EQ(computeEdges(sharp, *mesh).size(), 0u);

  SfCompFLBorderEdges border;
  EXPECT_EQ(computeEdges(border, *mesh).size(), 6u);
  auto closed = lvtest::buildMesh({lvtest::closedCube()});
  EXPECT_EQ(computeEdges(border, *closed).size(), 0u);
}

// Each object is scanned when it is first selected, so a later shape key
// still finds its edges.
TEST_F(FeatureLines, ObjectsSelectedLaterAreScannedThen)
{
  auto mesh = lvtest::buildMesh({lvtest::openSquare(1), lvtest::openSquare(2)});
  SfCompFLBorderEdges border;
  EXPECT_EQ(computeEdges(border, *mesh, 0).size(), 4u);
  EXPECT_EQ(computeEdges(border, *mesh, 1).size(), 8u);
  EXPECT_EQ(computeEdges(border, *mesh, -1).size(), 12u);
  EXPECT_TRUE(computeEdges(border, *mesh, 5).empty());
}
