/*
 * These tests check the half-edge model built from winged-edge meshes, or from direct addVertex,
 * addTriangle and linkTwins calls, against hand-counted shapes. expectSound checks the shared
 * invariants: ids equal positions; each triangle's three half-edges cycle back with the right
 * corners; twins pair up and are found by findHalfEdge; border half-edges carry no triangle and no
 * links; and ring walks only visit edges leaving their vertex. The tests cover counts, borders,
 * open and closed fans, id numbering across objects, pool counts and stamps through build and
 * clear, barycentric weights, and ring walks that must end on non-manifold links.
 */
#include "HqTestMeshes.h"

#include "support/MeshFixtures.h"

#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <set>

namespace {

typedef SbHeModelHQ::HalfEdge HalfEdge;
typedef SbHeModelHQ::Vertex Vertex;

// A border half-edge is one with no triangle. Each border edge contributes exactly one of them,
// since its twin lies inside a triangle.
int borderCount(const SbHeModelHQ &model)
{
  int n = 0;
  for (const HalfEdge *h : model.halfEdges)
    n += h->triangle == nullptr;
  return n;
}

// Structural invariants of a model built from a sound mesh.
void expectSound(const SbHeModelHQ &model)
{
  // A fatal assertion here returns only from this helper, so the caller's later checks still run.
  ASSERT_TRUE(model.linked);
  for (size_t i = 0; i < model.vertices.size(); ++i)
    ASSERT_EQ(model.vertices[i]->id, int(i));
  for (size_t i = 0; i < model.triangles.size(); ++i) {
    const SbHeModelHQ::Triangle *t = model.triangles[i];
    ASSERT_EQ(t->id, int(i));
    // Half-edge k of a triangle runs from corners[k] to corners[k + 1]. It stores the vertex it
    // ends at, and origin() gives the corner it starts from.
    const HalfEdge *h = t->edge;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(h->triangle, t);
      EXPECT_EQ(h->vertex, t->corners[(k + 1) % 3]);
      EXPECT_EQ(h->origin(), t->corners[k]);
      h = h->next;
    }
    // After three steps the next links must return to the first half-edge, closing the cycle.
    EXPECT_EQ(h, t->edge);
  }
  for (const HalfEdge *h : model.halfEdges) {
    ASSERT_NE(h->twin, nullptr);
    EXPECT_EQ(h->twin->twin, h);
    EXPECT_EQ(h->twin->vertex, h->origin());
    // Each directed edge exists once, so a lookup by origin id and end id returns this very
    // half-edge.
    EXPECT_EQ(model.findHalfEdge(h->origin()->id, h->vertex->id), h);
    // Border half-edges lie outside every triangle cycle and every ring link. Their twins must be
    // inside a triangle.
    if (!h->triangle) {
      EXPECT_EQ(h->next, nullptr);
      EXPECT_EQ(h->nextAround, nullptr);
      EXPECT_NE(h->twin->triangle, nullptr);
    }
  }
  // Every ring visits only half-edges leaving its vertex.
  for (const Vertex *v : model.vertices)
    for (SbHeModelHQ::RingWalk w(*v); w.current(); w.advance())
      EXPECT_EQ(w.current()->origin(), v);
}

} // namespace

TEST(SbHeModelHQ, SingleTriangle)
{
  auto mesh = lvtest::buildMesh({lvtest::singleTriangle()});
  SbHeModelHQ model;
  model.build(*mesh);
  expectSound(model);
  EXPECT_EQ(model.vertices.size(), 3u);
  EXPECT_EQ(model.triangles.size(), 1u);
  // Three inner half-edges plus three border twins make 6, and all three edges are on the border.
  EXPECT_EQ(model.halfEdges.size(), 6u);
  EXPECT_EQ(borderCount(model), 3);
  EXPECT_EQ(model.maxVertexId, 2);
  EXPECT_EQ(model.maxTriangleId, 0);
  for (const Vertex *v : model.vertices) {
    // Each corner leaves by one triangle half-edge and one border half-edge, so its ring length is
    // 2.
    EXPECT_EQ(v->ringLength(), 2);
    // A border vertex starts its fan at the triangle half-edge and ends at
    // the border one.
    EXPECT_NE(v->edge->triangle, nullptr);
    EXPECT_EQ(v->edge->nextAround->triangle, nullptr);
    EXPECT_EQ(v->normal, SbVec3f(0, 0, 1));
  }
  EXPECT_EQ(model.triangles[0]->normal, SbVec3f(0, 0, 1));
  EXPECT_EQ(model.bboxMin, SbVec3f(0, 0, 0));
  EXPECT_EQ(model.bboxMax, SbVec3f(1, 1, 0));
}

