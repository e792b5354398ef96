// Uniform refinement: Catmull-Clark, Doo-Sabin, Loop and modified Butterfly,
// subdividing and dividing, with their border, crease and extraordinary
// rules and the closing steps.

#include "SubdivisionFixtures.h"

#include "support/GLFixture.h"

#include <Lumivar/mesh/CatmullClarkSubdivision.h>
#include <Lumivar/mesh/DooSabinSubdivision.h>
#include <Lumivar/mesh/TriangleSubdivision.h>

#include <gtest/gtest.h>

#include <map>

namespace {

using subdivtest::positions;

class Subdivision : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

// Triangles that one Doo-Sabin step gives (after its triangulation): a
// face per face, two per two-faced edge, n - 2 per inner vertex of n edges.
int dooSabinTriangles(const WingedEdgeObject &o)
{
  int count = 0;
  for (const WEFace &f : o.faces)
    count += int(f.edges.size()) - 2;
  for (const WEEdge &e : o.edges)
    count += e.face2 ? 2 : 0;
  for (const WEVertex &v : o.vertices) {
    bool inner = true;
    for (const WEEdge *e : v.edges)
      inner = inner && !e->isBorder();
    count += inner ? int(v.edges.size()) - 2 : 0;
  }
  return count;
}

// Every scheme on every model: a sound mesh of triangles, the Euler
// characteristic kept, and the face count the scheme gives.
TEST_F(Subdivision, EverySchemeKeepsTheMeshSoundAndItsTopology)
{
  struct Scheme {
    const char *name;
    bool divide;
    int mode;
    std::function<int(const WingedEdgeObject &)> triangles; // after one step
  };
  auto timesFour = [](const WingedEdgeObject &o) { return 4 * int(o.faces.size()); };
  auto timesSix = [](const WingedEdgeObject &o) { return 6 * int(o.faces.size()); };
  const Scheme schemes[] = {{"divide Catmull-Clark", true, 2, timesSix},
                            {"divide Loop", true, 3, timesFour},
                            {"divide Butterfly", true, 4, timesFour},
                            {"Doo-Sabin", false, 1, dooSabinTriangles},
                            {"Catmull-Clark", false, 2, timesSix},
                            {"Loop", false, 3, timesFour},
                            {"Butterfly", false, 4, timesFour}};
  for (const subdivtest::Model &model : subdivtest::triangleModels()) {
    for (const Scheme &scheme : schemes) {
      SCOPED_TRACE(model.name + " / " + scheme.name);
      auto mesh = model.make();
      const WingedEdgeObject &object = mesh->objects.front();
      const int euler = subdivtest::euler(object);
      const int expected = scheme.triangles(object);
      const bool small = object.faces.size() <= 1000;
      if (scheme.divide)
        mesh->divide(scheme.mode, 1);
      else
        mesh->subdivide(scheme.mode, 1);
      ASSERT_TRUE(lvtest::meshIsSound(*mesh));
      EXPECT_TRUE(subdivtest::allTriangles(*mesh));
      EXPECT_EQ(subdivtest::euler(mesh->objects.front()), euler);
      EXPECT_EQ(int(mesh->objects.front().faces.size()), expected);
      // Two steps in one call: the second Catmull-Clark and Doo-Sabin
      // steps refine polygons (small models only, for time).
      if (!small)
        continue;
      if (scheme.divide)
        mesh->divide(scheme.mode, 2);
      else
        mesh->subdivide(scheme.mode, 2);
      ASSERT_TRUE(lvtest::meshIsSound(*mesh));
      EXPECT_EQ(subdivtest::euler(mesh->objects.front()), euler);
    }
  }
}

TEST_F(Subdivision, ZeroStepsDoNothingAndNegativeStepsOnlyClose)
{
  for (int mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    auto mesh = subdivtest::quadCube();
    const int stamp = mesh->getModificationStamp();
    mesh->subdivide(mode, 0);
    EXPECT_EQ(mesh->getNumFaces(), 6);
    mesh->subdivide(mode, -1);
    EXPECT_EQ(mesh->getNumFaces(), 12) << "triangulated, not refined";
    EXPECT_EQ(mesh->getNumVertices(), 8);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
    EXPECT_EQ(mesh->getModificationStamp(), stamp);
  }
  // Unknown modes change nothing.
  auto mesh = subdivtest::quadCube();
  mesh->subdivide(7, 1);
  mesh->divide(1, 1);
  EXPECT_EQ(mesh->getNumFaces(), 6);
}

// Closed mesh of valence 6 everywhere: old vertices move to
// 5/8 V + 1/16 (sum of the six neighbours).
TEST_F(Subdivision, LoopMovesRegularVerticesByTheFiveEighthsRule)
{
  auto mesh = lvtest::buildMesh({lvtest::stripsOf(lvmodels::torus(1.0f, 0.4f, 12, 8))});
  const WingedEdgeObject &before = mesh->objects.front();
  std::vector<SbVec3f> expected;
  for (const WEVertex &v : before.vertices) {
    ASSERT_EQ(v.edges.size(), 6u);
    SbVec3f ring(0, 0, 0);
    for (const WEEdge *e : v.edges)
      ring += e->otherVertex(&v)->position;
    expected.push_back(v.position * 0.625f + ring / 16.0f);
  }
  mesh->subdivide(3, 1);
  const std::vector<SbVec3f> after = positions(mesh->objects.front());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(after[i].equals(expected[i], 1e-5f)) << "vertex " << i;
}

// A single triangle: all edges are borders, so edge points are midpoints and
// each corner moves to 3/4 V + 1/8 (a + b).
TEST_F(Subdivision, LoopOnASingleTriangleFollowsTheBorderRules)
{
  auto mesh = lvtest::buildMesh({lvtest::singleTriangle()});
  const std::vector<SbVec3f> old = positions(mesh->objects.front());
  mesh->subdivide(3, 1);
  const std::vector<SbVec3f> now = positions(mesh->objects.front());
  ASSERT_EQ(now.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    const SbVec3f expected =
        old[size_t(i)] * 0.75f + (old[size_t((i + 1) % 3)] + old[size_t((i + 2) % 3)]) * 0.125f;
    EXPECT_TRUE(now[size_t(i)].equals(expected, 1e-6f)) << i;
  }
  std::set<std::pair<int, int>> midpoints;
  for (size_t k = 3; k < 6; ++k)
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b)
        if (now[k].equals((old[size_t(a)] + old[size_t(b)]) * 0.5f, 1e-6f))
          midpoints.insert({a, b});
  EXPECT_EQ(midpoints.size(), 3u);
}

