// The steps of the modification pipeline before refinement: polygonation,
// sharp-edge marking, connection of objects.

#include "SubdivisionFixtures.h"

#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Twelve points in z = 0 and the strips of a scene that once left wings
// naming removed edges after polygonation: the second strip's triangles
// (5, 9, 10) and (9, 10, 6) overlap, folding it over itself.
lvtest::StripSet foldedGrid()
{
  lvtest::StripSet grid;
  for (int y = 4; y <= 6; ++y)
    for (int x = 0; x <= 3; ++x)
      grid.points.emplace_back(float(x), float(y), 0.0f);
  grid.strips = {{0, 4, 1, 5, 2, 6, 3, 7}, {4, 8, 5, 9, 10, 6, 11, 7}};
  return grid;
}

// A flat 4 x 3 grid of squares with one point next to the bottom border
// raised: the four triangles around it form a tilted diamond that touches
// the border at one point. The flat triangles merge into one face around the
// diamond whose walk passes that border point twice.
lvtest::StripSet pinchedGrid()
{
  lvtest::StripSet grid;
  for (int y = 0; y <= 3; ++y)
    for (int x = 0; x <= 4; ++x)
      grid.points.emplace_back(float(x), float(y), x == 2 && y == 1 ? 1.0f : 0.0f);
  auto id = [](int x, int y) { return y * 5 + x; };
  // The order of the cells and corners makes the merged face's walk start
  // right after the pinch point, where the fan used to start.
  for (int cell = 1; cell <= 12; ++cell) {
    const int x = cell % 12 % 4, y = cell % 12 / 4;
    const int a = id(x, y), b = id(x + 1, y), c = id(x + 1, y + 1), d = id(x, y + 1);
    // No diagonal ends at the raised point.
    if ((x == 1 && y == 0) || (x == 2 && y == 1))
      grid.strips.insert(grid.strips.end(), {{b, d, a}, {c, d, b}});
    else
      grid.strips.insert(grid.strips.end(), {{b, c, a}, {c, a, d}});
  }
  return grid;
}

class Polygonate : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

// Normalized sum of the face normals before polygonation, per plane.
TEST_F(Polygonate, TriangleCubeBecomesSixQuadrilaterals)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube()});
  mesh->polygonate(0.2);
  ASSERT_TRUE(lvtest::meshIsSound(*mesh));
  const WingedEdgeObject &o = mesh->objects.front();
  EXPECT_EQ(o.faces.size(), 6u);
  EXPECT_EQ(o.edges.size(), 12u);
  EXPECT_EQ(o.vertices.size(), 8u);
  std::set<std::vector<float>> normals;
  for (const WEFace &f : o.faces) {
    EXPECT_EQ(f.edges.size(), 4u);
    EXPECT_NEAR(f.normal.length(), 1.0f, 1e-6f);
    normals.insert({f.normal[0], f.normal[1], f.normal[2]});
    // Every corner lies in the face's plane.
    for (const WEVertex *v : f.corners())
      EXPECT_NEAR((v->position - f.corners()[0]->position).dot(f.normal), 0.0f, 1e-6f);
  }
  EXPECT_EQ(normals.size(), 6u);
  // Counts stay upper bounds: indices are not renumbered.
  EXPECT_EQ(o.numEdges, 18);
  EXPECT_EQ(o.numFaces, 12);
}

TEST_F(Polygonate, MergesOnlyFacesWithinTheAngle)
{
  struct Case {
    const char *name;
    lvtest::StripSet strips;
    double angle;
    size_t faces, vertices;
  } cases[] = {// The inner vertex of a flat square is left as a spur and goes.
               {"flat square", lvtest::openSquare(2), 0.2, 1, 8},
               {"book", lvtest::book(), 0.2, 2, 6},
               {"book, wide angle", lvtest::book(), 91.0, 1, 6},
               {"icosphere", lvtest::icosphere(1), 0.2, 80, 42},
               // A 3 x 2 grid from two strips, the second folded over
               // itself: each side of the fold becomes one face.
               {"folded grid", foldedGrid(), 0.2, 2, 12},
               // The fan triangulation before the refinement must not start
               // at the point the merged face passes twice.
               {"pinched grid", pinchedGrid(), 0.2, 5, 18}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = lvtest::buildMesh({c.strips});
    const int euler = subdivtest::euler(mesh->objects.front());
    mesh->polygonate(c.angle);
    ASSERT_TRUE(lvtest::meshIsSound(*mesh));
    EXPECT_EQ(mesh->objects.front().faces.size(), c.faces);
    EXPECT_EQ(mesh->objects.front().vertices.size(), c.vertices);
    EXPECT_EQ(subdivtest::euler(mesh->objects.front()), euler);
    // The merged faces go on through a copy and a refinement.
    mesh->subdivide(3, 1);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
    EXPECT_EQ(subdivtest::euler(mesh->objects.front()), euler);
  }
}

