// The stand-alone silhouette node: the lines it appends to the coordinate
// path in GL render traversals, against the strategies it shares its
// extraction with.

#include "EdgeTestSupport.h"
#include "PublishMesh.h"
#include "support/GLFixture.h"
#include "support/MeshFixtures.h"
#include "support/Traversal.h"

#include <Lumivar/edges/SfCompSilOrthoBF.h>
#include <Lumivar/edges/SfCompSilPerspBF.h>
#include <Lumivar/edges/SoGenerateSilhouette.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoType.h>
#include <Inventor/actions/SoAction.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using edgetest::segment;

class StandAloneSilhouette : public lvtest::GLTest {
protected:
  // A scene of the camera kind with an optional line set, publishing the
  // mesh, the node, then a probe that records the line set and the view
  // volume.
  void build(lvtest::CameraKind kind, WingedEdgeMesh *mesh,
             const std::vector<SbVec3f> &points = {}, const std::vector<int32_t> &indices = {})
  {
    scene = std::make_unique<lvtest::Scene>(kind);
    if (!indices.empty())
      scene->add(new lvtest::SetStroke)->setLines(points, indices);
    scene->add(new edgetest::PublishMesh(mesh));
    node = scene->add(new SoGenerateSilhouette);
    probe = scene->add(new lvtest::Probe);
    probe->onVisit = [this](SoAction *action) {
      view = SoViewVolumeElement::get(action->getState());
    };
  }
  void render() { gl->render(scene->root()); }

  // The probe's polylines from index position `from` on, as segments; all
  // must be two-point lines.
  std::vector<edgetest::Segment> lines(size_t from = 0) const
  {
    std::vector<edgetest::Segment> result;
    const std::vector<int32_t> &i = probe->indices;
    for (size_t k = from; k < i.size(); k += 3) {
      EXPECT_TRUE(k + 2 < i.size() && i[k + 2] == -1) << k;
      if (k + 2 < i.size())
        result.push_back(segment(probe->coords[size_t(i[k])], probe->coords[size_t(i[k + 1])]));
    }
    return result;
  }
  static std::set<edgetest::Segment> asSet(const std::vector<edgetest::Segment> &v)
  {
    return std::set<edgetest::Segment>(v.begin(), v.end());
  }

  std::unique_ptr<lvtest::Scene> scene;
  SoGenerateSilhouette *node = nullptr;
  lvtest::Probe *probe = nullptr;
  SbViewVolume view;
};

} // namespace

TEST_F(StandAloneSilhouette, RegistersUnderNodeWithItsFields)
{
  lvtest::initLibrary();
  const SoType type = SoType::fromName("SoGenerateSilhouette");
  ASSERT_FALSE(type.isBad());
  EXPECT_EQ(type.getParent(), SoNode::getClassTypeId());
  SoGenerateSilhouette *made = static_cast<SoGenerateSilhouette *>(type.createInstance());
  made->ref();
  EXPECT_TRUE(made->doComputation.getValue());
  EXPECT_TRUE(made->stopTriangleRepair.getValue());
  EXPECT_TRUE(made->stopZigZagRepair.getValue());
  EXPECT_EQ(made->sharpEdgesAngle.getValue(), 115.0f);
  made->unref();
}

// With the default fields the node appends exactly the unrepaired
// brute-force silhouette, after the lines that were current, in
// perspective; orthographic views give the unrepaired orthographic one.
TEST_F(StandAloneSilhouette, DefaultFieldsGiveTheUnrepairedBruteForceEdges)
{
  auto mesh = lvtest::buildMesh({lvtest::stripsOf(lvmodels::torus(1.0f, 0.35f, 32, 16))});
  for (lvtest::CameraKind kind : {lvtest::CameraKind::Perspective, lvtest::CameraKind::Orthographic}) {
    build(kind, mesh.get(), {{7, 7, 7}, {8, 8, 8}}, {0, 1, -1});
    scene->camera()->position = SbVec3f(0.5f, 2.0f, 4.0f);
    scene->camera()->pointAt(SbVec3f(0, 0, 0));
    render();
    ASSERT_GE(probe->indices.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(probe->indices.begin(), probe->indices.begin() + 3),
              (std::vector<int32_t>{0, 1, -1}));
    EXPECT_EQ(probe->coords[0], SbVec3f(7, 7, 7));

    std::unique_ptr<SfCompSilhouette> brute;
    if (kind == lvtest::CameraKind::Perspective)
      brute.reset(new SfCompSilPerspBF);
    else
      brute.reset(new SfCompSilOrthoBF);
    brute->setRepairModes(0, 0);
    const WEEdgeList expected = edgetest::run(*brute, view, *mesh);
    ASSERT_GT(expected.size(), 20u);
    const std::vector<edgetest::Segment> found = lines(3);
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_EQ(asSet(found), edgetest::segments(expected));
  }
}