// Butterfly interpolates; dividing (Loop or Butterfly) places the new
// vertices at midpoints and gives the same mesh for both modes.
TEST_F(Subdivision, ButterflyAndDividingKeepOldVerticesInPlace)
{
  for (const subdivtest::Model &model : subdivtest::triangleModels()) {
    SCOPED_TRACE(model.name);
    auto butterfly = model.make(), loopDivided = model.make(), butterflyDivided = model.make();
    const std::vector<SbVec3f> old = positions(butterfly->objects.front());
    butterfly->subdivide(4, 2);
    loopDivided->divide(3, 1);
    butterflyDivided->divide(4, 1);
    const std::vector<SbVec3f> smooth = positions(butterfly->objects.front());
    const std::vector<SbVec3f> a = positions(loopDivided->objects.front());
    const std::vector<SbVec3f> b = positions(butterflyDivided->objects.front());
    for (size_t i = 0; i < old.size(); ++i) {
      EXPECT_EQ(smooth[i], old[i]) << "vertex " << i;
      EXPECT_EQ(a[i], old[i]) << "vertex " << i;
    }
    EXPECT_EQ(a, b);
    // Every new vertex is the midpoint of an old edge.
    std::set<std::pair<float, float>> unused;
    for (const WEEdge &e : loopDivided->objects.front().edges) {
      const WEVertex *v = e.vertex1->index >= int(old.size()) ? e.vertex1 : e.vertex2;
      const WEVertex *end = e.otherVertex(v);
      if (v->index < int(old.size()) || end->index >= int(old.size()))
        continue;
      // v splits an old edge from `end`: the mirrored point is an old vertex.
      const SbVec3f mirror = v->position * 2.0f - end->position;
      bool found = false;
      for (const SbVec3f &p : old)
        found = found || p.equals(mirror, 1e-5f);
      EXPECT_TRUE(found) << "vertex " << v->index << " is not a midpoint";
    }
  }
}

