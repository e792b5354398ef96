// The silhouette strategies: brute-force results on meshes whose silhouette
// is known, the frame they share (shape key, counters, sight points, model
// matrix, camera-static flag) and what every computation leaves behind.

#include "EdgeTestSupport.h"
#include "support/GLFixture.h"
#include "support/MeshFixtures.h"

#include <Lumivar/edges/SfCompSilOrthoBF.h>
#include <Lumivar/edges/SfCompSilOrthoBFSubPoly.h>
#include <Lumivar/edges/SfCompSilOrthoElber.h>
#include <Lumivar/edges/SfCompSilPerspBF.h>
#include <Lumivar/edges/SfCompSilPerspBFSubPoly.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using edgetest::segment;
using edgetest::segments;

namespace {

struct Kind {
  const char *name;
  bool orthographic;
  std::function<SfCompSilhouette *()> make;
};

const std::vector<Kind> &kinds()
{
  static const std::vector<Kind> all = {
      {"PerspBF", false, [] { return new SfCompSilPerspBF; }},
      {"PerspBFSubPoly", false, [] { return new SfCompSilPerspBFSubPoly; }},
      {"OrthoBF", true, [] { return new SfCompSilOrthoBF; }},
      {"OrthoBFSubPoly", true, [] { return new SfCompSilOrthoBFSubPoly; }},
      {"OrthoElber", true, [] { return new SfCompSilOrthoElber; }},
  };
  return all;
}

// A view of `kind` from the eye towards the target (orthographic: along
// target - eye).
SbViewVolume viewFor(const Kind &kind, const SbVec3f &eye, const SbVec3f &target)
{
  return kind.orthographic ? edgetest::orthographic(target - eye)
                           : edgetest::perspective(eye, target);
}

class SilhouetteStrategy : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

} // namespace

// Unit cube [0,1]^3 from a point that sees +x, +y and +z: the outline is the
// hexagon between the three visible and the three hidden sides, each edge
// once, whatever the strategy.
TEST_F(SilhouetteStrategy, CubeFromOutsideGivesTheSixOutlineEdges)
{
  const std::set<edgetest::Segment> hexagon = {
      segment({1, 0, 0}, {1, 0, 1}), segment({1, 0, 0}, {1, 1, 0}), segment({0, 1, 0}, {0, 1, 1}),
      segment({0, 1, 0}, {1, 1, 0}), segment({0, 0, 1}, {0, 1, 1}), segment({0, 0, 1}, {1, 0, 1})};
  for (const Kind &kind : kinds()) {
    auto mesh = lvtest::buildMesh({lvtest::closedCube()});
    std::unique_ptr<SfCompSilhouette> strategy(kind.make());
    const WEEdgeList edges =
        edgetest::run(*strategy, viewFor(kind, {3, 2.5f, 4}, {0.5f, 0.5f, 0.5f}), *mesh);
    EXPECT_EQ(edges.size(), 6u) << kind.name;
    EXPECT_EQ(segments(edges), hexagon) << kind.name;
  }
}

// A face exactly edge-on counts as turned away: from (3, 0.5, 1), in the
// plane of the top side, only +x is visible, so the outline is the square
// around +x, including its edge with the top. Orthographically along -x the
// four sides parallel to the view go with +x: the square around -x.
TEST_F(SilhouetteStrategy, EdgeOnFacesCountAsTurnedAway)
{
  const std::set<edgetest::Segment> aroundPlusX = {
      segment({1, 0, 0}, {1, 1, 0}), segment({1, 0, 1}, {1, 1, 1}), segment({1, 0, 0}, {1, 0, 1}),
      segment({1, 1, 0}, {1, 1, 1})};
  const std::set<edgetest::Segment> aroundMinusX = {
      segment({0, 0, 0}, {0, 1, 0}), segment({0, 0, 1}, {0, 1, 1}), segment({0, 0, 0}, {0, 0, 1}),
      segment({0, 1, 0}, {0, 1, 1})};
  for (const Kind &kind : kinds()) {
    auto mesh = lvtest::buildMesh({lvtest::closedCube()});
    std::unique_ptr<SfCompSilhouette> strategy(kind.make());
    strategy->setRepairModes(0, 0);
    const SbViewVolume view = kind.orthographic
                                  ? edgetest::orthographic({-1, 0, 0})
                                  : edgetest::perspective({3, 0.5f, 1}, {0, 0.5f, 1});
    EXPECT_EQ(segments(edgetest::run(*strategy, view, *mesh)),
              kind.orthographic ? aroundMinusX : aroundPlusX)
        << kind.name;
  }
}

