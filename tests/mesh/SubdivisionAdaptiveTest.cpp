// Adaptive refinement: the selection by the angle between face normals and
// the cutting of unselected neighbours without T-junctions.

#include "SubdivisionFixtures.h"

#include "support/GLFixture.h"

#include <Lumivar/mesh/TriangleSubdivision.h>

#include <gtest/gtest.h>

namespace {

using subdivtest::positions;

class AdaptiveSubdivision : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

int selectedFaces(const WingedEdgeObject &o)
{
  int count = 0;
  for (const WEFace &f : o.faces)
    count += (f.flags & WEFace::SELECTED) ? 1 : 0;
  return count;
}

TEST_F(AdaptiveSubdivision, SelectionFollowsTheAngleBetweenFaceNormals)
{
  struct Case {
    const char *name;
    lvtest::StripSet strips;
    double threshold;
    int selected;
  } cases[] = {{"flat square", lvtest::openSquare(3), 45.0, 0},
               {"cube", lvtest::closedCube(), 45.0, 12},
               {"cube, threshold above 90 degrees", lvtest::closedCube(), 90.5, 0},
               // Only the two triangles on the fold touch the 90-degree edge.
               {"book", lvtest::book(), 45.0, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = lvtest::buildMesh({c.strips});
    WingedEdgeObject &o = mesh->objects.front();
    for (WEFace &f : o.faces)
      f.flags = WEFace::SELECTED; // stale marks are reset
    lmesh::selectFacesAdaptive(o, c.threshold);
    EXPECT_EQ(selectedFaces(o), c.selected);
  }
}

// A flat mesh selects nothing and keeps its shape and faces; a cube
// selects everything, so its first adaptive step refines every triangle.
TEST_F(AdaptiveSubdivision, FlatMeshStaysAndCubeIsRefinedEverywhere)
{
  for (int mode : {3, 4}) {
    SCOPED_TRACE(mode);
    auto flat = lvtest::buildMesh({lvtest::openSquare(3)});
    const std::vector<SbVec3f> before = positions(flat->objects.front());
    flat->adaptiveSubdivide(mode, 2, true);
    EXPECT_EQ(flat->getNumFaces(), 18);
    EXPECT_EQ(positions(flat->objects.front()), before);
    EXPECT_TRUE(lvtest::meshIsSound(*flat));

    auto cube = lvtest::buildMesh({lvtest::closedCube()});
    cube->adaptiveSubdivide(mode, 1, true);
    EXPECT_EQ(cube->getNumFaces(), 48);
    EXPECT_TRUE(lvtest::meshIsSound(*cube));
  }
  // Unknown modes and zero steps do nothing.
  auto cube = lvtest::buildMesh({lvtest::closedCube()});
  cube->adaptiveSubdivide(2, 1, true);
  cube->adaptiveSubdivide(3, 0, true);
  EXPECT_EQ(cube->getNumFaces(), 12);
}

// Hand-made selections on a 2 x 2 grid (8 triangles) give every cutting
// pattern: unselected triangles with one, two and three split edges. Each
// selected triangle becomes four, an unselected one with s split edges
// s + 1, and no edge point is left inside a neighbour's edge.
TEST_F(AdaptiveSubdivision, UnselectedNeighboursAreCutWithoutTJunctions)
{
  const std::vector<std::vector<int>> selections = {{}, {0}, {0, 3}, {1, 2, 5}, {0, 2, 5, 7}, {1, 4, 6}};
  for (const std::vector<int> &selection : selections) {
    SCOPED_TRACE(::testing::PrintToString(selection));
    auto mesh = lvtest::buildMesh({lvtest::openSquare(2)});
    WingedEdgeObject &o = mesh->objects.front();
    std::vector<WEFace *> faces;
    for (WEFace &f : o.faces)
      faces.push_back(&f);
    for (int index : selection)
      faces[size_t(index)]->flags |= WEFace::SELECTED;
    int expected = 0;
    for (const WEFace *f : faces) {
      if (f->flags & WEFace::SELECTED) {
        expected += 4;
        continue;
      }
      int split = 0;
      for (const WEEdge *e : f->edges) {
        const WEFace *other = e->otherFace(f);
        split += (other && (other->flags & WEFace::SELECTED)) ? 1 : 0;
      }
      expected += split + 1;
    }
    lmesh::triangleSubdivisionStep(o, lmesh::TriangleScheme::Loop, true, true);
    EXPECT_EQ(int(o.faces.size()), expected);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
    EXPECT_TRUE(subdivtest::allTriangles(*mesh));
    EXPECT_TRUE(subdivtest::noTJunctions(o));
    for (const WEVertex &v : o.vertices)
      EXPECT_EQ(v.flags, 0) << "vertex " << v.index;
    for (const WEEdge &e : o.edges)
      EXPECT_EQ(e.flags, 0) << "edge " << e.index;
  }
}

// Over several steps on a model where only part of the surface bends, the
// refined region follows the features: no T-junctions, only triangles,
// and vertices away from selected faces keep their places.
TEST_F(AdaptiveSubdivision, RefinementStaysLocalOverSeveralSteps)
{
  for (int mode : {3, 4}) {
    SCOPED_TRACE(mode);
    auto mesh = lvtest::buildMesh({lvtest::stripsOf(lvmodels::box({0, 0, 0}, {1, 1, 1}, 4))});
    // The vertices that the first step may move: those of selected faces.
    auto probe = lvtest::buildMesh({lvtest::stripsOf(lvmodels::box({0, 0, 0}, {1, 1, 1}, 4))});
    lmesh::selectFacesAdaptive(probe->objects.front(), 45.0);
    std::vector<bool> touched(probe->objects.front().vertices.size(), false);
    for (const WEFace &f : probe->objects.front().faces)
      if (f.flags & WEFace::SELECTED)
        for (const WEEdge *e : f.edges)
          touched[size_t(e->vertex1->index)] = touched[size_t(e->vertex2->index)] = true;
    ASSERT_LT(selectedFaces(probe->objects.front()), int(probe->objects.front().faces.size()));

    const std::vector<SbVec3f> before = positions(mesh->objects.front());
    mesh->adaptiveSubdivide(mode, 1, true);
    const std::vector<SbVec3f> after = positions(mesh->objects.front());
    int kept = 0;
    for (size_t i = 0; i < before.size(); ++i)
      if (!touched[i]) {
        EXPECT_EQ(after[i], before[i]) << "vertex " << i;
        ++kept;
      }
    EXPECT_GT(kept, 0);

    mesh->adaptiveSubdivide(mode, 2, true);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
    EXPECT_TRUE(subdivtest::allTriangles(*mesh));
    EXPECT_TRUE(subdivtest::noTJunctions(mesh->objects.front()));
    EXPECT_EQ(subdivtest::euler(mesh->objects.front()), 2);
  }
}

TEST_F(AdaptiveSubdivision, ButterflyKeepsOldVerticesAndDividingMovesNothing)
{
  auto butterfly = lvtest::buildMesh({lvtest::closedCube()});
  auto divided = lvtest::buildMesh({lvtest::closedCube()});
  const std::vector<SbVec3f> before = positions(butterfly->objects.front());
  butterfly->adaptiveSubdivide(4, 2, true);
  divided->adaptiveSubdivide(3, 2, false);
  const std::vector<SbVec3f> b = positions(butterfly->objects.front());
  const std::vector<SbVec3f> d = positions(divided->objects.front());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(b[i], before[i]);
    EXPECT_EQ(d[i], before[i]);
  }
  // Without repositioning the cube keeps its shape.
  for (const WEVertex &v : divided->objects.front().vertices)
    EXPECT_TRUE(subdivtest::onUnitCube(v.position));
}

} // namespace
