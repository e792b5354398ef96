// The triangle and zig-zag repairs, driven directly on hand-marked
// silhouettes of a flat grid (openSquare(4): points (x, y, 0), each unit
// square split along the diagonal from (x, y-1) to (x+1, y), normals +z).

#include "EdgeTestSupport.h"
#include "support/GLFixture.h"
#include "support/MeshFixtures.h"

#include <Lumivar/edges/SilhouetteCore.h>
#include <Lumivar/edges/SilhouetteRepair.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class Repair : public ::testing::Test {
protected:
  void SetUp() override
  {
    lvtest::initLibrary();
    mesh = lvtest::buildMesh({lvtest::openSquare(4)});
    set.resize(*mesh);
  }

  WingedEdgeObject &object() { return mesh->objects.front(); }
  WEEdge *edge(SbVec3f a, SbVec3f b)
  {
    WEEdge *e = edgetest::edgeBetween(object(), a, b);
    EXPECT_TRUE(e) << "no edge";
    return e;
  }
  WEVertex *vertex(SbVec3f p) { return edgetest::vertexAt(object(), p); }
  // Enters the edges as counted silhouette edges.
  void silhouette(std::initializer_list<WEEdge *> edges)
  {
    for (WEEdge *e : edges)
      set.enter(e, EdgeMark::SILHOUETTE, true);
  }
  // The set's output as end positions; the counters must be 0 afterwards.
  std::set<edgetest::Segment> output()
  {
    WEEdgeList out;
    set.output(out);
    EXPECT_TRUE(edgetest::countersAreZero(set));
    return edgetest::segments(out);
  }

  std::unique_ptr<WingedEdgeMesh> mesh;
  SilhouetteSet set;

  // The chunk triangle P Q R with the silhouette entering at P from the left
  // and leaving at Q to the right: the direct route P-Q or the one via R.
  const SbVec3f P{1, 1, 0}, Q{2, 1, 0}, R{2, 2, 0}, left{0, 1, 0}, right{3, 1, 0};
  void markChunk()
  {
    silhouette({edge(left, P), edge(P, Q), edge(Q, R), edge(P, R), edge(Q, right)});
  }
};

using edgetest::segment;

} // namespace

// An isolated triangle whose three edges are silhouette edges loses them
// all; one that also carries the sharp mark stays, only unmarked.
TEST_F(Repair, IsolatedChunkTriangleLosesItsEdges)
{
  WEEdge *sharp = edge(P, R);
  silhouette({edge(P, Q), edge(Q, R), sharp});
  sharp->flags |= EdgeMark::SHARP;
  silhouette::repairTriangles(set, {1.5f, 1.5f, 5});
  EXPECT_TRUE(set.contains(sharp));
  EXPECT_EQ(set.size(), 1u);
  EXPECT_EQ(sharp->flags, int(EdgeMark::SHARP));
  EXPECT_TRUE((sharp->face1->flags | sharp->face2->flags) & FaceMark::CHUNK_TRIANGLE);
  EXPECT_EQ(output(), std::set<edgetest::Segment>{segment(P, R)});

  silhouette({edge(P, Q), edge(Q, R), edge(P, R)});
  silhouette::repairTriangles(set, {1.5f, 1.5f, 5});
  EXPECT_TRUE(output().empty());
}

// When the corner off the silhouette's way is the farthest from the eye,
// the route through it goes and the direct edge stays.
TEST_F(Repair, ChunkKeepsTheNearerRoute)
{
  markChunk();
  silhouette::repairTriangles(set, {1.5f, -5, 1});
  EXPECT_EQ(output(), (std::set<edgetest::Segment>{segment(left, P), segment(P, Q),
                                                   segment(Q, right)}));
}