// The vertex created on the edge between old vertices a and b: its only
// old neighbours are a and b.
const WEVertex *edgePointOf(const WingedEdgeObject &o, int oldCount, int a, int b)
{
  for (const WEVertex &v : o.vertices) {
    if (v.index < oldCount)
      continue;
    std::set<int> old;
    for (const WEEdge *e : v.edges)
      if (e->otherVertex(&v)->index < oldCount)
        old.insert(e->otherVertex(&v)->index);
    if (old == std::set<int>{a, b})
      return &v;
  }
  return nullptr;
}

// Butterfly stencils: the ten-point rule where both ends have valence 6,
// the mean of the two end stencils elsewhere (valence 3 on a tetrahedron).
TEST_F(Subdivision, ButterflyEdgePointStencils)
{
  // 6 x 6 grid cut by the diagonals (x,y)-(x+1,y+1): inner valence 6. The
  // heights are not affine, so every weight shows.
  const int n = 6;
  std::vector<SbVec3f> points;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x)
      points.emplace_back(float(x), float(y), 0.1f * float(x * x + 2 * y * y));
  std::vector<std::vector<int>> faces;
  auto id = [&](int x, int y) { return y * (n + 1) + x; };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      faces.push_back({id(x, y), id(x + 1, y), id(x + 1, y + 1)});
      faces.push_back({id(x, y), id(x + 1, y + 1), id(x, y + 1)});
    }
  auto grid = subdivtest::polygonMesh(points, faces);
  grid->subdivide(4, 1);
  // Edge (3,3)-(4,3): third corners (4,4) and (3,2); the triangles across
  // the other edges add (5,4), (3,4), (4,2) and (2,2).
  auto z = [&](int x, int y) { return points[size_t(id(x, y))][2]; };
  const float expected = 0.5f * (z(3, 3) + z(4, 3)) + 0.125f * (z(4, 4) + z(3, 2)) -
                         (z(5, 4) + z(3, 4) + z(4, 2) + z(2, 2)) / 16.0f;
  const WEVertex *v = edgePointOf(grid->objects.front(), int(points.size()), id(3, 3), id(4, 3));
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->position.equals(SbVec3f(3.5f, 3.0f, expected), 1e-5f)) << v->position[2];

  // Tetrahedron: both ends of valence 3, stencil 3/4 v + 5/12 n0 - 1/12
  // (n1 + n2) from each end, averaged: 7/12 (a + b) - 1/12 (c + d).
  auto tetra = subdivtest::tetrahedron();
  const std::vector<SbVec3f> p = positions(tetra->objects.front());
  tetra->subdivide(4, 1);
  ASSERT_TRUE(lvtest::meshIsSound(*tetra));
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      SbVec3f others(0, 0, 0);
      for (int c = 0; c < 4; ++c)
        if (c != a && c != b)
          others += p[size_t(c)];
      const WEVertex *e = edgePointOf(tetra->objects.front(), 4, a, b);
      ASSERT_NE(e, nullptr);
      const SbVec3f stencil = (p[size_t(a)] + p[size_t(b)]) * (7.0f / 12) - others / 12.0f;
      EXPECT_TRUE(e->position.equals(stencil, 1e-6f)) << a << "-" << b;
    }
}