TEST(SbHeModelHQ, QuadFaceIsAFanAroundItsFirstCorner)
{
  WingedEdgeMesh mesh;
  lvtest::addPolygonObject(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
  SbHeModelHQ model;
  model.build(mesh);
  expectSound(model);
  ASSERT_EQ(model.triangles.size(), 2u);
  // The quad is split as a fan from corner 0: (0, 1, 2) and then (0, 2, 3), in face order.
  const int expected[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(model.triangles[t]->id, t);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(model.triangles[t]->corners[k]->id, expected[t][k]);
    EXPECT_EQ(model.triangles[t]->normal, SbVec3f(0, 0, 1));
  }
  EXPECT_EQ(borderCount(model), 4);
  // Vertex 0 leaves towards 1, 2 (the diagonal) and 3, giving a ring of 3. Vertex 1 leaves towards
  // 2 and, along the border, towards 0, giving 2.
  EXPECT_EQ(model.vertices[0]->ringLength(), 3);
  EXPECT_EQ(model.vertices[1]->ringLength(), 2);
}

TEST(SbHeModelHQ, ClosedMeshesHaveNoBorderAndClosedRings)
{
  const std::pair<lvtest::StripSet, SbVec3f> shapes[] = {
      {lvtest::closedCube(), SbVec3f(0.5f, 0.5f, 0.5f)}, {lvtest::icosphere(2), SbVec3f(0, 0, 0)}};
  for (const auto &shape : shapes) {
    auto mesh = lvtest::buildMesh({shape.first});
    SbHeModelHQ model;
    model.build(*mesh);
    expectSound(model);
    const WingedEdgeObject &object = mesh->objects.front();
    EXPECT_EQ(int(model.vertices.size()), mesh->getNumVertices());
    EXPECT_EQ(int(model.triangles.size()), mesh->getNumFaces());
    // On a closed mesh every edge has two triangle sides, so there are twice as many half-edges as
    // edges and none on the border.
    EXPECT_EQ(int(model.halfEdges.size()), 2 * mesh->getNumEdges());
    EXPECT_EQ(borderCount(model), 0);
    for (const WEVertex &wv : object.vertices) {
      const Vertex *v = model.vertices[size_t(wv.index)];
      EXPECT_EQ(v->position, wv.position);
      // The fan around each vertex must meet every winged-edge edge at that vertex exactly once.
      EXPECT_EQ(v->ringLength(), int(wv.edges.size()));
      SbHeModelHQ::RingWalk walk(*v);
      while (walk.current())
        walk.advance();
      EXPECT_TRUE(walk.closed());
      EXPECT_GT(v->normal.dot(v->position - shape.second), 0.0f); // facing out
    }
  }
}

TEST(SbHeModelHQ, OpenMeshHasBorderHalfEdges)
{
  auto mesh = lvtest::buildMesh({lvtest::openSquare(3)});
  SbHeModelHQ model;
  model.build(*mesh);
  expectSound(model);
  int borderEdges = 0;
  for (const WEEdge &e : mesh->objects.front().edges)
    borderEdges += e.isBorder();
  EXPECT_EQ(borderCount(model), borderEdges);
  // openSquare(3) has 3 border edges on each of its 4 sides, giving 12.
  EXPECT_EQ(borderEdges, 12);
  for (const Vertex *v : model.vertices) {
    SbHeModelHQ::RingWalk walk(*v);
    const HalfEdge *last = nullptr;
    for (; walk.current(); walk.advance())
      last = walk.current();
    // Border vertices are found from coordinates alone, assuming the square spans 0 to 3 in x and
    // y.
    const bool onBorder = v->position[0] == 0 || v->position[0] == 3 || v->position[1] == 0 ||
                          v->position[1] == 3;
    EXPECT_EQ(walk.closed(), !onBorder);
    if (onBorder) {
      EXPECT_EQ(last->triangle, nullptr); // the fan ends at the border
    }
  }
}

TEST(SbHeModelHQ, VertexIdsRunOnAcrossObjects)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube(), lvtest::closedCube({2, 0, 0})});
  SbHeModelHQ model;
  model.build(*mesh);
  expectSound(model);
  ASSERT_EQ(model.vertices.size(), 16u);
  EXPECT_EQ(model.maxVertexId, 15);
  // Two cubes give 8 + 8 vertices and 12 + 12 triangles. The second object's ids start at 8 for
  // vertices and at 12 for triangles.
  EXPECT_EQ(model.maxTriangleId, 23);
  const WingedEdgeObject &second = *std::next(mesh->objects.begin());
  EXPECT_EQ(model.vertices[8]->position, second.vertices.front().position);
  for (const SbHeModelHQ::Triangle *t : model.triangles)
    for (const Vertex *c : t->corners)
      EXPECT_EQ(c->id >= 8, t->id >= 12);
  EXPECT_EQ(model.bboxMin, SbVec3f(0, 0, 0));
  // The second cube sits at x = 2 with unit size, which stretches the box to x = 3.
  EXPECT_EQ(model.bboxMax, SbVec3f(3, 1, 1));
}

