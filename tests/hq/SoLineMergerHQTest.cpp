// The line merger: store, merge and restore line sets with their lists.

#include "HqLineListsSupport.h"

#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/hq/SoLineMergerHQ.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using lvtest::CameraKind;
using lvtest::Probe;
using lvtest::Scene;

const SbViewportRegion kRegion(100, 100);

struct Lists {
  std::vector<float> thickness;
  std::vector<float> density;
};

// A probe that also records the thickness and density lists.
Probe *addProbe(SoGroup *parent, Lists &lists)
{
  Probe *probe = new Probe;
  probe->onVisit = [&lists](SoAction *action) {
    lists.thickness = hqtest::thicknessAt(action->getState());
    lists.density = hqtest::densityAt(action->getState());
  };
  parent->addChild(probe);
  return probe;
}

// Puts a line set with its lists into the state.
void addLines(SoGroup *parent, const std::vector<SbVec3f> &coords,
              const std::vector<int32_t> &indices, const std::vector<float> &thickness,
              const std::vector<float> &density)
{
  lvtest::SetStroke *lines = new lvtest::SetStroke;
  lines->setLines(coords, indices);
  parent->addChild(lines);
  hqtest::SetLineLists *lists = new hqtest::SetLineLists;
  lists->thickness = thickness;
  lists->density = density;
  parent->addChild(lists);
}

SoLineMergerHQ *merger(int method)
{
  SoLineMergerHQ *node = new SoLineMergerHQ;
  node->method = method;
  return node;
}

// Lines A, stored; lines B and C merged in sibling branches; all restored.
TEST(SoLineMergerHQ, StoreMergeRestoreJoinsBranchesInOrder)
{
  hqtest::init();
  Scene scene(CameraKind::Orthographic);
  SoSeparator *root = scene.root();
  addLines(root, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, -1}, {0.5f, 0.6f, 0.7f},
           {0.1f, 0.2f, 0.3f});
  root->addChild(merger(SoLineMergerHQ::LM_STORE));
  Lists afterStore, inBranch, restored;
  Probe *stored = addProbe(root, afterStore);
  SoSeparator *b = new SoSeparator;
  addLines(b, {{0, 1, 0}, {1, 1, 0}}, {1, 0, -1}, {2, 3}, {});
  b->addChild(merger(SoLineMergerHQ::LM_MERGE));
  Probe *merged = addProbe(b, inBranch);
  root->addChild(b);
  SoSeparator *c = new SoSeparator;
  addLines(c, {{0, 2, 0}, {1, 2, 0}}, {0, 1, -1}, {}, {8, 9});
  c->addChild(merger(SoLineMergerHQ::LM_MERGE));
  root->addChild(c);
  root->addChild(merger(SoLineMergerHQ::LM_RESTORE));
  Probe *all = addProbe(root, restored);

  for (int pass = 0; pass < 2; ++pass) { // each traversal starts anew
    scene.apply(kRegion);
    EXPECT_TRUE(stored->coords.empty());
    EXPECT_TRUE(stored->indices.empty());
    EXPECT_TRUE(afterStore.thickness.empty());
    EXPECT_TRUE(afterStore.density.empty());
    EXPECT_TRUE(merged->coords.empty());
    EXPECT_TRUE(merged->indices.empty());
    EXPECT_TRUE(inBranch.thickness.empty());
    EXPECT_EQ(all->coords, (std::vector<SbVec3f>{
                               {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0},
                               {1, 2, 0}}));
    EXPECT_EQ(all->indices, (std::vector<int32_t>{0, 1, 2, -1, 4, 3, -1, 5, 6, -1}));
    // C brought no thickness: the list stays shorter than the 7 vertices
    EXPECT_EQ(restored.thickness, (std::vector<float>{0.5f, 0.6f, 0.7f, 2, 3}));
    // B brought no density: its vertices read 1.0 once C's values line up
    EXPECT_EQ(restored.density, (std::vector<float>{0.1f, 0.2f, 0.3f, 1, 1, 8, 9}));
  }
}