// A walk rates the routes it meets in turning order (clockwise about the
// normal): the first is chosen for removal, a later one replaces it only
// when its farthest corner is strictly farther. From the exit at P the route
// via R comes first and is always dropped; from the exit at Q the direct
// edge comes first and is dropped unless R is the farthest corner.
TEST_F(Repair, WalkDropsTheFirstRouteUnlessALaterOneIsFarther)
{
  struct Case {
    bool fromP;
    SbVec3f eye;
    bool directKept;
  };
  const Case cases[] = {{true, {1.5f, -5, 1}, true},
                        {true, {1.5f, 8, 1}, true},
                        {false, {1.5f, -5, 1}, true},
                        {false, {1.5f, 8, 1}, false}};
  for (const Case &c : cases) {
    SetUp();
    markChunk();
    for (WEEdge *e : {edge(P, Q), edge(Q, R), edge(P, R)})
      e->flags |= EdgeMark::CHUNK;
    const bool finished = c.fromP ? silhouette::walkChain(edge(left, P), vertex(P), c.eye, 100)
                                  : silhouette::walkChain(edge(Q, right), vertex(Q), c.eye, 100);
    EXPECT_TRUE(finished);
    const bool direct = edge(P, Q)->flags & EdgeMark::KEEP;
    const bool viaR = edge(P, R)->flags & EdgeMark::KEEP;
    EXPECT_EQ(direct, c.directKept) << c.fromP << " " << c.eye[1];
    EXPECT_NE(direct, viaR);
    EXPECT_EQ(viaR, bool(edge(Q, R)->flags & EdgeMark::KEEP));
    EXPECT_FALSE(edge(left, P)->flags & (EdgeMark::KEEP | EdgeMark::WALKED));
  }
}

// Broken links end a walk instead of looping: a missing wing, and exits
// whose wings turn in a circle that never leads back to the start.
TEST_F(Repair, WalksOverBrokenLinksEnd)
{
  markChunk();
  WEEdge *pr = edge(P, R);
  (pr->vertex1 == vertex(R) ? pr->nextFace1 : pr->nextFace2) = nullptr;
  silhouette::repairTriangles(set, {1.5f, -5, 1});
  output();

  SetUp();
  WEEdge *start = edge(left, P), *x = edge(P, {1, 0, 0}), *y = edge(P, {1, 2, 0});
  silhouette({start, x, y});
  auto wingAtP = [&](WEEdge *e) -> WEEdge *& {
    return e->vertex1 == vertex(P) ? e->nextFace1 : e->nextFace2;
  };
  wingAtP(start) = x;
  wingAtP(x) = y;
  wingAtP(y) = x;
  EXPECT_FALSE(silhouette::walkChain(start, vertex(P), {0, 0, 5}, 50));
}

// A zig-zag along two edges of a nearly edge-on triangle moves to its third
// edge when the criterion is at most 0.03, not above; not when the apex has
// a third silhouette edge, nor when one of the two edges is only a counted
// border edge.
TEST_F(Repair, ZigZagMovesToTheThirdEdgeOfANearlyEdgeOnTriangle)
{
  const SbVec3f apex{1, 2, 0}, low{1, 1, 0}, high{2, 2, 0};
  struct Case {
    const char *name;
    double criterion;
    bool thirdAtApex;
    bool borderOnly;
    bool moved;
  };
  const Case cases[] = {{"below", 0.0299, false, false, true},
                        {"above", 0.0301, false, false, false},
                        {"apex count 3", 0.01, true, false, false},
                        {"border", 0.01, false, true, false}};
  for (const Case &c : cases) {
    SetUp();
    WEEdge *p = edge(apex, low), *q = edge(apex, high);
    silhouette({q});
    if (c.borderOnly)
      set.enter(p, EdgeMark::BORDER, true);
    else
      silhouette({p});
    if (c.thirdAtApex)
      silhouette({edge(apex, {0, 2, 0})});
    const double z = c.criterion;
    silhouette::repairZigZagOrthographic(set, SbVec3f(float(std::sqrt(1 - z * z)), 0, float(z)));
    std::set<edgetest::Segment> expected = {segment(low, high)};
    if (!c.moved) {
      expected = {segment(apex, low), segment(apex, high)};
      if (c.thirdAtApex)
        expected.insert(segment(apex, {0, 2, 0}));
    }
    EXPECT_EQ(output(), expected) << c.name;
  }
}

TEST_F(Repair, PerspectiveZigZagMeasuresFromTheEye)
{
  const SbVec3f apex{1, 2, 0}, low{1, 1, 0}, high{2, 2, 0};
  for (float height : {2.0f, 4.0f}) {
    SetUp();
    silhouette({edge(apex, low), edge(apex, high)});
    silhouette::repairZigZagPerspective(set, {101.5f, 1.5f, height});
    EXPECT_EQ(output().size(), height == 2.0f ? 1u : 2u) << height;
  }
}
