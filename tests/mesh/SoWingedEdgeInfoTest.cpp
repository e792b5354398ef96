// The statistics node: the totals it publishes, and that it writes a field
// only when the value changes (a viewer watching the scene would otherwise
// redraw forever).

#include "support/GLFixture.h"
#include "support/MeshFixtures.h"

#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/SoWingedEdgeInfo.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <gtest/gtest.h>

#include <array>

namespace {

class WingedEdgeInfo : public lvtest::GLTest {
protected:
  void SetUp() override
  {
    lvtest::GLTest::SetUp();
    if (IsSkipped())
      return;
    root = new SoSeparator;
    root->ref();
    source = new SoCallback;
    source->setCallback(
        [](void *data, SoAction *action) {
          SoWingedEdgeElement::set(action->getState(), action->getCurPathTail(),
                                   *static_cast<WingedEdgeMesh **>(data));
        },
        &current);
    root->addChild(source);
    info = new SoWingedEdgeInfo;
    root->addChild(info);
    // Priority 0: called at once for every notification, as a viewer's
    // redraw would be scheduled.
    sensor.reset(new SoNodeSensor([](void *data, SoSensor *) { ++*static_cast<int *>(data); },
                                  &notifications));
    sensor->setPriority(0);
    sensor->attach(info);
  }
  void TearDown() override
  {
    sensor.reset();
    if (root)
      root->unref();
    lvtest::GLTest::TearDown();
  }

  void show(WingedEdgeMesh *mesh)
  {
    current = mesh;
    source->touch();
    notifications = 0;
  }
  // face, object, edge and vertex totals after a render
  std::array<int, 4> render()
  {
    gl->render(root);
    return {info->faceNum.getValue(), info->objectNum.getValue(), info->edgeNum.getValue(),
            info->vertexNum.getValue()};
  }

  SoSeparator *root = nullptr;
  SoCallback *source = nullptr;
  SoWingedEdgeInfo *info = nullptr;
  WingedEdgeMesh *current = nullptr;
  std::unique_ptr<SoNodeSensor> sensor;
  int notifications = 0;
};

TEST_F(WingedEdgeInfo, PublishesTheTotalsOfTheCurrentMesh)
{
  auto cubes = lvtest::buildMesh({lvtest::closedCube(), lvtest::closedCube(SbVec3f(2, 0, 0))});
  show(cubes.get());
  EXPECT_EQ(render(), (std::array<int, 4>{24, 2, 36, 16}));
  // a changed mesh (a new one) is counted again
  auto sphere = lvtest::buildMesh({lvtest::icosphere(1)});
  show(sphere.get());
  EXPECT_EQ(render(), (std::array<int, 4>{80, 1, 120, 42}));
  // other actions leave the fields alone
  show(cubes.get());
  SoCallbackAction callback;
  callback.apply(root);
  EXPECT_EQ(info->faceNum.getValue(), 80);
  EXPECT_EQ(notifications, 0);
}

TEST_F(WingedEdgeInfo, WritesNoFieldWhenNothingChanged)
{
  auto mesh = lvtest::buildMesh({lvtest::icosphere(1)});
  show(mesh.get());
  render();
  EXPECT_EQ(notifications, 4);
  for (int frame = 0; frame < 3; ++frame)
    render();
  EXPECT_EQ(notifications, 4);
  // another mesh with the same totals: nothing to write either
  auto same = lvtest::buildMesh({lvtest::icosphere(1)});
  show(same.get());
  render();
  EXPECT_EQ(notifications, 0);

  // no mesh: zeros, written once
  show(nullptr);
  EXPECT_EQ(render(), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(notifications, 4);
  for (int frame = 0; frame < 3; ++frame)
    render();
  EXPECT_EQ(notifications, 4);
  // a fresh node without a mesh has nothing to write at all
  SoWingedEdgeInfo *fresh = new SoWingedEdgeInfo;
  int freshNotifications = 0;
  SoNodeSensor freshSensor([](void *data, SoSensor *) { ++*static_cast<int *>(data); },
                           &freshNotifications);
  freshSensor.setPriority(0);
  freshSensor.attach(fresh);
  root->addChild(fresh);
  render();
  EXPECT_EQ(freshNotifications, 0);
}

// A frame without a mesh must not hide the totals of the mesh that comes
// back afterwards.
TEST_F(WingedEdgeInfo, AMeshThatComesBackIsCountedAgain)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube()});
  show(mesh.get());
  const std::array<int, 4> counts = render();
  EXPECT_EQ(counts, (std::array<int, 4>{12, 1, 18, 8}));
  show(nullptr);
  EXPECT_EQ(render(), (std::array<int, 4>{0, 0, 0, 0}));
  show(mesh.get());
  EXPECT_EQ(render(), counts);
}

} // namespace