// The book's fold between a side seen from the front and one seen from the
// back is the only silhouette edge; its border edges never are.
TEST_F(SilhouetteStrategy, BorderEdgesAreNeverSilhouetteEdges)
{
  for (const Kind &kind : kinds()) {
    auto mesh = lvtest::buildMesh({lvtest::book()});
    std::unique_ptr<SfCompSilhouette> strategy(kind.make());
    const WEEdgeList edges =
        edgetest::run(*strategy, viewFor(kind, {0.6f, 0.5f, -1}, {0.3f, 0.5f, 1}), *mesh);
    EXPECT_EQ(segments(edges), std::set<edgetest::Segment>{segment({0, 0, 0}, {0, 1, 0})})
        << kind.name;
  }
}

// On a closed convex object seen from outside, every output edge lies
// between a face turned towards the eye and one turned away (measured at
// the face centroid), every such edge is output, and none twice.
TEST_F(SilhouetteStrategy, ConvexObjectGivesExactlyTheFrontBackEdges)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(3)});
  for (const SbVec3f &eye : {SbVec3f(0, 0, 4), SbVec3f(2.5f, -1.5f, 1.2f), SbVec3f(-1, 7, -3)}) {
    SfCompSilPerspBF strategy;
    strategy.setRepairModes(0, 0);
    const WEEdgeList edges = edgetest::run(strategy, edgetest::perspective(eye, {0, 0, 0}), *mesh);
    std::set<const WEEdge *> expected;
    for (const WEEdge &e : mesh->objects.front().edges) {
      auto towards = [&](const WEFace *f) {
        return f->normal.dot(eye - f->computeCentroid()) > 0.0f;
      };
      if (towards(e.face1) != towards(e.face2))
        expected.insert(&e);
    }
    EXPECT_EQ(std::set<const WEEdge *>(edges.begin(), edges.end()), expected);
    EXPECT_EQ(edges.size(), expected.size()) << "an edge was output twice";
  }
}

// The two perspective classes are one algorithm under two names; the
// orthographic sub-polygon class classifies as the brute force does and
// only skips counters and repairs.
TEST_F(SilhouetteStrategy, SubPolygonVariantsMatchTheirBruteForce)
{
  auto mesh = lvtest::buildMesh({lvtest::stripsOf(lvmodels::torus(1.0f, 0.35f, 32, 16))});
  for (const SbVec3f &eye : {SbVec3f(0, 0, 4), SbVec3f(3, 1, 2), SbVec3f(0.2f, 4, 0.5f)}) {
    const SbViewVolume view = edgetest::perspective(eye, {0, 0, 0});
    SfCompSilPerspBF brute;
    SfCompSilPerspBFSubPoly subPoly;
    EXPECT_EQ(edgetest::run(brute, view, *mesh), edgetest::run(subPoly, view, *mesh));

    const SbViewVolume ortho = edgetest::orthographic(-eye);
    SfCompSilOrthoBF orthoBrute;
    orthoBrute.setRepairModes(0, 0);
    SfCompSilOrthoBFSubPoly orthoSubPoly;
    EXPECT_EQ(edgetest::run(orthoBrute, ortho, *mesh), edgetest::run(orthoSubPoly, ortho, *mesh));
  }
}

// With shape key 3 and objects with ids 1, 3, 3 only the first object with
// id 3 contributes; a key no object has gives nothing.
TEST_F(SilhouetteStrategy, ShapeKeySelectsTheFirstObjectWithThatId)
{
  WingedEdgeMesh mesh;
  lvtest::closedCube({0, 0, 0}).addTo(mesh, 1);
  lvtest::closedCube({2, 0, 0}).addTo(mesh, 3);
  lvtest::closedCube({4, 0, 0}).addTo(mesh, 3);
  for (const Kind &kind : kinds()) {
    std::unique_ptr<SfCompSilhouette> strategy(kind.make());
    const SbViewVolume view = viewFor(kind, {3, 4, 6}, {3, 0.5f, 0.5f});
    const WEEdgeList keyed = edgetest::run(*strategy, view, mesh, 3);
    ASSERT_FALSE(keyed.empty()) << kind.name;
    for (const WEEdge *e : keyed)
      EXPECT_TRUE(e->objectId == 3 && e->vertex1->position[0] >= 2 &&
                  e->vertex1->position[0] <= 3)
          << kind.name;
    EXPECT_TRUE(edgetest::run(*strategy, view, mesh, 7).empty()) << kind.name;
    EXPECT_GT(edgetest::run(*strategy, view, mesh, -1).size(), keyed.size()) << kind.name;
  }
}