// A flat ring of faces around a square hole: merging all of them would
// leave a face around the hole, held together only by an edge with the
// same face on both sides. The last merge is not made; the mesh stays sound.
TEST_F(Polygonate, FlatRingKeepsAFaceWalkThatCloses)
{
  std::vector<SbVec3f> points;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      points.emplace_back(float(x), float(y), 0.0f);
  auto id = [](int x, int y) { return y * 4 + x; };
  std::vector<std::vector<int>> quads, triangles;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1)
        continue;
      quads.push_back({id(x, y), id(x + 1, y), id(x + 1, y + 1), id(x, y + 1)});
      triangles.push_back({id(x, y), id(x + 1, y), id(x + 1, y + 1)});
      triangles.push_back({id(x, y), id(x + 1, y + 1), id(x, y + 1)});
    }
  for (const auto &faces : {quads, triangles}) {
    auto mesh = subdivtest::polygonMesh(points, faces);
    mesh->polygonate(0.2);
    ASSERT_TRUE(lvtest::meshIsSound(*mesh));
    const WingedEdgeObject &o = mesh->objects.front();
    EXPECT_EQ(subdivtest::euler(o), 0);
    EXPECT_GE(o.faces.size(), 2u);
    for (const WEEdge &e : o.edges)
      EXPECT_NE(e.face1, e.face2) << "edge " << e.index;
    // The polygonated ring still refines into a sound mesh.
    mesh->subdivide(2, 1);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
    EXPECT_EQ(subdivtest::euler(mesh->objects.front()), 0);
  }
}

TEST_F(Polygonate, SharpEdgesAreBordersAndCreasesBeyondTheAngle)
{
  auto cube = lvtest::buildMesh({lvtest::closedCube()});
  cube->markSharpEdges(115);
  int sharp = 0;
  for (const WEEdge &e : cube->objects.front().edges) {
    // The cube's edges join perpendicular faces; the diagonals do not.
    const bool crease = std::fabs(e.face1->normal.dot(e.face2->normal)) < 0.5f;
    EXPECT_EQ(bool(e.flags & WEEdge::SHARP), crease) << "edge " << e.index;
    sharp += crease ? 1 : 0;
  }
  EXPECT_EQ(sharp, 12);
  for (const WEVertex &v : cube->objects.front().vertices)
    EXPECT_EQ(v.flags, int(WEVertex::ON_SHARP_EDGE));

  // 180 - angle: with 95 degrees the 90-degree fold of the book counts,
  // with 80 it does not; borders always do, and marks stay.
  for (double angle : {95.0, 80.0}) {
    auto book = lvtest::buildMesh({lvtest::book()});
    book->markSharpEdges(angle);
    for (const WEEdge &e : book->objects.front().edges) {
      const bool fold = !e.isBorder() && e.face1->normal.dot(e.face2->normal) < 0.5f;
      EXPECT_EQ(bool(e.flags & WEEdge::SHARP), e.isBorder() || (fold && angle > 90))
          << angle << " edge " << e.index;
    }
  }
  auto book = lvtest::buildMesh({lvtest::book()});
  book->markSharpEdges(95);
  book->markSharpEdges(80);
  int sharpEdges = 0;
  for (const WEEdge &e : book->objects.front().edges)
    sharpEdges += (e.flags & WEEdge::SHARP) ? 1 : 0;
  EXPECT_EQ(sharpEdges, 7) << "six border edges and the fold";
}

TEST_F(Polygonate, ConnectObjectsWeldsTouchingParts)
{
  auto cubes = lvtest::buildMesh({lvtest::closedCube(), lvtest::closedCube({1, 0, 0})});
  cubes->connectObjects();
  ASSERT_EQ(cubes->getNumObjects(), 1);
  EXPECT_EQ(cubes->getNumVertices(), 12);
  EXPECT_EQ(cubes->getNumFaces(), 24) << "the touching faces stay";
  EXPECT_TRUE(lvtest::meshIsSound(*cubes));
  EXPECT_EQ(cubes->objects.front().objectId, 0);
}

// A zero-length edge must not make the weld distance 0: two squares 0.001
// apart are welded along their seam although one holds a sliver triangle
// with two coincident corners.
TEST_F(Polygonate, ConnectObjectsIgnoresZeroLengthEdges)
{
  auto mesh = std::make_unique<WingedEdgeMesh>();
  lvtest::addPolygonObject(*mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 0}},
                           {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}, 0);
  lvtest::addPolygonObject(*mesh, {{1.001f, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1.001f, 1, 0}},
                           {{0, 1, 2, 3}}, 1);
  mesh->connectObjects();
  ASSERT_EQ(mesh->getNumObjects(), 1);
  EXPECT_EQ(mesh->getNumVertices(), 7);
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
  int inner = 0;
  for (const WEEdge &e : mesh->objects.front().edges)
    inner += e.face2 ? 1 : 0;
  EXPECT_EQ(inner, 3) << "two diagonals and the seam";

  // Nothing to measure: no objects, or objects without edges.
  WingedEdgeMesh empty;
  empty.connectObjects();
  EXPECT_EQ(empty.getNumObjects(), 0);
  auto hollow = lvtest::buildMesh({{}, {}});
  hollow->connectObjects();
  EXPECT_EQ(hollow->getNumObjects(), 1);
  EXPECT_EQ(hollow->getNumVertices(), 0);
}

} // namespace