TEST(SbHeModelHQ, ClearingAndStamps)
{
  // The pools are static and shared, so counts are taken relative to their state before this
  // block.
  const int halfEdgesBefore = SbHeModelHQ::hePool.liveCount();
  const int verticesBefore = SbHeModelHQ::vtxPool.liveCount();
  const int trianglesBefore = SbHeModelHQ::triPool.liveCount();
  {
    SbHeModelHQ model;
    const int fresh = model.stamp;
    WingedEdgeMesh empty;
    model.build(empty); // first build of a fresh model keeps its stamp
    EXPECT_TRUE(model.linked);
    EXPECT_TRUE(model.vertices.empty());
    EXPECT_EQ(model.stamp, fresh);
    model.build(empty); // empty but linked: cleared, new stamp
    EXPECT_NE(model.stamp, fresh);

    auto mesh = lvtest::buildMesh({lvtest::icosphere(1)});
    model.build(*mesh);
    // icosphere(1) has 80 triangles and 120 edges, so 240 half-edges, none of them on the border.
    EXPECT_EQ(SbHeModelHQ::triPool.liveCount(), trianglesBefore + 80);
    EXPECT_EQ(SbHeModelHQ::hePool.liveCount(), halfEdgesBefore + 240);
    const int built = model.stamp;
    model.clear();
    EXPECT_NE(model.stamp, built);
    // clear resets both maximum ids to -1 and marks the model unlinked.
    EXPECT_EQ(model.maxVertexId, -1);
    EXPECT_EQ(model.maxTriangleId, -1);
    EXPECT_FALSE(model.linked);
    const int cleared = model.stamp;
    model.clear(); // nothing left: nothing happens
    EXPECT_EQ(model.stamp, cleared);
    model.build(*mesh);
  } // the destructor frees the rebuilt model
  // After the destructor runs, all three pools must be back at their starting counts.
  EXPECT_EQ(SbHeModelHQ::hePool.liveCount(), halfEdgesBefore);
  EXPECT_EQ(SbHeModelHQ::vtxPool.liveCount(), verticesBefore);
  EXPECT_EQ(SbHeModelHQ::triPool.liveCount(), trianglesBefore);
}