// The lines that were current come first, as they were; an index outside
// their coordinates ends its polyline with one console line, not repeated
// in the frames after, instead of naming one of the silhouette's
// coordinates appended after them.
TEST_F(StandAloneSilhouette, CurrentLinesKeepTheirPolylines)
{
  auto mesh = lvtest::buildMesh({lvtest::stripsOf(lvmodels::torus(1.0f, 0.35f, 64, 32))});
  std::vector<SbVec3f> nine;
  for (int i = 0; i < 9; ++i)
    nine.emplace_back(0.1f * float(i), 3.0f, 0.0f);
  struct Case {
    const char *name;
    std::vector<int32_t> lines, kept;
    const char *console;
  } cases[] = {
      {"sound", {0, 1, 2, -1, 3, 4, -1}, {0, 1, 2, -1, 3, 4, -1}, ""},
      {"index 99 of 9 points", {0, 1, 2, 3, 0, -1, 4, 5, 99, 7, 8, -1},
       {0, 1, 2, 3, 0, -1, 4, 5, -1, 7, 8, -1},
       "SoGenerateSilhouette: coordinate index 99 is outside 0..8, the strip ends there\n"},
      {"negative index and a bad one ending a polyline", {-3, 0, 1, 9, -1, 2, 3, -1},
       {0, 1, -1, 2, 3, -1},
       "SoGenerateSilhouette: coordinate index -3 is outside 0..8, the strip ends there\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    build(lvtest::CameraKind::Orthographic, mesh.get(), nine, c.lines);
    fflush(stdout);
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 5; ++frame)
      render();
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
    const size_t n = c.kept.size();
    ASSERT_GT(probe->indices.size(), n);
    EXPECT_EQ(std::vector<int32_t>(probe->indices.begin(), probe->indices.begin() + long(n)),
              c.kept);
    // The silhouette's points follow the nine: index 99 names one of them.
    EXPECT_GT(probe->coords.size(), 100u);
    EXPECT_GT(lines(n).size(), 20u);
  }
}

// A bad index of the current line set is printed once while the same line
// set comes back frame after frame, also when the node meets itself again,
// and again when the line set changes.
TEST_F(StandAloneSilhouette, BadIndexIsPrintedOncePerLineSet)
{
  auto cube = lvtest::buildMesh({lvtest::closedCube({0.5f, 0.5f, 0})});
  for (bool metTwice : {false, true}) {
    SCOPED_TRACE(metTwice ? "met twice" : "met once");
    const std::vector<edgetest::LineSetStep> steps = edgetest::lineSetSteps();
    build(lvtest::CameraKind::Perspective, cube.get(), steps[0].points, steps[0].indices);
    if (metTwice)
      scene->root()->insertChild(node, scene->root()->findChild(probe));
    SoNode *set = scene->root()->getChild(1);
    for (const edgetest::LineSetStep &step : steps) {
      SCOPED_TRACE(step.name);
      if (step.newSetter) {
        lvtest::SetStroke *fresh = new lvtest::SetStroke;
        scene->root()->replaceChild(set, fresh);
        set = fresh;
      }
      static_cast<lvtest::SetStroke *>(set)->setLines(step.points, step.indices);
      fflush(stdout);
      testing::internal::CaptureStdout();
      render();
      fflush(stdout);
      EXPECT_EQ(testing::internal::GetCapturedStdout(),
                edgetest::badIndexLine("SoGenerateSilhouette", step));
    }
  }
}