TEST_F(Subdivision, CatmullClarkOnTheQuadCube)
{
  auto mesh = subdivtest::quadCube();
  mesh->subdivide(2, 1);
  ASSERT_TRUE(lvtest::meshIsSound(*mesh));
  EXPECT_EQ(mesh->getNumFaces(), 48);
  const std::vector<SbVec3f> p = positions(mesh->objects.front());
  // Corner (0,0,0): Q = (1/3,1/3,1/3), R = (1/6,1/6,1/6), n = 3.
  EXPECT_TRUE(p[0].equals(SbVec3f(2.0f / 9, 2.0f / 9, 2.0f / 9), 1e-6f));
  // Face points follow the old vertices in face order; the first face is
  // z = 0, centre (0.5, 0.5, 0).
  EXPECT_TRUE(p[8].equals(SbVec3f(0.5f, 0.5f, 0), 1e-6f));
  // Edge points follow the face points: edge (0,0,0)-(x,0,0) gets
  // (m + (f1 + f2) / 2) / 2 = (0.5, 0.125, 0.125) wherever it is.
  bool found = false;
  for (size_t i = 14; i < p.size(); ++i)
    found = found || p[i].equals(SbVec3f(0.5f, 0.125f, 0.125f), 1e-6f);
  EXPECT_TRUE(found);
}

// With sharp marks Catmull-Clark keeps the cube's edges through several
// steps; Loop honours them in its first step only.
TEST_F(Subdivision, SharpEdgesSurviveCatmullClarkButOnlyTheFirstLoopStep)
{
  auto cc = lvtest::buildMesh({lvtest::closedCube()});
  cc->markSharpEdges(115);
  cc->subdivide(2, 2);
  ASSERT_TRUE(lvtest::meshIsSound(*cc));
  int sharp = 0;
  for (const WEEdge &e : cc->objects.front().edges) {
    if (!(e.flags & WEEdge::SHARP))
      continue;
    ++sharp;
    // Both ends lie on a cube edge: two coordinates are 0 or 1.
    for (const WEVertex *v : {e.vertex1, e.vertex2}) {
      int extreme = 0;
      for (int a = 0; a < 3; ++a)
        extreme += (v->position[a] == 0 || v->position[a] == 1) ? 1 : 0;
      EXPECT_GE(extreme, 2);
      EXPECT_TRUE(v->flags & WEVertex::ON_SHARP_EDGE);
    }
  }
  EXPECT_EQ(sharp, 12 * 4) << "each cube edge split twice";
  for (const WEVertex &v : cc->objects.front().vertices)
    EXPECT_TRUE(subdivtest::onUnitCube(v.position)) << "vertex " << v.index;

  auto unmarked = lvtest::buildMesh({lvtest::closedCube()});
  unmarked->subdivide(2, 1);
  EXPECT_FALSE(subdivtest::onUnitCube(unmarked->objects.front().vertices.front().position));

  // Loop: the first step keeps the cube (corners stay, sharp edges get
  // midpoints, flat faces stay flat); the marks are then gone and the
  // second step rounds the corners.
  auto loop = lvtest::buildMesh({lvtest::closedCube()});
  loop->markSharpEdges(115);
  loop->subdivide(3, 1);
  for (const WEVertex &v : loop->objects.front().vertices)
    EXPECT_TRUE(subdivtest::onUnitCube(v.position)) << "vertex " << v.index;
  EXPECT_TRUE(lvtest::flagsAreClear(*loop));
  loop->subdivide(3, 1);
  EXPECT_FALSE(subdivtest::onUnitCube(positions(loop->objects.front())[0]));
}