TEST(SbHeModelHQ, Barycentric)
{
  SbHeModelHQ model;
  model.addVertex(SbVec3f(0, 0, 0), 0);
  model.addVertex(SbVec3f(2, 0, 0), 1);
  model.addVertex(SbVec3f(0, 4, 0), 2);
  // Vertices 3 and 4 lie on one line through vertex 0, which gives the second triangle zero area.
  model.addVertex(SbVec3f(1, 1, 1), 3);
  model.addVertex(SbVec3f(2, 2, 2), 4);
  model.addTriangle(0, 1, 2, 0);
  model.addTriangle(0, 3, 4, 1); // collinear corners: no area
  model.linkTwins();
  struct Case {
    SbVec3f point;
    float u, v;
  };
  // For the triangle (0,0,0), (2,0,0), (0,4,0), u weighs the second corner and v the third. So (1,
  // 2, 0) = 0.5·(2,0,0) + 0.5·(0,4,0) gives u = v = 0.5, and (-2, 0, 0) gives u = -1.
  const Case cases[] = {
      {{0, 0, 0}, 0, 0},       {{2, 0, 0}, 1, 0},        {{0, 4, 0}, 0, 1},
      {{1, 2, 0}, 0.5f, 0.5f}, {{1, 2, 7}, 0.5f, 0.5f}, // projected along the normal
      {{-2, 0, 0}, -1, 0},     // outside: negative weight
  };
  for (const Case &c : cases) {
    // Both outputs start at -9 so that a case passes only if barycentric writes both.
    float u = -9, v = -9;
    model.triangles[0]->barycentric(c.point, u, v);
    EXPECT_NEAR(u, c.u, 1e-6f);
    EXPECT_NEAR(v, c.v, 1e-6f);
  }
  float u = 0, v = 0;
  model.triangles[1]->barycentric(SbVec3f(1.5f, 1.5f, 1.5f), u, v);
  // With no area there is nothing to project onto, and the collinear triangle yields 1/3 for each
  // weight.
  EXPECT_FLOAT_EQ(u, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(v, 1.0f / 3.0f);
  EXPECT_EQ(model.triangles[1]->normal, SbVec3f(0, 0, 0));
}

// Non-manifold input: fans that fork or run into each other must end.
TEST(SbHeModelHQ, NonManifoldRingWalksEnd)
{
  // A fin (three triangles on one edge) and a bow-tie (two fans meeting at
  // one vertex), through the mesh builder.
  WingedEdgeMesh bowTie;
  // The two triangles share only vertex 0, so its two fans meet without sharing an edge.
  lvtest::addPolygonObject(bowTie, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}},
                           {{0, 1, 2}, {0, 3, 4}});
  auto fin = lvtest::buildMesh({lvtest::fin()});
  for (const WingedEdgeMesh *mesh : {&bowTie, fin.get()}) {
    SbHeModelHQ model;
    model.build(*mesh);
    for (const Vertex *v : model.vertices) {
      const int r = v->ringLength();
      // The walk must end, so a ring can never be longer than the total number of half-edges.
      EXPECT_LE(r, int(model.halfEdges.size()));
    }
  }

  // Triangles that run one directed edge the same way (inconsistent
  // orientation), built directly: every triangle keeps its own cycle.
  SbHeModelHQ model;
  for (int i = 0; i < 5; ++i)
    model.addVertex(SbVec3f(float(i % 2), float(i / 2), float(i % 3)), i);
  model.addTriangle(0, 1, 2, 0);
  // This triangle repeats the directed edge 0→1 of the first triangle, and the next one runs 1→0,
  // so twin linking meets conflicts.
  model.addTriangle(0, 1, 3, 1);
  model.addTriangle(1, 0, 4, 2);
  model.addTriangle(0, 2, 3, 3);
  model.linkTwins();
  for (const SbHeModelHQ::Triangle *t : model.triangles)
    EXPECT_EQ(t->edge->next->next->next, t->edge);
  for (const Vertex *v : model.vertices)
    EXPECT_LE(v->ringLength(), int(model.halfEdges.size()));

  // A fan whose links run into a loop that misses the start (rho shape).
  HalfEdge h[4];
  SbHeModelHQ::Vertex v;
  v.edge = &h[0];
  h[0].nextAround = &h[1];
  h[1].nextAround = &h[2];
  h[2].nextAround = &h[3];
  h[3].nextAround = &h[1];
  std::vector<const HalfEdge *> visited;
  SbHeModelHQ::RingWalk walk(v);
  for (; walk.current(); walk.advance())
    visited.push_back(walk.current());
  // The walk visits each half-edge once and stops at the first repeat. Because it never returned
  // to its start, it reports not closed.
  EXPECT_EQ(visited, (std::vector<const HalfEdge *>{&h[0], &h[1], &h[2], &h[3]}));
  EXPECT_FALSE(walk.closed());
  EXPECT_EQ(v.ringLength(), 4);
}
