// Storing meshes under a store node's identity and selecting them later in
// the same traversal, also across separators and render caches.

#include "support/GLFixture.h"
#include "support/MeshFixtures.h"
#include "support/Traversal.h"

#include "SoWingedEdgeTestScenes.h"

#include <Lumivar/mesh/SoSelectWingedEdge.h>
#include <Lumivar/mesh/SoStoreWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/SoWingedEdgeListElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A callback node that runs fn with the action (kept alive by the caller).
SoCallback *callbackNode(std::function<void(SoAction *)> *fn)
{
  SoCallback *node = new SoCallback;
  node->setCallback([](void *data, SoAction *action) {
    (*static_cast<std::function<void(SoAction *)> *>(data))(action);
  }, fn);
  return node;
}

// Sets a mesh as the generator would.
struct Source {
  WingedEdgeMesh *mesh;
  std::function<void(SoAction *)> fn;
  explicit Source(WingedEdgeMesh *m) : mesh(m)
  {
    fn = [this](SoAction *action) {
      SoWingedEdgeElement::set(action->getState(), action->getCurPathTail(), mesh);
    };
  }
  SoCallback *node() { return callbackNode(&fn); }
};

// Records the current mesh at its place.
struct Reader {
  WingedEdgeMesh *seen = nullptr;
  int visits = 0;
  std::function<void(SoAction *)> fn = [this](SoAction *action) {
    seen = SoWingedEdgeElement::get(action->getState());
    ++visits;
  };
  SoCallback *node() { return callbackNode(&fn); }
};

SoSelectWingedEdge *selecting(SoNode *store)
{
  SoSelectWingedEdge *select = new SoSelectWingedEdge;
  select->PointerOfStoreWEField = store;
  return select;
}

class StoreSelect : public ::testing::Test {
protected:
  void SetUp() override
  {
    lvtest::initLibrary();
    root = new SoSeparator;
    root->ref();
  }
  void TearDown() override { root->unref(); }
  void apply()
  {
    SoCallbackAction action;
    action.apply(root);
  }

  WingedEdgeMesh a, b;
  SoSeparator *root = nullptr;
};

TEST_F(StoreSelect, AMeshStoredBelowASeparatorIsSelectedAfterIt)
{
  Source first(&a), second(&b);
  Reader inside, after, beforeSelect;
  SoStoreWingedEdge *store = new SoStoreWingedEdge;
  SoSeparator *group = new SoSeparator;
  group->addChild(first.node());
  group->addChild(store);
  root->addChild(group);
  root->addChild(second.node());
  root->addChild(beforeSelect.node());
  root->addChild(selecting(store));
  root->addChild(after.node());
  apply();
  EXPECT_EQ(beforeSelect.seen, &b); // the separator still scopes the mesh itself
  EXPECT_EQ(after.seen, &a);
}

TEST_F(StoreSelect, SelectingNothingStoredMakesTheMeshNull)
{
  Source source(&a);
  Reader none, notYet, unknown;
  SoStoreWingedEdge *later = new SoStoreWingedEdge, *never = new SoStoreWingedEdge;
  never->ref();
  root->addChild(source.node());
  root->addChild(selecting(nullptr));
  root->addChild(none.node());
  root->addChild(source.node());
  root->addChild(selecting(later)); // stored only after the select
  root->addChild(notYet.node());
  root->addChild(later);
  root->addChild(source.node());
  root->addChild(selecting(never)); // never traversed
  root->addChild(unknown.node());
  apply();
  EXPECT_EQ(none.seen, nullptr);
  EXPECT_EQ(notYet.seen, nullptr);
  EXPECT_EQ(unknown.seen, nullptr);
  // a new traversal starts with no entries: the store after the select
  // from the last traversal is not seen either
  notYet.seen = &a;
  apply();
  EXPECT_EQ(notYet.seen, nullptr);
  never->unref();
}

TEST_F(StoreSelect, AStoreTraversedTwiceKeepsOneEntryWithTheLaterMesh)
{
  Source first(&a), second(&b), none(nullptr);
  SoStoreWingedEdge *store = new SoStoreWingedEdge;
  Reader after;
  size_t entries = 0;
  std::function<void(SoAction *)> countEntries = [&](SoAction *action) {
    const SoWingedEdgeListElement *element = static_cast<const SoWingedEdgeListElement *>(
        action->getState()->getConstElement(SoWingedEdgeListElement::getClassStackIndex()));
    entries = element->getEntries().size();
  };
  root->addChild(first.node());
  root->addChild(store);
  root->addChild(second.node());
  root->addChild(store);
  root->addChild(none.node()); // the current mesh changes; the stored one does not
  root->addChild(callbackNode(&countEntries));
  root->addChild(selecting(store));
  root->addChild(after.node());
  apply();
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(after.seen, &b);

  // a null current mesh is stored as null
  root->insertChild(none.node(), 3);
  apply();
  EXPECT_EQ(after.seen, nullptr);
}