TEST_F(Subdivision, CatmullClarkBorderVerticesFollowTheBorder)
{
  // Open 2 x 2 grid of quads in z = 0, its middle vertex lifted.
  auto mesh = subdivtest::polygonMesh(
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 1}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}},
      {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
  mesh->subdivide(2, 1);
  ASSERT_TRUE(lvtest::meshIsSound(*mesh));
  const std::vector<SbVec3f> p = positions(mesh->objects.front());
  // Border vertex (1,0,0) with border neighbours (0,0,0) and (2,0,0) stays
  // (3/4 V + 1/8 (a + b)); the corner (0,0,0) has two border edges too.
  EXPECT_TRUE(p[1].equals(SbVec3f(1, 0, 0), 1e-6f));
  EXPECT_TRUE(p[0].equals(SbVec3f(0.125f, 0, 0) + SbVec3f(0, 0.125f, 0), 1e-6f));
  // Every border vertex stays in z = 0: the lifted middle does not pull it.
  for (const WEEdge &e : mesh->objects.front().edges) {
    if (e.isBorder()) {
      EXPECT_EQ(e.vertex1->position[2], 0.0f);
    }
  }
  // The middle vertex (inner, n = 4) moves down towards its neighbours.
  EXPECT_LT(p[4][2], 1.0f);
  EXPECT_GT(p[4][2], 0.0f);
}

TEST_F(Subdivision, DooSabinCutsBackAnOpenBorder)
{
  auto mesh = lvtest::buildMesh({lvtest::openSquare(2)});
  const int expected = dooSabinTriangles(mesh->objects.front());
  mesh->subdivide(1, 1);
  ASSERT_TRUE(lvtest::meshIsSound(*mesh));
  EXPECT_EQ(mesh->getNumFaces(), expected);
  EXPECT_EQ(subdivtest::euler(mesh->objects.front()), 1);
  for (const WEVertex &v : mesh->objects.front().vertices)
    for (int a = 0; a < 2; ++a) {
      EXPECT_GT(v.position[a], 0.0f) << "vertex " << v.index;
      EXPECT_LT(v.position[a], 2.0f) << "vertex " << v.index;
    }
}

// Every object of a mesh is refined, and the refined mesh is rebuilt with
// its records in list order.
TEST_F(Subdivision, EveryObjectIsRefinedAndIndicesFollowTheLists)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube(), lvtest::singleTriangle(), {}});
  mesh->subdivide(3, 1);
  ASSERT_EQ(mesh->getNumObjects(), 3);
  auto o = mesh->objects.begin();
  EXPECT_EQ(o->faces.size(), 48u);
  EXPECT_EQ((++o)->faces.size(), 4u);
  EXPECT_EQ((++o)->faces.size(), 0u);
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
  for (const WingedEdgeObject &object : mesh->objects) {
    int i = 0;
    for (const WEFace &f : object.faces)
      EXPECT_EQ(f.index, i++);
  }
}

} // namespace

namespace {

// A band with a half twist: no consistent orientation exists, so the seam
// where the twist closes stays two border edges.
lvtest::StripSet moebius(int n)
{
  lvtest::StripSet set;
  set.strips.emplace_back();
  for (int i = 0; i < n; ++i) {
    const float u = 2.0f * 3.14159265f * float(i) / float(n);
    for (float w : {0.3f, -0.3f}) {
      const float r = 1.0f + w * std::cos(u / 2);
      set.points.emplace_back(r * std::cos(u), r * std::sin(u), w * std::sin(u / 2));
      set.strips[0].push_back(int(set.points.size()) - 1);
    }
  }
  set.strips[0].push_back(1);
  set.strips[0].push_back(0);
  return set;
}

// Two closed tetrahedra that share only the vertex 0.
lvtest::StripSet tetrahedraOnOneVertex()
{
  return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
          {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}, {0, 4, 5}, {0, 6, 4}, {4, 6, 5}, {0, 5, 6}},
          {}};
}

