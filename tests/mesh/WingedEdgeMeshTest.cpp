// The mesh records and their core operations: stamps and the registry of
// live meshes, deep copies, walks and rotations, normals, flags.

#include "support/GLFixture.h"
#include "support/MeshChecker.h"
#include "support/MeshFixtures.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <set>

namespace {

class WingedEdgeRecords : public ::testing::Test {
protected:
  // Runs the library's initialisation before each test, since the mesh records below are built
  // through it.
  void SetUp() override { lvtest::initLibrary(); }
};

TEST_F(WingedEdgeRecords, StampsComeFromOneCounterAndAssignmentKeepsThem)
{
  WingedEdgeMesh a;
  WingedEdgeMesh b;
  // Constructing a mesh draws the next value from one shared counter, so b, built right after a,
  // is one above it.
  EXPECT_EQ(b.getModificationStamp(), a.getModificationStamp() + 1);
  lvtest::closedCube().addTo(a, 0);
  // Assignment copies a's objects but b keeps its own stamp, so the gap of one survives.
  b = a;
  EXPECT_EQ(b.getModificationStamp(), a.getModificationStamp() + 1);
  // rebuild goes through a temporary mesh, which takes a stamp of its own.
  b.rebuild();
  // b's stamp is still one above a's after the rebuild.
  EXPECT_EQ(b.getModificationStamp(), a.getModificationStamp() + 1);
  WingedEdgeMesh c;
  // If a holds n and b holds n+1, the temporary inside rebuild took n+2, so c gets n+3, two above
  // b.
  EXPECT_EQ(c.getModificationStamp(), b.getModificationStamp() + 2);
}

TEST_F(WingedEdgeRecords, RegistryKnowsWhichMeshesAreAlive)
{
  auto *mesh = new WingedEdgeMesh;
  const int stamp = mesh->getModificationStamp();
  // isAlive needs both the address and the stamp to match, which is why stamp + 1 at the same
  // address fails.
  EXPECT_TRUE(WingedEdgeMesh::isAlive(mesh, stamp));
  EXPECT_FALSE(WingedEdgeMesh::isAlive(mesh, stamp + 1));
  delete mesh;
  EXPECT_FALSE(WingedEdgeMesh::isAlive(mesh, stamp));

  // A new mesh at a freed mesh's address is not the remembered one.
  alignas(WingedEdgeMesh) unsigned char storage[sizeof(WingedEdgeMesh)];
  // Placement new into one buffer puts two meshes at the same address in turn, so only the stamp
  // can tell them apart.
  auto *first = new (storage) WingedEdgeMesh;
  const int firstStamp = first->getModificationStamp();
  first->~WingedEdgeMesh();
  auto *second = new (storage) WingedEdgeMesh;
  EXPECT_FALSE(WingedEdgeMesh::isAlive(second, firstStamp));
  EXPECT_TRUE(WingedEdgeMesh::isAlive(second, second->getModificationStamp()));
  // The destructor is called by hand because the storage is a stack buffer, not a heap allocation.
  second->~WingedEdgeMesh();
}

// The copy has the same records, indices, ids, counts and links, in new
// allocations.
void expectSameStructure(const WingedEdgeMesh &copy, const WingedEdgeMesh &source)
{
  // ASSERT inside a void helper only returns from the helper, so a count mismatch stops the deeper
  // loops from running off the lists.
  ASSERT_EQ(copy.getNumObjects(), source.getNumObjects());
  auto s = source.objects.begin();
  for (const WingedEdgeObject &c : copy.objects) {
    const WingedEdgeObject &o = *s++;
    EXPECT_EQ(c.objectId, o.objectId);
    EXPECT_EQ(c.numVertices, o.numVertices);
    EXPECT_EQ(c.numEdges, o.numEdges);
    EXPECT_EQ(c.numFaces, o.numFaces);
    ASSERT_EQ(c.edges.size(), o.edges.size());
    ASSERT_EQ(c.faces.size(), o.faces.size());
    ASSERT_EQ(c.vertices.size(), o.vertices.size());
    // Links are compared by index, because copy and source live at different addresses, and a null
    // link maps to -1 so that two missing faces at a border compare equal.
    auto idx = [](const auto *record) { return record ? record->index : -1; };
    auto e = o.edges.begin();
    for (const WEEdge &ce : c.edges) {
      const WEEdge &oe = *e++;
      // Distinct addresses show that the copy made new records instead of sharing the source's.
      EXPECT_NE(&ce, &oe);
      EXPECT_EQ(ce.index, oe.index);
      EXPECT_EQ(ce.flags, oe.flags);
      EXPECT_EQ(idx(ce.vertex1), idx(oe.vertex1));
      EXPECT_EQ(idx(ce.vertex2), idx(oe.vertex2));
      EXPECT_EQ(idx(ce.face1), idx(oe.face1));
      EXPECT_EQ(idx(ce.face2), idx(oe.face2));
      EXPECT_EQ(idx(ce.prevFace1), idx(oe.prevFace1));
      EXPECT_EQ(idx(ce.nextFace1), idx(oe.nextFace1));
      EXPECT_EQ(idx(ce.prevFace2), idx(oe.prevFace2));
      EXPECT_EQ(idx(ce.nextFace2), idx(oe.nextFace2));
    }
    auto v = o.vertices.begin();
    for (const WEVertex &cv : c.vertices) {
      const WEVertex &ov = *v++;
      EXPECT_EQ(cv.position, ov.position);
      EXPECT_EQ(cv.normal, ov.normal);
      ASSERT_EQ(cv.edges.size(), ov.edges.size());
      for (size_t k = 0; k < cv.edges.size(); ++k)
        EXPECT_EQ(cv.edges[k]->index, ov.edges[k]->index);
    }
    auto f = o.faces.begin();
    for (const WEFace &cf : c.faces) {
      const WEFace &of = *f++;
      EXPECT_EQ(cf.normal, of.normal);
      ASSERT_EQ(cf.edges.size(), of.edges.size());
      for (size_t k = 0; k < cf.edges.size(); ++k)
        EXPECT_EQ(cf.edges[k]->index, of.edges[k]->index);
    }
  }
}

TEST_F(WingedEdgeRecords, CopiesAndRebuildsKeepTheStructure)
{
  auto source = lvtest::buildMesh({lvtest::icosphere(1), lvtest::openSquare(2), {}});
  source->setCurvatureMode(9);
  source->setCurvatureThreshold(0.5);
  // A flag set on a single edge shows that edge flags are copied too, not just links.
  source->objects.front().edges.front().flags = WEEdge::SHARP;

  WingedEdgeMesh copy;
  copy = *source;
  expectSameStructure(copy, *source);
  EXPECT_EQ(copy.getCurvatureMode(), 9);
  EXPECT_EQ(copy.getCurvatureThreshold(), 0.5);
  EXPECT_TRUE(lvtest::meshIsSound(copy));

  // Assigning to itself keeps everything.
  WingedEdgeMesh &self = copy;
  // Assigning the mesh to itself must leave the structure unchanged.
  copy = self;
  expectSameStructure(copy, *source);

  copy.rebuild();
  expectSameStructure(copy, *source);
  EXPECT_TRUE(lvtest::meshIsSound(copy));

  copy.copyObjects(*source);
  // copy already held as many objects as source, so twice that count means copyObjects appends the
  // source's objects instead of replacing them.
  EXPECT_EQ(copy.getNumObjects(), 6);
}

TEST_F(WingedEdgeRecords, CountsAreListLengths)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube(), lvtest::singleTriangle()});
  // The stored counter is set to nonsense on purpose: the totals below are 8+3 vertices, 18+3
  // edges and 12+1 faces, so they come from list lengths, not from numVertices.
  mesh->objects.front().numVertices = 100;
  EXPECT_EQ(mesh->getNumObjects(), 2);
  EXPECT_EQ(mesh->getNumVertices(), 11);
  EXPECT_EQ(mesh->getNumEdges(), 21);
  EXPECT_EQ(mesh->getNumFaces(), 13);
}

