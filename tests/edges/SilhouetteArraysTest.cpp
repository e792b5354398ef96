// The flat arrays behind the brute-force classification: the same edges in
// the same order as a classification over the records, built once per mesh
// state, rebuilt after every change the mesh makes.

#include "EdgeTestSupport.h"
#include "support/GLFixture.h"
#include "support/MeshFixtures.h"

#include <Lumivar/edges/SfCompFLBorderEdges.h>
#include <Lumivar/edges/SfCompFLSharpEdges.h>
#include <Lumivar/edges/SfCompSilOrthoBF.h>
#include <Lumivar/edges/SfCompSilOrthoBFSubPoly.h>
#include <Lumivar/edges/SfCompSilOrthoElber.h>
#include <Lumivar/edges/SfCompSilPerspBF.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class SilhouetteArraysTest : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

// The classification read straight from the records: per object, two-faced
// edges in list order whose faces lie on different sides.
WEEdgeList recordClassification(WingedEdgeMesh &mesh,
                                const std::function<bool(const WEFace &)> &side)
{
  WEEdgeList edges;
  for (WingedEdgeObject &object : mesh.objects)
    for (WEEdge &e : object.edges)
      if (e.face1 && e.face2 && side(*e.face1) != side(*e.face2))
        edges.push_back(&e);
  return edges;
}

bool towardsEye(const WEFace &f, const SbVec3f &eye)
{
  const WEEdge *first = f.edges.empty() ? nullptr : f.edges[0];
  return first && first->vertex1 && f.normal.dot(eye - first->vertex1->position) > 0.0f;
}

std::unique_ptr<WingedEdgeMesh> sampleMesh()
{
  std::vector<lvtest::StripSet> parts;
  for (const lvmodels::Model &model : lvmodels::sampleModels())
    if (model.name != "large")
      for (const lvmodels::Part &part : model.parts)
        parts.push_back(lvtest::stripsOf(part));
  return lvtest::buildMesh(parts);
}

} // namespace

// Several objects, open borders, edge-on faces: the strategies without
// repairs output exactly the record classification, in its order.
TEST_F(SilhouetteArraysTest, SameEdgesInTheSameOrderAsTheRecordClassification)
{
  auto mesh = sampleMesh();
  mesh->objects.front().faces.front().normal = SbVec3f(0, 0, 0); // a degenerate face
  SfCompSilOrthoBFSubPoly ortho;
  SfCompSilPerspBF perspective;
  perspective.setRepairModes(0, 0);
  for (const SbVec3f &d : edgetest::sweepDirections(8)) {
    // Compared in object space as the strategies see the view.
    const WEEdgeList found = edgetest::run(ortho, edgetest::orthographic(d), *mesh);
    const SbVec3f direction = ortho.getSightPoints().direction();
    const WEEdgeList expected = recordClassification(
        *mesh, [&](const WEFace &f) { return silhouette::positiveAlong(f.normal, direction); });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(found, expected);

    const WEEdgeList seen =
        edgetest::run(perspective, edgetest::perspective(-4.0f * d, {0, 0, 0}), *mesh);
    const SbVec3f eye = perspective.getSightPoints().point0;
    EXPECT_EQ(seen,
              recordClassification(*mesh, [&](const WEFace &f) { return towardsEye(f, eye); }));
  }
  EXPECT_EQ(ortho.getArrays().getBuildCount(), mesh->objects.size());
  EXPECT_EQ(perspective.getArrays().getBuildCount(), mesh->objects.size());
}