// At a vertex where two closed fans of faces meet, Doo-Sabin makes one
// vertex face per fan: the two tetrahedra come apart as two closed shells
// of 20 triangles each (4 + 2 * 6 + 4).
TEST_F(Subdivision, DooSabinGivesEachFanAtAVertexItsOwnFace)
{
  auto mesh = lvtest::buildMesh({tetrahedraOnOneVertex()});
  ASSERT_TRUE(lvtest::meshIsSound(*mesh));
  ASSERT_EQ(subdivtest::euler(mesh->objects.front()), 3);
  mesh->subdivide(1, 1);
  ASSERT_TRUE(lvtest::meshIsSound(*mesh));
  EXPECT_EQ(mesh->getNumFaces(), 40);
  EXPECT_EQ(subdivtest::euler(mesh->objects.front()), 4);
  size_t borders = 0;
  for (const WEEdge &e : mesh->objects.front().edges)
    borders += e.isBorder() ? 1 : 0;
  EXPECT_EQ(borders, 0u);
}

// Meshes the building leaves odd (three faces on an edge, a twisted band,
// a sliver with coincident corners, an empty object) go through every step
// without harm: a mesh that was sound stays sound.
TEST_F(Subdivision, OddMeshesGoThroughEveryStep)
{
  lvtest::StripSet sliver = lvtest::openSquare(1);
  sliver.points.emplace_back(1.0f, 1.0f, 0.0f); // a copy of a corner
  sliver.strips.push_back({3, 2, 4});
  const std::vector<std::pair<const char *, std::vector<lvtest::StripSet>>> meshes = {
      {"fin", {lvtest::fin()}},
      {"moebius", {moebius(12)}},
      {"sliver", {sliver}},
      {"empty and book", {{}, lvtest::book()}},
      {"tetrahedra on one vertex", {tetrahedraOnOneVertex()}}};
  const std::vector<std::pair<const char *, std::function<void(WingedEdgeMesh &)>>> steps = {
      {"polygonate", [](WingedEdgeMesh &m) { m.polygonate(0.2); }},
      {"sharp + Catmull-Clark",
       [](WingedEdgeMesh &m) {
         m.markSharpEdges(115);
         m.subdivide(2, 2);
       }},
      {"Doo-Sabin", [](WingedEdgeMesh &m) { m.subdivide(1, 2); }},
      {"sharp + Loop",
       [](WingedEdgeMesh &m) {
         m.markSharpEdges(115);
         m.subdivide(3, 2);
       }},
      {"Butterfly", [](WingedEdgeMesh &m) { m.subdivide(4, 2); }},
      {"divide", [](WingedEdgeMesh &m) { m.divide(2, 1); }},
      {"adaptive", [](WingedEdgeMesh &m) { m.adaptiveSubdivide(4, 2, true); }},
      {"connect + smooth", [](WingedEdgeMesh &m) {
         testing::internal::CaptureStdout(); // welding relinks: manifold errors again
         m.connectObjects();
         m.smooth(2, 1.0);
         testing::internal::GetCapturedStdout();
       }}};
  for (const auto &mesh : meshes)
    for (const auto &step : steps) {
      SCOPED_TRACE(std::string(mesh.first) + " / " + step.first);
      testing::internal::CaptureStdout(); // the building's manifold errors
      auto m = lvtest::buildMesh(mesh.second);
      testing::internal::GetCapturedStdout();
      const bool sound = lvtest::meshProblems(*m).empty();
      step.second(*m);
      if (sound) {
        EXPECT_TRUE(lvtest::meshIsSound(*m));
      }
      for (const WingedEdgeObject &o : m->objects)
        for (const WEVertex &v : o.vertices)
          EXPECT_FALSE(std::isnan(v.position[0]) || std::isnan(v.position[1]) ||
                       std::isnan(v.position[2]));
    }
}

} // namespace