TEST_F(WingedEdgeRecords, FlipTwiceRestoresAnEdge)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube()});
  WEEdge &e = mesh->objects.front().edges.front();
  const WEEdge before = e;
  // flip swaps the two vertices and exchanges prev and next on each side, so doing it twice
  // restores the edge.
  e.flip();
  EXPECT_EQ(e.vertex1, before.vertex2);
  EXPECT_EQ(e.nextFace1, before.prevFace1);
  EXPECT_EQ(e.prevFace2, before.nextFace2);
  e.flip();
  EXPECT_EQ(e.vertex1, before.vertex1);
  EXPECT_EQ(e.vertex2, before.vertex2);
  EXPECT_EQ(e.prevFace1, before.prevFace1);
  EXPECT_EQ(e.nextFace1, before.nextFace1);
  EXPECT_EQ(e.prevFace2, before.prevFace2);
  EXPECT_EQ(e.nextFace2, before.nextFace2);
  EXPECT_EQ(e.otherVertex(e.vertex1->index), e.vertex2);
  EXPECT_EQ(e.otherVertex(e.vertex2->index), e.vertex1);
}

// The rotation about a vertex meets every incident edge once, turning
// counter-clockwise about the vertex normal (clockwise on request), and
// crosses a hole exactly once at a border vertex.
TEST_F(WingedEdgeRecords, RotationAboutAVertexVisitsItsRing)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2), lvtest::openSquare(2)});
  for (const WingedEdgeObject &object : mesh->objects) {
    for (const WEVertex &v : object.vertices) {
      for (bool clockwise : {false, true}) {
        // The ring starts with edges[0], and each callback call appends the edge the rotation
        // reaches next.
        std::vector<const WEEdge *> ring = {v.edges[0]};
        int holes = 0;
        const bool closed = v.walkAround(v.edges[0], [&](WEEdge *e) {
          WEFace *crossed = nullptr;
          // The step from the previous edge is taken again only to see whether it crossed a face;
          // a null crossed face counts as a hole.
          ring.back()->nextAround(&v, clockwise, &crossed);
          holes += crossed ? 0 : 1;
          ring.push_back(e);
          return true;
        }, clockwise);
        ASSERT_TRUE(closed);
        WEFace *crossed = nullptr;
        // The closing step from the last edge back to the start is counted too, so a full turn is
        // checked.
        ring.back()->nextAround(&v, clockwise, &crossed);
        holes += crossed ? 0 : 1;
        EXPECT_EQ(std::set<const WEEdge *>(ring.begin(), ring.end()),
                  std::set<const WEEdge *>(v.edges.begin(), v.edges.end()));
        bool border = false;
        for (const WEEdge *e : v.edges)
          border = border || e->isBorder();
        EXPECT_EQ(holes, border ? 1 : 0);
        // A border vertex's ring is not a full turn, so the orientation test applies only to
        // interior vertices.
        if (border)
          continue;
        for (size_t k = 0; k < ring.size(); ++k) {
          const SbVec3f a = ring[k]->otherVertex(&v)->position - v.position;
          const SbVec3f b = ring[(k + 1) % ring.size()]->otherVertex(&v)->position - v.position;
          // For consecutive spokes a and b, a × b · normal is positive when the turn is
          // counter-clockwise, and the sign is flipped for the clockwise walk.
          EXPECT_GT(a.cross(b).dot(v.normal) * (clockwise ? -1.0f : 1.0f), 0.0f);
        }
      }
    }
  }
}