// Every mesh operation that changes records, and a direct edit announced
// with markModified, rebuilds the arrays: a strategy that saw the mesh
// before gives what a new one gives.
TEST_F(SilhouetteArraysTest, ArraysFollowEveryChangeOfTheMesh)
{
  struct Case {
    const char *name;
    std::function<void(WingedEdgeMesh &)> change;
  };
  const Case cases[] = {
      {"smooth", [](WingedEdgeMesh &m) { m.smooth(3, 1.0); }},
      {"subdivide", [](WingedEdgeMesh &m) { m.subdivide(3, 1); }},
      {"copy of a moved mesh",
       [](WingedEdgeMesh &m) {
         lvtest::StripSet moved = lvtest::icosphere(2);
         for (SbVec3f &p : moved.points)
           p = SbVec3f(p[1], -p[0] * 0.5f, p[2] * 2.0f);
         m = *lvtest::buildMesh({moved});
       }},
      {"cleared and rebuilt",
       [](WingedEdgeMesh &m) {
         m.clear();
         lvtest::stripsOf(lvmodels::torus(1.0f, 0.35f, 24, 12)).addTo(m, 0);
       }},
      {"normals turned in place",
       [](WingedEdgeMesh &m) {
         for (WEFace &f : m.objects.front().faces)
           f.normal = SbVec3f(f.normal[2], f.normal[0], -f.normal[1]);
         m.markModified();
       }},
  };
  const SbVec3f d(0.3f, -0.5f, 0.8f);
  // A lumpy sphere: smoothing moves its vertices.
  lvtest::StripSet lumpy = lvtest::icosphere(2);
  for (size_t k = 0; k < lumpy.points.size(); ++k)
    lumpy.points[k] *= 1.0f + 0.2f * float(k % 3);
  for (const Case &c : cases) {
    auto mesh = lvtest::buildMesh({lumpy});
    SfCompSilOrthoBF ortho;
    SfCompSilPerspBF perspective;
    // As positions: the change may free the records.
    const std::set<edgetest::Segment> before =
        edgetest::segments(edgetest::run(ortho, edgetest::orthographic(d), *mesh));
    edgetest::run(perspective, edgetest::perspective(-3.0f * d, {0, 0, 0}), *mesh);
    c.change(*mesh);
    SfCompSilOrthoBF freshOrtho;
    SfCompSilPerspBF freshPerspective;
    const WEEdgeList after = edgetest::run(freshOrtho, edgetest::orthographic(d), *mesh);
    EXPECT_NE(edgetest::segments(after), before) << c.name;
    EXPECT_EQ(edgetest::run(ortho, edgetest::orthographic(d), *mesh), after) << c.name;
    EXPECT_EQ(edgetest::run(perspective, edgetest::perspective(-3.0f * d, {0, 0, 0}), *mesh),
              edgetest::run(freshPerspective, edgetest::perspective(-3.0f * d, {0, 0, 0}), *mesh))
        << c.name;
  }
}

// The caches of the Gauss map and of the feature lines hold record
// pointers: after an in-place refinement (records replaced, same stamp)
// they are rebuilt, not read.
TEST_F(SilhouetteArraysTest, RecordCachesAreRebuiltAfterAnInPlaceRefinement)
{
  auto mesh = lvtest::buildMesh({lvtest::book(), lvtest::icosphere(2)});
  const SbViewVolume view = edgetest::orthographic({0.3f, -0.5f, 0.8f});
  SfCompSilOrthoElber gauss;
  SfCompFLBorderEdges border;
  SfCompFLSharpEdges sharp;
  sharp.setAngle(115);
  auto runAll = [&](SfCompSilOrthoElber &g, SfCompFLBorderEdges &b, SfCompFLSharpEdges &s) {
    WEEdgeList edges = edgetest::run(g, view, *mesh);
    b.compute(nullptr, nullptr, mesh.get(), &edges, -1);
    s.compute(nullptr, nullptr, mesh.get(), &edges, -1);
    return edges;
  };
  const WEEdgeList before = runAll(gauss, border, sharp);
  mesh->subdivide(2, 1);
  SfCompSilOrthoElber freshGauss;
  SfCompFLBorderEdges freshBorder;
  SfCompFLSharpEdges freshSharp;
  freshSharp.setAngle(115);
  const WEEdgeList after = runAll(freshGauss, freshBorder, freshSharp);
  EXPECT_GT(after.size(), before.size());
  EXPECT_EQ(runAll(gauss, border, sharp), after);
}
