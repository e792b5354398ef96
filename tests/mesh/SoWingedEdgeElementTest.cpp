// The element that carries the current mesh through a traversal.

#include "support/GLFixture.h"

#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetPrimitiveCountAction.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>

namespace {

using StateFn = std::function<void(SoAction *, SoNode *)>;

// A callback node that runs fn with the traversal state; the scene keeps it.
SoCallback *stateNode(StateFn *fn)
{
  SoCallback *node = new SoCallback;
  node->setCallback(
      [](void *data, SoAction *action) {
        (*static_cast<StateFn *>(data))(action, action->getCurPathTail());
      },
      fn);
  return node;
}

const SoElement *current(SoAction *action)
{
  return action->getState()->getConstElement(SoWingedEdgeElement::getClassStackIndex());
}

class WingedEdgeElement : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

TEST_F(WingedEdgeElement, IsNullBeforeAnyProducerAndWhereNotEnabled)
{
  WingedEdgeMesh mesh;
  WingedEdgeMesh *before = &mesh, *after = nullptr;
  StateFn read = [&](SoAction *action, SoNode *) {
    before = SoWingedEdgeElement::get(action->getState());
    SoWingedEdgeElement::set(action->getState(), nullptr, &mesh);
    after = SoWingedEdgeElement::get(action->getState());
  };
  SoSeparator *root = new SoSeparator;
  root->ref();
  root->addChild(stateNode(&read));
  SoCallbackAction callback;
  callback.apply(root);
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(after, &mesh);
  // An action that does not enable the element reads no mesh and ignores
  // a set.
  before = &mesh;
  SoGetPrimitiveCountAction count;
  count.apply(root);
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(after, nullptr);
  root->unref();
}

// Matching compares the mesh, not the node that set it; a new mesh at a
// freed mesh's address does not match (its stamp differs).
TEST_F(WingedEdgeElement, MatchesTheSameMeshUnderTheSameStamp)
{
  auto first = std::make_unique<WingedEdgeMesh>();
  auto other = std::make_unique<WingedEdgeMesh>();
  alignas(WingedEdgeMesh) unsigned char storage[sizeof(WingedEdgeMesh)];
  WingedEdgeMesh *reused = new (storage) WingedEdgeMesh;

  std::vector<SoElement *> copies;
  WingedEdgeMesh *meshes[] = {first.get(), first.get(), other.get(), reused, nullptr};
  std::vector<StateFn> setters;
  for (WingedEdgeMesh *mesh : meshes)
    setters.push_back([&copies, mesh](SoAction *action, SoNode *node) {
      SoWingedEdgeElement::set(action->getState(), node, mesh);
      copies.push_back(current(action)->copyMatchInfo());
    });
  SoSeparator *root = new SoSeparator;
  root->ref();
  for (StateFn &fn : setters)
    root->addChild(stateNode(&fn));
  SoCallbackAction action;
  action.apply(root);
  ASSERT_EQ(copies.size(), 5u);

  EXPECT_TRUE(copies[0]->matches(copies[1])); // same mesh, different nodes
  EXPECT_FALSE(copies[0]->matches(copies[2])); // another mesh
  EXPECT_FALSE(copies[4]->matches(copies[0])); // no mesh
  // Between two traversals the mesh in storage is replaced by a new one.
  reused->~WingedEdgeMesh();
  reused = new (storage) WingedEdgeMesh;
  StateFn again = [&](SoAction *a, SoNode *node) {
    SoWingedEdgeElement::set(a->getState(), node, reused);
    copies.push_back(current(a)->copyMatchInfo());
  };
  root->replaceChild(3, stateNode(&again));
  action.apply(root);
  ASSERT_EQ(copies.size(), 10u);
  EXPECT_FALSE(copies[8]->matches(copies[3])) << "same address, new mesh";
  EXPECT_TRUE(copies[8]->matches(copies[8]));
  for (SoElement *copy : copies)
    delete copy;
  reused->~WingedEdgeMesh();
  root->unref();
}

} // namespace