// Walks end on broken links instead of looping.
TEST_F(WingedEdgeRecords, WalksOverBrokenLinksEnd)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(1)});
  WingedEdgeObject &object = mesh->objects.front();
  WEVertex &v = object.vertices.front();
  WEEdge *second = v.edges[0]->nextAround(&v);
  // The wing on v's side of the second edge now points back at the same edge, so the rotation
  // would keep returning to it.
  second->wing(&v == second->vertex1 ? 2 : 1, &v) = second; // turns on the spot
  int steps = 0;
  // The callback stops after 1000 steps only as a guard; the walk must give up by itself,
  // returning false within the vertex's edge count.
  EXPECT_FALSE(v.walkAround(v.edges[0], [&](WEEdge *) { return ++steps < 1000; }));
  EXPECT_LE(steps, int(v.edges.size()));

  WEFace &f = object.faces.front();
  WEEdge *e = f.edges[0]->walkNext(&f);
  (e->face1 == &f ? e->nextFace1 : e->nextFace2) = e; // never back to edges[0]
  steps = 0;
  EXPECT_FALSE(f.walk([&](WEEdge *, WEVertex *) { ++steps; }));
  EXPECT_LE(steps, 3);
  // A walk that does not close gives no corners.
  EXPECT_TRUE(f.corners().empty());
}

