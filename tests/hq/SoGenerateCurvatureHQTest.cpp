/*
 * Checks that the curvature generator, placed under a model generator, publishes its curvature
 * into the traversal state for its own children and for the nodes after it, up to the enclosing
 * separator's end. This holds in both a callback-style apply and a GL render. Each CurvatureScene
 * wires a mesh publisher, a separator holding both generators, and three probes that record what
 * they read and how often. The tests require the curvature's records to follow the model through
 * mesh changes, and require an unchanged scene to compute nothing. With no mesh, null is published
 * and the old records are kept.
 */
#include "HqTestMeshes.h"

#include "support/GLFixture.h"
#include "support/MeshFixtures.h"
#include "support/Traversal.h"

#include <Lumivar/hq/SoCurvatureElementHQ.h>
#include <Lumivar/hq/SoGenerateCurvatureHQ.h>
#include <Lumivar/hq/SoGenerateHeModelHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

namespace {

// What one probe read on its latest visit; visits lets expectPublished demand exactly one visit
// per traversal, so a probe reached twice or never is caught.
struct Seen {
  const SbHeModelHQ *model = nullptr;
  const SbCurvatureHQ *curvature = nullptr;
  int visits = 0;
};

// mesh -> separator { model generator { curvature generator { inside } } ,
// after } -> outside: the model and curvature reach the curvature
// generator's children and the nodes after both groups, up to the
// separator's end.
struct CurvatureScene {
  lvtest::Scene scene{lvtest::CameraKind::Orthographic};
  hqtest::PublishMesh *publish;
  SoGenerateHeModelHQ *models;
  SoGenerateCurvatureHQ *curvatures;
  Seen inside, after, outside;

  // The child order sets what each probe sees: inside is under the curvature generator, after is a
  // later child of the same separator, and outside follows the separator in the scene root.
  explicit CurvatureScene(WingedEdgeMesh *mesh)
  {
    publish = scene.add(new hqtest::PublishMesh(mesh));
    SoSeparator *separator = scene.add(new SoSeparator);
    models = new SoGenerateHeModelHQ;
    curvatures = new SoGenerateCurvatureHQ;
    separator->addChild(models);
    models->addChild(curvatures);
    curvatures->addChild(probe(inside));
    separator->addChild(probe(after));
    scene.add(probe(outside));
  }

  // The lambda writes through a reference into one of this scene's own Seen members, so a probe is
  // only usable while its CurvatureScene exists.
  lvtest::Probe *probe(Seen &seen)
  {
    lvtest::Probe *p = new lvtest::Probe;
    p->onVisit = [&seen](SoAction *action) {
      seen.model = SoHeModelElementHQ::get(action->getState());
      seen.curvature = SoCurvatureElementHQ::get(action->getState());
      ++seen.visits;
    };
    return p;
  }

  // Compares addresses, so the published objects must be the generators' own model and curvature,
  // not copies; outside must read null because the separator's end drops both elements.
  void expectPublished() const
  {
    for (const Seen *seen : {&inside, &after}) {
      EXPECT_EQ(seen->visits, 1);
      EXPECT_EQ(seen->model, &models->getModel());
      EXPECT_EQ(seen->curvature, &curvatures->getCurvature());
    }
    EXPECT_EQ(outside.visits, 1);
    EXPECT_EQ(outside.model, nullptr);
    EXPECT_EQ(outside.curvature, nullptr);
  }

  // Assigning a default Seen clears both pointers and the visit count before each traversal, so
  // values left from an earlier apply cannot satisfy the checks.
  void reset() { inside = after = outside = Seen(); }
};

// Applies the callback action with the progress line swallowed.
void applyQuietly(CurvatureScene &s)
{
  s.reset();
  // The generator prints a progress line when it computes; it is captured and thrown away here.
  testing::internal::CaptureStdout();
  s.scene.apply(lvtest::region(100, 100, 0, 0, 100, 100));
  testing::internal::GetCapturedStdout();
}

class SoGenerateCurvatureHQGL : public lvtest::GLTest {};

} // namespace

TEST(SoGenerateCurvatureHQ, Registration)
{
  lvtest::initTraversal();
  const SoType type = SoType::fromName("SoGenerateCurvatureHQ");
  ASSERT_EQ(type, SoGenerateCurvatureHQ::getClassTypeId());
  EXPECT_EQ(type.getParent(), SoGroup::getClassTypeId());
}

TEST(SoGenerateCurvatureHQ, PublishesInCallbackAndRecomputesOnChange)
{
  // The sphere is built up front so it can be swapped in later through the publisher's mesh
  // pointer.
  auto cube = lvtest::buildMesh({lvtest::closedCube()});
  auto sphere = lvtest::buildMesh({lvtest::icosphere(1)});
  CurvatureScene s(cube.get());
  applyQuietly(s);
  s.expectPublished();
  const SbCurvatureHQ &curvature = s.curvatures->getCurvature();
  EXPECT_EQ(curvature.records.size(), 8u);
  // The curvature keeps the stamp of the model build it came from, which ties it to the current
  // model.
  EXPECT_EQ(curvature.modelStamp, s.models->getModel().stamp);

  // Nothing changed: no computation (and no progress line).
  const int first = curvature.stamp;
  s.reset();
  // Empty captured output shows that no computation ran on this second apply, which the unchanged
  // stamp confirms.
  testing::internal::CaptureStdout();
  s.scene.apply(lvtest::region(100, 100, 0, 0, 100, 100));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(curvature.stamp, first);

  // A new mesh: the model is rebuilt and the curvature follows it.
  s.publish->mesh = sphere.get();
  applyQuietly(s);
  s.expectPublished();
  EXPECT_NE(curvature.stamp, first);
  EXPECT_EQ(curvature.records.size(), 42u);
  EXPECT_EQ(curvature.modelStamp, s.models->getModel().stamp);

  // No mesh, so no model: null is published, the records stay.
  s.publish->mesh = nullptr;
  applyQuietly(s);
  EXPECT_EQ(s.inside.curvature, nullptr);
  EXPECT_EQ(s.after.curvature, nullptr);
  // The records from the sphere build stay in place even though null is published.
  EXPECT_EQ(curvature.records.size(), 42u);
}

TEST_F(SoGenerateCurvatureHQGL, PublishesInGLRender)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(1)});
  CurvatureScene s(mesh.get());
  s.reset();
  testing::internal::CaptureStdout();
  gl->render(s.scene.root());
  // Output is captured only to keep the progress line out of the test log.
  testing::internal::GetCapturedStdout();
  s.expectPublished();
  EXPECT_EQ(s.curvatures->getCurvature().records.size(), 42u);
}