TEST_F(StoreSelect, NestedSeparatorsHandTheirEntriesOutward)
{
  Source first(&a), second(&b);
  SoStoreWingedEdge *deep = new SoStoreWingedEdge, *shallow = new SoStoreWingedEdge;
  Reader fromDeep, fromShallow;
  SoSeparator *outer = new SoSeparator, *inner = new SoSeparator;
  inner->addChild(first.node());
  inner->addChild(deep);
  outer->addChild(inner);
  outer->addChild(second.node());
  outer->addChild(shallow);
  root->addChild(outer);
  root->addChild(selecting(deep));
  root->addChild(fromDeep.node());
  root->addChild(selecting(shallow));
  root->addChild(fromShallow.node());
  apply();
  EXPECT_EQ(fromDeep.seen, &a);
  EXPECT_EQ(fromShallow.seen, &b);
}

// Selection acts in GL render and callback traversals only: in a
// bounding-box traversal the mesh below the select node stays the one set
// before it (the store node itself does act there).
TEST_F(StoreSelect, SelectDoesNotActInBoundingBoxTraversals)
{
  Source first(&a), second(&b);
  SoStoreWingedEdge *store = new SoStoreWingedEdge;
  Reader after;
  root->addChild(first.node());
  root->addChild(store);
  root->addChild(second.node());
  root->addChild(selecting(store));
  root->addChild(after.node());
  SoGetBoundingBoxAction box{SbViewportRegion(100, 100)};
  box.apply(root);
  EXPECT_EQ(after.seen, &b);
  apply();
  EXPECT_EQ(after.seen, &a);
}

// A store node below a render-cached separator and the select after it:
// the selected mesh is shown in every frame, also once the separator would
// replay its cache.
class StoreSelectCached : public lvtest::GLTest {};

TEST_F(StoreSelectCached, TheStoredMeshIsSelectedInEveryFrame)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(2, 0.5f)});
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  Source source(mesh.get());
  scene.add(source.node());
  SoSeparator *cached = scene.add(new SoSeparator);
  cached->renderCaching = SoSeparator::ON;
  SoStoreWingedEdge *store = new SoStoreWingedEdge;
  cached->addChild(store);
  lvtest::addShapeOutOfView(cached);
  scene.add(selecting(store));
  SoWingedEdge *shown = scene.add(new SoWingedEdge);
  shown->visualizationMode = SoWingedEdge::VIS_MODE_FACES;
  for (int frame = 0; frame < 5; ++frame) {
    gl->render(scene.root(), SbColor(0, 0, 0));
    EXPECT_GT(gl->pixel(64, 64)[0], 0.1f) << "frame " << frame;
  }
}

// The select node below a render-cached separator, the store before it:
// when the stored mesh changes the separator draws the new one.
TEST_F(StoreSelectCached, ACachedSelectionFollowsTheStoredMesh)
{
  auto left = lvtest::buildMesh({lvtest::icosphere(2, 0.3f)});
  auto right = lvtest::buildMesh({lvtest::icosphere(2, 0.3f)});
  for (WEVertex &v : left->objects.front().vertices)
    v.position += SbVec3f(-0.5f, 0, 0);
  for (WEVertex &v : right->objects.front().vertices)
    v.position += SbVec3f(0.5f, 0, 0);
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  Source source(left.get());
  SoCallback *sourceNode = scene.add(source.node());
  SoStoreWingedEdge *store = scene.add(new SoStoreWingedEdge);
  SoSeparator *cached = scene.add(new SoSeparator);
  cached->renderCaching = SoSeparator::ON;
  cached->addChild(selecting(store));
  SoWingedEdge *shown = new SoWingedEdge;
  shown->visualizationMode = SoWingedEdge::VIS_MODE_FACES;
  cached->addChild(shown);
  lvtest::addShapeOutOfView(cached);
  for (int frame = 0; frame < 4; ++frame) {
    gl->render(scene.root(), SbColor(0, 0, 0));
    EXPECT_GT(gl->pixel(32, 64)[0], 0.1f) << "frame " << frame;
    EXPECT_EQ(gl->pixel(96, 64)[0], 0.0f) << "frame " << frame;
  }
  source.mesh = right.get();
  sourceNode->touch();
  for (int frame = 0; frame < 3; ++frame) {
    gl->render(scene.root(), SbColor(0, 0, 0));
    EXPECT_EQ(gl->pixel(32, 64)[0], 0.0f) << "frame " << frame;
    EXPECT_GT(gl->pixel(96, 64)[0], 0.1f) << "frame " << frame;
  }
}

} // namespace