// The counters are sized for the largest object (count + 1 each) once per
// mesh, and every computation leaves them all 0, the set empty and its
// output edges unmarked, for every strategy, with repairs on, on meshes
// with several objects and open borders.
TEST_F(SilhouetteStrategy, CountersAreSizedPerMeshAndZeroAfterEveryComputation)
{
  auto sized = lvtest::buildMesh({lvtest::closedCube(), lvtest::zigZagStrip(5)});
  SfCompSilPerspBF strategy;
  EXPECT_TRUE(strategy.prepareBuckets(*sized));
  EXPECT_EQ(strategy.getSilhouetteSet().faceCounts.size(), 13u);
  EXPECT_EQ(strategy.getSilhouetteSet().vertexCounts.size(), 9u);
  EXPECT_FALSE(strategy.prepareBuckets(*sized));

  std::vector<std::unique_ptr<WingedEdgeMesh>> meshes;
  meshes.push_back(lvtest::buildMesh({lvtest::icosphere(2)}));
  std::vector<lvtest::StripSet> parts;
  for (const lvmodels::Model &model : lvmodels::sampleModels())
    if (model.name == "objects" || model.name == "sheet")
      for (const lvmodels::Part &part : model.parts)
        parts.push_back(lvtest::stripsOf(part));
  meshes.push_back(lvtest::buildMesh(parts));
  for (const Kind &kind : kinds()) {
    std::unique_ptr<SfCompSilhouette> strategy(kind.make());
    for (auto &mesh : meshes)
      for (const SbVec3f &d : edgetest::sweepDirections(4)) {
        const WEEdgeList edges =
            edgetest::run(*strategy, viewFor(kind, -3.0f * d, {0, 0, 0}), *mesh);
        EXPECT_TRUE(edgetest::countersAreZero(strategy->getSilhouetteSet())) << kind.name;
        EXPECT_EQ(std::set<WEEdge *>(edges.begin(), edges.end()).size(), edges.size())
            << kind.name;
        for (const WEEdge *e : edges)
          ASSERT_EQ(e->flags, 0) << kind.name;
      }
  }
}

// The view is taken into the mesh's object space: a mesh moved by the model
// matrix, seen from an eye moved the same way, has the same outline.
TEST_F(SilhouetteStrategy, ViewIsTakenIntoObjectSpace)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube()});
  SbMatrix moved;
  moved.setTranslate(SbVec3f(10, -4, 2));
  SfCompSilPerspBF plain, shifted;
  const WEEdgeList expected =
      edgetest::run(plain, edgetest::perspective({3, 2.5f, 4}, {0.5f, 0.5f, 0.5f}), *mesh);
  const WEEdgeList edges = edgetest::run(
      shifted, edgetest::perspective({13, -1.5f, 6}, {10.5f, -3.5f, 2.5f}), *mesh, -1, &moved);
  EXPECT_EQ(segments(edges), segments(expected));
  EXPECT_EQ(expected.size(), 6u);
}

// With the camera-static flag the sight points of the last computation stay
// while the camera moves; a strategy's first computation sets them even
// when the flag is already set.
TEST_F(SilhouetteStrategy, CameraStaticFreezesTheSightPoints)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2)});
  const SbViewVolume first = edgetest::perspective({0, 0, 4}, {0, 0, 0});
  const SbViewVolume moved = edgetest::perspective({4, 0, 0}, {0, 0, 0});
  SfCompSilPerspBF reference;
  const WEEdgeList seenFirst = edgetest::run(reference, first, *mesh);
  const WEEdgeList seenMoved = edgetest::run(reference, moved, *mesh);
  ASSERT_NE(seenFirst, seenMoved);

  SfCompSilPerspBF frozen;
  edgetest::run(frozen, first, *mesh);
  {
    edgetest::CameraStaticScope scope;
    EXPECT_EQ(edgetest::run(frozen, moved, *mesh), seenFirst);
    SfCompSilPerspBF fresh;
    EXPECT_EQ(edgetest::run(fresh, moved, *mesh), seenMoved);
    EXPECT_EQ(fresh.getSightPoints().point0, SbVec3f(4, 0, 0));
  }
  EXPECT_EQ(edgetest::run(frozen, moved, *mesh), seenMoved);
}
