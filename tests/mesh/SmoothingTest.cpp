// Smoothing: relaxation towards the face centroids that keeps the sum of
// the positions, with its "ping "/"pong " progress marks.

#include "SubdivisionFixtures.h"

#include "support/GLFixture.h"

#include <Lumivar/mesh/Smoothing.h>

#include <gtest/gtest.h>

namespace {

using subdivtest::positions;

class Smoothing : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

SbVec3f sum(const std::vector<SbVec3f> &points)
{
  SbVec3f total(0, 0, 0);
  for (const SbVec3f &p : points)
    total += p;
  return total;
}

// A cube with one corner pulled out, closed or with a border.
std::unique_ptr<WingedEdgeMesh> spiked(bool closed)
{
  lvtest::StripSet strips = closed ? lvtest::closedCube() : lvtest::openSquare(3);
  strips.points[closed ? 0 : 5][2] += 2.0f;
  return lvtest::buildMesh({strips});
}

TEST_F(Smoothing, KeepsTheSumOfPositionsAndFlattensASpike)
{
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    auto mesh = spiked(closed);
    WingedEdgeObject &o = mesh->objects.front();
    const std::vector<SbVec3f> before = positions(o);
    size_t spike = 0; // the highest vertex
    for (size_t i = 0; i < before.size(); ++i)
      spike = before[i][2] > before[spike][2] ? i : spike;
    testing::internal::CaptureStdout();
    lmesh::smoothObject(o, 3, 0.5, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ping pong ping pong ping pong ");
    const std::vector<SbVec3f> after = positions(o);
    EXPECT_TRUE(sum(after).equals(sum(before), 1e-4f));
    EXPECT_LT(after[spike][2], before[spike][2]);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
  }
}

TEST_F(Smoothing, OneStepMovesAVertexAndItsNeighboursByTheRule)
{
  // Tetrahedron: vertex 0 has n = 3 edges, each with two faces. C is the
  // mean of the six face centroids met on its edges (each of its three
  // faces twice); d = (V - C) s. V loses 3/4 d, each neighbour gains d/4
  // from it (and moves by its own share as well).
  auto mesh = subdivtest::tetrahedron();
  WingedEdgeObject &o = mesh->objects.front();
  const std::vector<SbVec3f> p = positions(o);
  const std::vector<SbVec3f> centroids = o.computeFaceCentroids();
  std::vector<SbVec3f> expected = p;
  for (const WEVertex &v : o.vertices) {
    SbVec3f c(0, 0, 0);
    for (const WEEdge *e : v.edges)
      c += centroids[size_t(e->face1->index)] + centroids[size_t(e->face2->index)];
    const SbVec3f d = (v.position - c / 6.0f) * 0.3f;
    expected[size_t(v.index)] -= d * 0.75f;
    for (const WEEdge *e : v.edges)
      expected[size_t(e->otherVertex(&v)->index)] += d * 0.25f;
  }
  testing::internal::CaptureStdout();
  lmesh::smoothStep(o, 0.3, false);
  testing::internal::GetCapturedStdout();
  const std::vector<SbVec3f> after = positions(o);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(after[i].equals(expected[i], 1e-6f)) << i;
}

TEST_F(Smoothing, SpeedZeroAndIsolatedVerticesStay)
{
  auto mesh = spiked(true);
  WingedEdgeObject &o = mesh->objects.front();
  WEVertex *lonely = o.addVertex();
  lonely->position.setValue(5, 5, 5);
  const std::vector<SbVec3f> before = positions(o);
  testing::internal::CaptureStdout();
  lmesh::smoothStep(o, 0.0, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ping pong ");
  EXPECT_EQ(positions(o), before);

  testing::internal::CaptureStdout();
  mesh->smooth(2, 1.0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(lonely->position, SbVec3f(5, 5, 5));
  for (const SbVec3f &p : positions(o))
    for (int a = 0; a < 3; ++a)
      EXPECT_FALSE(std::isnan(p[a]));

  // Zero steps write nothing and move nothing.
  testing::internal::CaptureStdout();
  mesh->smooth(0, 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// With fix only vertices without flags are written.
TEST_F(Smoothing, FixKeepsFlaggedVertices)
{
  auto mesh = spiked(true);
  WingedEdgeObject &o = mesh->objects.front();
  WEVertex &first = o.vertices.front();
  first.flags = WEVertex::ON_SHARP_EDGE;
  const SbVec3f kept = first.position;
  const std::vector<SbVec3f> before = positions(o);
  testing::internal::CaptureStdout();
  lmesh::smoothObject(o, 2, 0.5, true);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(first.position, kept);
  int moved = 0;
  for (const WEVertex &v : o.vertices)
    moved += v.position != before[size_t(v.index)] ? 1 : 0;
  EXPECT_GT(moved, 0);
}

} // namespace
