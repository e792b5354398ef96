// Joining and cutting built objects: merging objects, welding close
// vertices and linking the seams, fan triangulation of polygon faces.

#include "support/GLFixture.h"
#include "support/MeshChecker.h"
#include "support/MeshFixtures.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <algorithm>

using lvtest::StripSet;

namespace {

class Welding : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

size_t borderEdges(const WingedEdgeObject &object)
{
  return size_t(std::count_if(object.edges.begin(), object.edges.end(),
                              [](const WEEdge &e) { return e.isBorder(); }));
}

TEST_F(Welding, MergeObjectsMovesEverythingIntoTheFirst)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube(), {}, lvtest::closedCube(SbVec3f(3, 0, 0))});
  mesh->objects.front().objectId = 5;
  WEVertex *kept = &mesh->objects.back().vertices.front();
  mesh->mergeObjects();
  ASSERT_EQ(mesh->getNumObjects(), 1);
  const WingedEdgeObject &object = mesh->objects.front();
  EXPECT_EQ(object.numVertices, 16);
  EXPECT_EQ(object.numEdges, 36);
  EXPECT_EQ(object.numFaces, 24);
  EXPECT_EQ(kept->index, 8); // records keep their addresses
  EXPECT_EQ(kept->objectId, 5);
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
}

// Two closed cubes sharing a face: the coincident corners become one; the
// touching faces stay.
TEST_F(Welding, TouchingCubesShareTheirCorners)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube(), lvtest::closedCube(SbVec3f(1, 0, 0))});
  mesh->mergeObjects();
  WingedEdgeObject &object = mesh->objects.front();
  object.weldVertices(0.5);
  EXPECT_EQ(object.vertices.size(), 12u);
  EXPECT_EQ(object.edges.size(), 36u);
  EXPECT_EQ(object.faces.size(), 24u);
  EXPECT_EQ(object.numVertices, 12);
  EXPECT_EQ(borderEdges(object), 0u);
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
}

// Two open squares side by side: welding links the seam, so one border loop
// of six edges remains and the faces agree in orientation.
TEST_F(Welding, SeamBetweenOpenPartsIsLinked)
{
  const StripSet left{{{0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 1, 2, 3}}, {}};
  const StripSet right{{{1, 1, 0}, {1, 0, 0}, {2, 1, 0}, {2, 0, 0}}, {{0, 1, 2, 3}}, {}};
  auto mesh = lvtest::buildMesh({left, right});
  mesh->mergeObjects();
  WingedEdgeObject &object = mesh->objects.front();
  object.weldVertices(0.25);
  EXPECT_EQ(object.vertices.size(), 6u);
  EXPECT_EQ(object.edges.size(), 9u);
  EXPECT_EQ(borderEdges(object), 6u);
  for (const WEFace &f : object.faces)
    EXPECT_FLOAT_EQ(f.normal[2], 1.0f);
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
}

// Every remembered vertex of a cell is a candidate: p and q share a cell but
// are farther apart than the distance; r lies on q and must find it.
TEST_F(Welding, EveryVertexOfACellIsACandidate)
{
  const StripSet a{{{0, 0, 0}, {3, 0, 0}, {3, 1.5f, 0}}, {{0, 1, 2}}, {}};
  const StripSet b{{{0.29f, 0.29f, 0}, {0.29f, 0, 0.29f}, {0, 3, 0}}, {{0, 1, 2}}, {}};
  const StripSet c{{{0.29f, 0.29f, 0}, {1.5f, 3, 0}, {3, 3, 0}}, {{0, 1, 2}}, {}};
  auto mesh = lvtest::buildMesh({a, b, c});
  mesh->mergeObjects();
  WingedEdgeObject &object = mesh->objects.front();
  object.weldVertices(0.3);
  EXPECT_EQ(object.vertices.size(), 8u);
  EXPECT_TRUE(lvtest::meshIsSound(*mesh, {/*orientation*/ false, true}));
}

// Flat meshes, distances beyond the mesh and zero distances give cells
// without dividing by zero; edges are never collapsed.
TEST_F(Welding, DegenerateGridsStaySound)
{
  struct Case {
    StripSet input;
    double distance;
    size_t vertices;
  } cases[] = {
      {lvtest::openSquare(3), 1e-3, 16},   // zero extent along z
      {lvtest::openSquare(3), 0.0, 16},    // only coincident vertices
      {lvtest::openSquare(3), -1.0, 16},   // nothing
      {lvtest::singleTriangle(), 100.0, 3}, // the ends of an edge stay apart
      {StripSet{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {}}, 1.0, 0}, // empty
  };
  for (const Case &c : cases) {
    auto mesh = lvtest::buildMesh({c.input});
    WingedEdgeObject &object = mesh->objects.front();
    object.weldVertices(c.distance);
    EXPECT_EQ(object.vertices.size(), c.vertices) << "distance " << c.distance;
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
  }
  // Two triangles closer than the distance in every direction: sound
  // structure whatever joins.
  auto mesh = lvtest::buildMesh({lvtest::singleTriangle(), lvtest::singleTriangle()});
  mesh->mergeObjects();
  mesh->objects.front().weldVertices(100.0);
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
  EXPECT_EQ(mesh->objects.front().vertices.size(), 3u);
}

TEST_F(Welding, TriangulationFansPolygonsFromTheirFirstEdge)
{
  WingedEdgeMesh mesh;
  // A cube of six quadrilaterals and an open pentagon.
  const std::vector<SbVec3f> cubePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                           {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const std::vector<std::vector<int>> quads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  lvtest::addPolygonObject(mesh, cubePoints, quads, 0);
  const std::vector<SbVec3f> pentagon = {{1, 0, 0}, {0.31f, 0.95f, 0}, {-0.81f, 0.59f, 0},
                                         {-0.81f, -0.59f, 0}, {0.31f, -0.95f, 0}};
  lvtest::addPolygonObject(mesh, pentagon, {{0, 1, 2, 3, 4}}, 1);
  ASSERT_TRUE(lvtest::meshIsSound(mesh));

  struct Expected {
    size_t faces, edges, borders;
  } expected[] = {{12, 18, 0}, {3, 7, 5}};
  size_t k = 0;
  for (WingedEdgeObject &object : mesh.objects) {
    std::vector<const WEVertex *> fans;
    for (const WEFace &f : object.faces)
      fans.push_back(f.edges[0]->otherVertex(f.edges[0]->walkCorner(&f)));
    const size_t edgesBefore = object.edges.size();
    object.triangulateFaces();
    EXPECT_EQ(object.faces.size(), expected[k].faces);
    EXPECT_EQ(object.edges.size(), expected[k].edges);
    EXPECT_EQ(borderEdges(object), expected[k].borders);
    EXPECT_EQ(object.numFaces, int(expected[k].faces));
    EXPECT_EQ(object.numEdges, int(expected[k].edges));
    // Every new edge starts at its face's fan corner.
    auto e = object.edges.begin();
    std::advance(e, edgesBefore);
    for (; e != object.edges.end(); ++e)
      EXPECT_NE(std::find(fans.begin(), fans.end(), e->vertex1), fans.end());
    for (const WEFace &f : object.faces)
      EXPECT_EQ(f.edges.size(), 3u);
    ++k;
  }
  EXPECT_TRUE(lvtest::meshIsSound(mesh));
  for (const WEFace &f : mesh.objects.back().faces)
    EXPECT_FLOAT_EQ(f.normal[2], 1.0f);
}

} // namespace