TEST_F(WingedEdgeRecords, NormalsFollowTheWalk)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(1)});
  WingedEdgeObject &object = mesh->objects.front();
  std::vector<SbVec3f> built;
  for (const WEFace &f : object.faces)
    built.push_back(f.normal);
  object.computeFaceNormals();
  size_t k = 0;
  for (const WEFace &f : object.faces) {
    // Normals recomputed from the walk must match the ones built with the mesh to within 1e-5.
    EXPECT_TRUE(f.normal.equals(built[k++], 1e-5f));
    EXPECT_GT(f.normal.dot(f.corners()[0]->position), 0.0f); // outwards
  }

  // A vertex without edges keeps a zero normal (no division by zero).
  WEVertex *lonely = object.addVertex();
  // A nonzero value is set first so that the zero expected below shows computeVertexNormals wrote
  // it.
  lonely->normal.setValue(1, 2, 3);
  object.computeVertexNormals();
  EXPECT_EQ(lonely->normal, SbVec3f(0, 0, 0));
  for (const WEVertex &v : object.vertices)
    EXPECT_FALSE(std::isnan(v.normal[0]));
}

TEST_F(WingedEdgeRecords, FlagsAndObjectIdsArePlainPasses)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube(), lvtest::singleTriangle()});
  for (WingedEdgeObject &object : mesh->objects) {
    for (WEVertex &v : object.vertices)
      v.flags = WEVertex::ON_SHARP_EDGE | 1;
    for (WEEdge &e : object.edges)
      e.flags = WEEdge::SHARP | WEEdge::VISITED;
    for (WEFace &f : object.faces)
      f.flags = WEFace::SELECTED;
  }
  WingedEdgeObject &cube = mesh->objects.front();
  // Only the named bits are cleared: SHARP survives on the edges and ON_SHARP_EDGE on the
  // vertices.
  cube.clearEdgeFlagBits(WEEdge::VISITED);
  cube.clearVertexFlagBits(1);
  EXPECT_EQ(cube.edges.front().flags, int(WEEdge::SHARP));
  EXPECT_EQ(cube.vertices.front().flags, int(WEVertex::ON_SHARP_EDGE));
  // The triangle object still carries its flags, so the mesh is not yet clear.
  EXPECT_FALSE(lvtest::flagsAreClear(*mesh));
  mesh->clearFlags();
  EXPECT_TRUE(lvtest::flagsAreClear(*mesh));
  cube.objectId = 7;
  // setObjectId copies the object's id into its records, so the last edge reads 7.
  cube.setObjectId();
  EXPECT_TRUE(lvtest::objectIsSound(cube));
  EXPECT_EQ(cube.edges.back().objectId, 7);
}

} // namespace