TEST(SoLineMergerHQ, MergeAndRestoreWithoutRecordDoNothing)
{
  hqtest::init();
  for (int method : {int(SoLineMergerHQ::LM_MERGE), int(SoLineMergerHQ::LM_RESTORE), 7}) {
    Scene scene(CameraKind::Orthographic);
    addLines(scene.root(), {{0, 0, 0}, {1, 0, 0}}, {0, 1, -1}, {4, 5}, {});
    scene.add(merger(method));
    Lists lists;
    Probe *probe = addProbe(scene.root(), lists);
    testing::internal::CaptureStdout();
    scene.apply(kRegion);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << method;
    EXPECT_EQ(probe->indices, (std::vector<int32_t>{0, 1, -1})) << method;
    EXPECT_EQ(probe->coords.size(), 2u) << method;
    EXPECT_EQ(lists.thickness, (std::vector<float>{4, 5})) << method;
  }
}

// A merge into the record while a restore of it is current further up must
// not pull the restored lines from under the nodes after the merge's
// separator; a store after a restore reads the restored lines.
TEST(SoLineMergerHQ, RestoredLinesOutliveLaterMerges)
{
  hqtest::init();
  Scene scene(CameraKind::Orthographic);
  SoSeparator *root = scene.root();
  addLines(root, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, -1}, {1, 2, 3}, {});
  root->addChild(merger(SoLineMergerHQ::LM_STORE));
  root->addChild(merger(SoLineMergerHQ::LM_RESTORE));
  SoSeparator *branch = new SoSeparator;
  std::vector<SbVec3f> many(5000, SbVec3f(3, 3, 3));
  std::vector<int32_t> indices;
  for (int i = 0; i < 5000; ++i)
    indices.push_back(i);
  indices.push_back(-1);
  addLines(branch, many, indices, std::vector<float>(5000, 7.0f), {});
  branch->addChild(merger(SoLineMergerHQ::LM_MERGE));
  root->addChild(branch);
  Lists lists;
  Probe *probe = addProbe(root, lists);
  root->addChild(merger(SoLineMergerHQ::LM_STORE));
  root->addChild(merger(SoLineMergerHQ::LM_RESTORE));
  Lists lastLists;
  Probe *last = addProbe(root, lastLists);
  scene.apply(kRegion);
  EXPECT_EQ(probe->coords, (std::vector<SbVec3f>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(probe->indices, (std::vector<int32_t>{0, 1, 2, -1}));
  EXPECT_EQ(lists.thickness, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(last->coords, probe->coords);
  EXPECT_EQ(lastLists.thickness, lists.thickness);
}

class SoLineMergerHQMemory : public lvtest::GLTest {};

// Every frame stores a new record; the node's old one goes, so rendering
// many frames keeps memory flat.
TEST_F(SoLineMergerHQMemory, StoringEveryFrameKeepsMemoryFlat)
{
  hqtest::init();
  Scene scene(CameraKind::Orthographic);
  std::vector<SbVec3f> coords;
  std::vector<int32_t> indices;
  for (int i = 0; i < 4000; ++i) {
    coords.push_back(SbVec3f(i * 0.0002f, 0, 0));
    indices.push_back(i);
  }
  indices.push_back(-1);
  addLines(scene.root(), coords, indices, std::vector<float>(4000, 1.0f),
           std::vector<float>(4000, 0.5f));
  scene.add(merger(SoLineMergerHQ::LM_STORE));
  scene.add(merger(SoLineMergerHQ::LM_RESTORE));
  Probe *probe = scene.add(new Probe);
  for (int frame = 0; frame < 20; ++frame)
    gl->render(scene.root());
  const size_t before = mallinfo2().uordblks;
  for (int frame = 0; frame < 480; ++frame)
    gl->render(scene.root());
  const size_t after = mallinfo2().uordblks;
  EXPECT_EQ(probe->indices.size(), 4001u);
  // One record is about 100 kB; a record per frame would add 48 MB.
  EXPECT_LT(after, before + 1024 * 1024);
}

} // namespace
