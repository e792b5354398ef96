// The line manager makes its fields the current line set.

#include "HqLineListsSupport.h"

#include "support/Traversal.h"

#include <Lumivar/hq/SoLineManager.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/elements/SoNormalElement.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using lvtest::CameraKind;
using lvtest::Probe;
using lvtest::Scene;

// Every run uses the same 100 x 100 viewport.
const SbViewportRegion kRegion(100, 100);

// Holds what one traversal leaves behind: the captured stdout and copies of the probe's lines and
// normals.
struct ManagerRun {
  std::string printed;
  std::vector<SbVec3f> coords;
  std::vector<int32_t> indices;
  std::vector<SbVec3f> normals;
};

// Lines E (one segment) before the manager, then a probe.
ManagerRun runManager(SoLineManager *manager)
{
  Scene scene(CameraKind::Orthographic);
  // Lines E are two points with one segment. When the manager cannot use its own fields, these are
  // the lines the probe still sees.
  scene.add(new lvtest::SetStroke)->setLines({{5, 5, 5}, {6, 6, 6}}, {0, 1, -1});
  scene.add(manager);
  Probe *probe = scene.add(new Probe);
  ManagerRun run;
  // The probe calls this during the traversal and copies each normal from the state. The lambda
  // captures run by reference, which is fine because run outlives scene.apply.
  probe->onVisit = [&run](SoAction *action) {
    const SoNormalElement *normals = SoNormalElement::getInstance(action->getState());
    for (int i = 0; i < normals->getNum(); ++i)
      run.normals.push_back(normals->get(i));
  };
  testing::internal::CaptureStdout();
  scene.apply(kRegion);
  std::fflush(stdout);
  run.printed = testing::internal::GetCapturedStdout();
  // The probe's values are copied into run before the scene goes out of scope at return.
  run.coords = probe->coords;
  run.indices = probe->indices;
  return run;
}

TEST(SoLineManager, NewNodeHoldsNoValues)
{
  hqtest::init();
  SoLineManager *node = new SoLineManager;
  node->ref();
  // A new node holds no values in any of its three fields.
  EXPECT_EQ(node->coordinates.getNum(), 0);
  EXPECT_EQ(node->coordinateIndices.getNum(), 0);
  EXPECT_EQ(node->normals.getNum(), 0);
  node->unref();
}

TEST(SoLineManager, SetsItsLinesAndNormals)
{
  hqtest::init();
  SoLineManager *manager = new SoLineManager;
  const SbVec3f coords[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const int32_t indices[] = {0, 1, -1, 1, 2, -1};
  const SbVec3f normals[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  manager->coordinates.setValues(0, 3, coords);
  manager->coordinateIndices.setValues(0, 6, indices);
  manager->normals.setValues(0, 3, normals);
  const ManagerRun run = runManager(manager);
  // Nothing is printed because the list ends with -1 and every index (0 to 2) is within the three
  // coordinates.
  EXPECT_EQ(run.printed, "");
  EXPECT_EQ(run.coords, std::vector<SbVec3f>(coords, coords + 3));
  EXPECT_EQ(run.indices, std::vector<int32_t>(indices, indices + 6));
  // The normals field becomes the current normal element, so the probe reads back the same three
  // vectors.
  EXPECT_EQ(run.normals, std::vector<SbVec3f>(normals, normals + 3));
}

// A list without its end marker gets one, once, in the field itself.
TEST(SoLineManager, AppendsTheMissingEndMarkerOnce)
{
  hqtest::init();
  SoLineManager *manager = new SoLineManager;
  // The manager is referenced here so it survives the first scene and can be traversed again in a
  // second one at 155.
  manager->ref();
  const SbVec3f coords[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const int32_t indices[] = {0, 1, 2};
  manager->coordinates.setValues(0, 3, coords);
  manager->coordinateIndices.setValues(0, 3, indices);
  ManagerRun run = runManager(manager);
  EXPECT_EQ(run.printed, "[adding temp end marker]");
  EXPECT_EQ(run.indices, (std::vector<int32_t>{0, 1, 2, -1}));
  // The end marker is appended to coordinateIndices itself, so the second run at 155 finds {0, 1,
  // 2, -1} already ended and prints nothing.
  EXPECT_EQ(lvtest::toVector(manager->coordinateIndices), (std::vector<int32_t>{0, 1, 2, -1}));
  run = runManager(manager);
  EXPECT_EQ(run.printed, "");
  EXPECT_EQ(run.indices, (std::vector<int32_t>{0, 1, 2, -1}));
  manager->unref();
}

// Too few values, or indices the coordinates do not have: the lines before
// the node stay current, and bad indices are reported.
TEST(SoLineManager, SkipsWhatItCannotUse)
{
  hqtest::init();
  const struct {
    std::vector<SbVec3f> coords;
    std::vector<int32_t> indices;
    const char *printed;
  } cases[] = {
      {{{0, 0, 0}}, {0, -1}, ""},
      {{{0, 0, 0}, {1, 0, 0}}, {0}, ""},
      {{{0, 0, 0}, {1, 0, 0}}, {0, 2, -1},
       "SoLineManager: coordinate index 2 at 1 is outside the 2 coordinates, lines skipped\n"},
      {{{0, 0, 0}, {1, 0, 0}}, {0, 1, -1, -5},
       "SoLineManager: coordinate index -5 at 3 is outside the 2 coordinates, lines skipped\n"},
      {{{0, 0, 0}, {1, 0, 0}}, {0, 1, 1000000},
       "SoLineManager: coordinate index 1000000 at 2 is outside the 2 coordinates, lines "
       "skipped\n"},
  };
  for (const auto &c : cases) {
    SoLineManager *manager = new SoLineManager;
    manager->ref();
    manager->coordinates.setValues(0, int(c.coords.size()), c.coords.data());
    manager->coordinateIndices.setValues(0, int(c.indices.size()), c.indices.data());
    const ManagerRun run = runManager(manager);
    EXPECT_EQ(run.printed, c.printed);
    // The probe still sees lines E in every case.
    EXPECT_EQ(run.indices, (std::vector<int32_t>{0, 1, -1}));
    EXPECT_EQ(run.coords, (std::vector<SbVec3f>{{5, 5, 5}, {6, 6, 6}}));
    // Even case 5, which has no end marker, does not get one appended, because the lines were
    // skipped.
    EXPECT_EQ(lvtest::toVector(manager->coordinateIndices), c.indices); // unchanged
    manager->unref();
  }
}

} // namespace
