/*
 * Checks the model generator node. It is registered as a group with no fields. It builds a model
 * from the mesh in the traversal state and publishes it to its children and to the later nodes of
 * the enclosing separator, in both a callback apply and a GL render. It rebuilds only for a
 * different mesh. With no mesh it publishes null and keeps the last model, and when the same mesh
 * returns it publishes that model again without a rebuild. ModelScene wires a mesh publisher, a
 * separator, the generator and three probes.
 */
#include "HqTestMeshes.h"

#include "support/GLFixture.h"
#include "support/MeshFixtures.h"
#include "support/Traversal.h"

#include <Lumivar/hq/SoGenerateHeModelHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

namespace {

// A marker that differs from null and from any real model, so a probe that never ran can be told
// apart from one that read null; it is never dereferenced.
const SbHeModelHQ *const kUnread = reinterpret_cast<const SbHeModelHQ *>(1);

// mesh publisher -> separator { generator { inside } , after } -> outside
struct ModelScene {
  lvtest::Scene scene{lvtest::CameraKind::Orthographic};
  hqtest::PublishMesh *publish;
  SoGenerateHeModelHQ *generator;
  const SbHeModelHQ *inside = kUnread, *after = kUnread, *outside = kUnread;

  explicit ModelScene(WingedEdgeMesh *mesh)
  {
    publish = scene.add(new hqtest::PublishMesh(mesh));
    SoSeparator *separator = scene.add(new SoSeparator);
    generator = new SoGenerateHeModelHQ;
    separator->addChild(generator);
    generator->addChild(probe(inside));
    separator->addChild(probe(after));
    scene.add(probe(outside));
  }

  // The probe stores the element through a reference to one of this scene's members, so it is only
  // usable while the ModelScene exists.
  lvtest::Probe *probe(const SbHeModelHQ *&slot)
  {
    lvtest::Probe *p = new lvtest::Probe;
    p->onVisit = [&slot](SoAction *action) { slot = SoHeModelElementHQ::get(action->getState()); };
    return p;
  }

  void reset() { inside = after = outside = kUnread; }
  // Resetting first stops values from an earlier apply from passing the checks.
  void apply()
  {
    reset();
    scene.apply(lvtest::region(100, 100, 0, 0, 100, 100));
  }
};

class SoGenerateHeModelHQGL : public lvtest::GLTest {};

} // namespace

TEST(SoGenerateHeModelHQ, Registration)
{
  lvtest::initTraversal();
  const SoType type = SoType::fromName("SoGenerateHeModelHQ");
  ASSERT_EQ(type, SoGenerateHeModelHQ::getClassTypeId());
  EXPECT_EQ(type.getParent(), SoGroup::getClassTypeId());
  SoGenerateHeModelHQ *node = new SoGenerateHeModelHQ;
  node->ref();
  SoFieldList fields;
  // The generator has no fields of its own.
  EXPECT_EQ(node->getFields(fields), 0);
  node->unref();
}

TEST(SoGenerateHeModelHQ, PublishesForChildrenAndFollowersInCallback)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube()});
  ModelScene s(mesh.get());
  s.apply();
  const SbHeModelHQ *model = &s.generator->getModel();
  EXPECT_EQ(s.inside, model);
  EXPECT_EQ(s.after, model);
  // A closed cube gives 8 vertices and 12 triangles.
  EXPECT_EQ(s.outside, nullptr); // the separator ends it
  EXPECT_EQ(model->vertices.size(), 8u);
  EXPECT_EQ(model->triangles.size(), 12u);
}

TEST_F(SoGenerateHeModelHQGL, PublishesInGLRender)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube()});
  ModelScene s(mesh.get());
  s.reset();
  gl->render(s.scene.root());
  const SbHeModelHQ *model = &s.generator->getModel();
  EXPECT_EQ(s.inside, model);
  EXPECT_EQ(s.after, model);
  EXPECT_EQ(s.outside, nullptr);
  EXPECT_EQ(model->vertices.size(), 8u);
}

TEST(SoGenerateHeModelHQ, RebuildsOnlyWhenTheMeshChanges)
{
  auto cube = lvtest::buildMesh({lvtest::closedCube()});
  auto sphere = lvtest::buildMesh({lvtest::icosphere(1)});
  ModelScene s(cube.get());
  // The reference is taken before any apply, and later checks rely on rebuilds updating this same
  // object.
  const SbHeModelHQ &model = s.generator->getModel();
  s.apply();
  const int first = model.stamp;
  s.apply();
  // The stamp moves only when the generator rebuilds.
  EXPECT_EQ(model.stamp, first); // same mesh: no rebuild

  s.publish->mesh = sphere.get();
  s.apply();
  EXPECT_NE(model.stamp, first);
  EXPECT_EQ(model.vertices.size(), 42u);
  const int second = model.stamp;

  // No mesh: null is published, the model is kept.
  s.publish->mesh = nullptr;
  s.apply();
  EXPECT_EQ(s.inside, nullptr);
  EXPECT_EQ(s.after, nullptr);
  EXPECT_EQ(model.vertices.size(), 42u);
  // Null is published, but the sphere model and its stamp are kept.
  EXPECT_EQ(model.stamp, second);

  // The same mesh back: published again without a rebuild.
  s.publish->mesh = sphere.get();
  s.apply();
  // The kept model is published again without a rebuild.
  EXPECT_EQ(s.inside, &model);
  EXPECT_EQ(model.stamp, second);
}