// With both repairs switched on the node gives what a strategy with its
// repairs on gives.
TEST_F(StandAloneSilhouette, RepairSwitchesRunTheSharedRepairs)
{
  auto mesh = lvtest::buildMesh({lvtest::stripsOf(lvmodels::torus(1.0f, 0.35f, 24, 12))});
  build(lvtest::CameraKind::Perspective, mesh.get());
  scene->camera()->position = SbVec3f(0.2f, 3.5f, 1.0f);
  scene->camera()->pointAt(SbVec3f(0, 0, 0));
  node->stopTriangleRepair = FALSE;
  node->stopZigZagRepair = FALSE;
  render();
  SfCompSilPerspBF repaired, unrepaired;
  unrepaired.setRepairModes(0, 0);
  const auto expected = edgetest::segments(edgetest::run(repaired, view, *mesh));
  ASSERT_NE(expected, edgetest::segments(edgetest::run(unrepaired, view, *mesh)));
  EXPECT_EQ(asSet(lines()), expected);
}

// An open mesh adds its border edges in every frame: a flat square seen
// from the front has no silhouette, only its border.
TEST_F(StandAloneSilhouette, OpenMeshAddsItsBorderEdges)
{
  auto open = lvtest::buildMesh({lvtest::openSquare(2)});
  build(lvtest::CameraKind::Perspective, open.get());
  std::set<edgetest::Segment> border;
  for (const WEEdge &e : open->objects.front().edges)
    if (!e.face2)
      border.insert(segment(e.vertex1->position, e.vertex2->position));
  ASSERT_EQ(border.size(), 8u);
  for (int frame = 0; frame < 2; ++frame) {
    render();
    EXPECT_EQ(lines().size(), 8u);
    EXPECT_EQ(asSet(lines()), border);
  }
}

// With sharp edges shown, a cube's silhouette edges (all sharp) come out
// once each: the twelve cube edges, in both projections.
TEST_F(StandAloneSilhouette, SharpSilhouetteEdgeComesOutOnce)
{
  auto cube = lvtest::buildMesh({lvtest::closedCube({0.5f, 0.5f, 0})});
  for (lvtest::CameraKind kind : {lvtest::CameraKind::Perspective, lvtest::CameraKind::Orthographic}) {
    build(kind, cube.get());
    render();
    const size_t silhouetteOnly = lines().size();
    EXPECT_GE(silhouetteOnly, 4u);
    node->displaySharpEdges = TRUE;
    render();
    EXPECT_EQ(lines().size(), 12u);
    EXPECT_EQ(asSet(lines()).size(), 12u);
    node->displaySharpEdges = FALSE;
    render();
    EXPECT_EQ(lines().size(), silhouetteOnly);
  }
}

// Met twice in one traversal, the node appends its edges twice: the second
// meeting reads the line set from its own buffers.
TEST_F(StandAloneSilhouette, MetTwiceAppendsTwice)
{
  auto cube = lvtest::buildMesh({lvtest::closedCube({0.5f, 0.5f, 0})});
  build(lvtest::CameraKind::Perspective, cube.get());
  render();
  const std::vector<edgetest::Segment> once = lines();
  const size_t coordinatesOnce = probe->coords.size();
  ASSERT_EQ(once.size(), 6u);

  scene->root()->insertChild(node, scene->root()->findChild(probe));
  for (int frame = 0; frame < 2; ++frame) {
    render();
    const std::vector<edgetest::Segment> twice = lines();
    ASSERT_EQ(twice.size(), 12u);
    EXPECT_EQ(std::vector<edgetest::Segment>(twice.begin(), twice.begin() + 6), once);
    EXPECT_EQ(std::vector<edgetest::Segment>(twice.begin() + 6, twice.end()), once);
    EXPECT_EQ(probe->coords.size(), 2 * coordinatesOnce - (coordinatesOnce - 6));
  }
}

// With cameraStatic the lines stay those of the frozen view while the
// camera moves; doComputation FALSE leaves the line set alone.
TEST_F(StandAloneSilhouette, CameraStaticAndNoComputation)
{
  auto sphere = lvtest::buildMesh({lvtest::icosphere(2)});
  build(lvtest::CameraKind::Perspective, sphere.get());
  render();
  const std::set<edgetest::Segment> first = asSet(lines());
  node->cameraStatic = TRUE;
  scene->camera()->position = SbVec3f(4, 0, 2);
  scene->camera()->pointAt(SbVec3f(0, 0, 0));
  render();
  EXPECT_EQ(asSet(lines()), first);
  node->cameraStatic = FALSE;
  render();
  EXPECT_NE(asSet(lines()), first);

  node->doComputation = FALSE;
  render();
  EXPECT_TRUE(probe->indices.empty());
}
