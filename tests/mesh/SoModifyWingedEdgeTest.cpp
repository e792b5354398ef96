// The modification node: its copy of the input, the pipeline, when it
// rebuilds, its console output and its fields in scene files.

#include "SubdivisionFixtures.h"

#include "support/GLFixture.h"

#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoModifyWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>

namespace {

const char kModifying[] = "SoModifyWingedEdge: modifying winged edge...\n";

// Scene text of the strip sets: a Separator with Coordinate3 and
// IndexedTriangleStripSet per object.
std::string stripText(const std::vector<lvtest::StripSet> &objects)
{
  std::ostringstream s;
  for (const lvtest::StripSet &o : objects) {
    s << "Separator { Coordinate3 { point [";
    for (const SbVec3f &p : o.points)
      s << p[0] << ' ' << p[1] << ' ' << p[2] << ", ";
    s << "] } IndexedTriangleStripSet { coordIndex [";
    for (const std::vector<int> &strip : o.strips) {
      for (int index : strip)
        s << index << ", ";
      s << "-1, ";
    }
    s << "] } } ";
  }
  return s.str();
}

// Callback: the current mesh into *(WingedEdgeMesh **)data.
SoCallbackAction::Response storeMesh(void *data, SoCallbackAction *action, const SoNode *)
{
  *static_cast<WingedEdgeMesh **>(data) = SoWingedEdgeElement::get(action->getState());
  return SoCallbackAction::CONTINUE;
}

class ModifyWingedEdge : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
  void TearDown() override
  {
    if (root)
      root->unref();
  }

  // Reads "SoGenerateWingedEdge { <objects> } SoModifyWingedEdge { <fields> }"
  // (without the generator when objects is empty) and returns the modifier.
  SoModifyWingedEdge *load(const std::vector<lvtest::StripSet> &objects, const std::string &fields)
  {
    std::string text = "#Inventor V2.1 ascii\n";
    if (!objects.empty())
      text += "SoGenerateWingedEdge { " + stripText(objects) + " } ";
    text += "SoModifyWingedEdge { " + fields + " }";
    SoInput in;
    in.setBuffer(text.c_str(), text.size());
    root = SoDB::readAll(&in);
    if (!root)
      return nullptr;
    root->ref();
    settle();
    return static_cast<SoModifyWingedEdge *>(root->getChild(root->getNumChildren() - 1));
  }

  static void settle() { SoDB::getSensorManager()->processDelayQueue(TRUE); }

  // The meshes before and after the modifier in one traversal.
  std::pair<WingedEdgeMesh *, WingedEdgeMesh *> traverse()
  {
    std::pair<WingedEdgeMesh *, WingedEdgeMesh *> seen(nullptr, nullptr);
    SoCallbackAction action;
    action.addPreCallback(SoModifyWingedEdge::getClassTypeId(), storeMesh, &seen.first);
    action.addPostCallback(SoModifyWingedEdge::getClassTypeId(), storeMesh, &seen.second);
    action.apply(root);
    return seen;
  }

  // The published result and what the traversal printed.
  WingedEdgeMesh *result(std::string &output)
  {
    testing::internal::CaptureStdout();
    WingedEdgeMesh *mesh = traverse().second;
    output = testing::internal::GetCapturedStdout();
    return mesh;
  }

  SoSeparator *root = nullptr;
};

TEST_F(ModifyWingedEdge, DefaultsPublishAPlainCopyUnderItsOwnStamp)
{
  ASSERT_TRUE(load({lvtest::closedCube()}, ""));
  std::string output;
  WingedEdgeMesh *copy = result(output);
  EXPECT_EQ(output, kModifying);
  WingedEdgeMesh *input = traverse().first;
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_NE(copy, input);
  EXPECT_NE(copy->getModificationStamp(), input->getModificationStamp());
  ASSERT_EQ(copy->getNumObjects(), 1);
  const WingedEdgeObject &a = copy->objects.front(), &b = input->objects.front();
  EXPECT_EQ(a.faces.size(), b.faces.size());
  EXPECT_EQ(a.edges.size(), b.edges.size());
  EXPECT_EQ(subdivtest::positions(a), subdivtest::positions(b));
  EXPECT_TRUE(lvtest::meshIsSound(*copy));
  EXPECT_TRUE(lvtest::flagsAreClear(*copy));

  // Later traversals publish the same result without rebuilding.
  EXPECT_EQ(result(output), copy);
  EXPECT_EQ(output, "");
}

TEST_F(ModifyWingedEdge, WithoutInputNothingIsComputedOrSet)
{
  ASSERT_TRUE(load({}, "subdivisionSteps 1"));
  std::string output;
  EXPECT_EQ(result(output), nullptr);
  EXPECT_EQ(output, "");
}

// A field change rebuilds at the next traversal, from the input current
// then: the sensor never reads the input remembered from the last traversal,
// which its owner may have deleted meanwhile (the sanitized build checks).
TEST_F(ModifyWingedEdge, ChangesRebuildFromTheCurrentInput)
{
  SoModifyWingedEdge *modifier = load({lvtest::closedCube()}, "subdivisionSteps 1");
  ASSERT_TRUE(modifier);
  std::string output;
  const int first = result(output)->getModificationStamp();

  // The whole pipeline runs again from the input, not from the last result.
  modifier->smoothingSteps = 2;
  settle();
  WingedEdgeMesh *smoothed = result(output);
  EXPECT_EQ(output, std::string(kModifying) + "ping pong ping pong ");
  EXPECT_NE(smoothed->getModificationStamp(), first);
  EXPECT_EQ(smoothed->getNumFaces(), 48);

  // The generator rebuilds its mesh (deleting the old one), and a field of
  // the modifier changes before the next traversal.
  SoNode *generator = root->getChild(0);
  auto *points = static_cast<SoCoordinate3 *>(
      static_cast<SoGroup *>(static_cast<SoGroup *>(generator)->getChild(0))->getChild(0));
  points->point.set1Value(0, SbVec3f(-1, -1, -1));
  modifier->smoothingSteps = 0;
  settle();
  WingedEdgeMesh *moved = result(output);
  EXPECT_EQ(output, kModifying);
  bool found = false; // the pulled corner leaves the unit cube
  for (const WEVertex &v : moved->objects.front().vertices)
    found = found || v.position[0] < -0.1f;
  EXPECT_TRUE(found) << "built from the new input";
  const int movedStamp = moved->getModificationStamp();

  // A new input alone (the generator's change) also rebuilds.
  points->point.set1Value(0, SbVec3f(-2, -2, -2));
  settle();
  WingedEdgeMesh *again = result(output);
  EXPECT_EQ(output, kModifying);
  EXPECT_NE(again->getModificationStamp(), movedStamp);
}

// The same node used twice in a row refines its own result: the copy is
// taken before the old result is deleted.
TEST_F(ModifyWingedEdge, NodeUsedTwiceInARowRefinesItsOwnResult)
{
  SoModifyWingedEdge *modifier = load({lvtest::closedCube()}, "subdivisionSteps 1");
  ASSERT_TRUE(modifier);
  root->addChild(modifier);
  WingedEdgeMesh *last = nullptr;
  SoCallbackAction action;
  action.addPostCallback(SoModifyWingedEdge::getClassTypeId(), storeMesh, &last);
  testing::internal::CaptureStdout();
  action.apply(root);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kModifying) + kModifying);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->getNumFaces(), 12 * 16);
  EXPECT_TRUE(lvtest::meshIsSound(*last));
}

// Smoothing writes its marks per object and step, with no end of line.
TEST_F(ModifyWingedEdge, SmoothingMarksPerObjectAndStep)
{
  ASSERT_TRUE(load({lvtest::closedCube(), lvtest::singleTriangle(), lvtest::openSquare(1)},
                   "smoothingSteps 2 smoothingSpeed 0"));
  std::string output;
  WingedEdgeMesh *mesh = result(output);
  std::string expected = kModifying;
  for (int k = 0; k < 3; ++k)
    expected += "ping pong ping pong ";
  EXPECT_EQ(output, expected);
  EXPECT_EQ(mesh->getNumObjects(), 3);
}

// The pipeline's steps in order: polygonation before Catmull-Clark makes the
// cube's 48 triangles; sharp marks made before subdividing keep the cube's
// shape and are cleared at the end.
TEST_F(ModifyWingedEdge, PipelineRunsItsStepsInOrder)
{
  struct Case {
    const char *fields;
    int faces;
    bool keepsCube;
  } cases[] = {{"polygonationMode TRUE subdivisionMode SUBDIVIDE_CATMULL_CLARK subdivisionSteps 1", 48,
                false},
               {"subdivisionMode SUBDIVIDE_CATMULL_CLARK subdivisionSteps 1", 72, false},
               {"useSharpAngles TRUE subdivisionMode SUBDIVIDE_CATMULL_CLARK subdivisionSteps 2", 288,
                true},
               {"useSharpAngles TRUE sharpAngle 30 subdivisionSteps 1", 48, false},
               {"dividingMode SUBDIVIDE_CATMULL_CLARK dividingSteps 1", 72, true},
               {"dividingSteps 1 subdivisionSteps 1 subdivisionMode SUBDIVIDE_DOO_SABIN", 48 + 144 + (144 - 2 * 26),
                true},
               {"adaptiveSubdivisionSteps 1 adaptiveSubdivisionMode SUBDIVIDE_MODIFIED_BUTTERFLY", 48,
                false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fields);
    if (root)
      root->unref();
    ASSERT_TRUE(load({lvtest::closedCube()}, c.fields));
    std::string output;
    WingedEdgeMesh *mesh = result(output);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
    EXPECT_TRUE(lvtest::flagsAreClear(*mesh));
    EXPECT_EQ(mesh->getNumFaces(), c.faces);
    bool onCube = true;
    for (const WEVertex &v : mesh->objects.front().vertices)
      onCube = onCube && subdivtest::onUnitCube(v.position);
    EXPECT_EQ(onCube, c.keepsCube);
  }
}

TEST_F(ModifyWingedEdge, ConnectObjectsJoinsTouchingParts)
{
  ASSERT_TRUE(load({lvtest::closedCube(), lvtest::closedCube({1, 0, 0})}, "connectObjects TRUE"));
  std::string output;
  WingedEdgeMesh *mesh = result(output);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->getNumObjects(), 1);
  EXPECT_EQ(mesh->getNumVertices(), 12);
  EXPECT_EQ(traverse().first->getNumObjects(), 2) << "the input is not changed";
}

// Names are registered per field; a value set through the programming
// interface is used even without a name (4: modified Butterfly).
TEST_F(ModifyWingedEdge, EnumFieldsTakeTheirNamesAndPlainValues)
{
  SoModifyWingedEdge *modifier =
      load({lvtest::closedCube()}, "dividingMode SUBDIVIDE_CATMULL_CLARK "
                                   "subdivisionMode SUBDIVIDE_DOO_SABIN "
                                   "adaptiveSubdivisionMode SUBDIVIDE_MODIFIED_BUTTERFLY");
  ASSERT_TRUE(modifier);
  EXPECT_EQ(modifier->dividingMode.getValue(), 2);
  EXPECT_EQ(modifier->subdivisionMode.getValue(), 1);
  EXPECT_EQ(modifier->adaptiveSubdivisionMode.getValue(), 4);
  if (root)
    root->unref();
  root = nullptr;
  SoInput in;
  const char text[] = "#Inventor V2.1 ascii\nSoModifyWingedEdge { dividingMode SUBDIVIDE_DOO_SABIN }";
  in.setBuffer(text, sizeof(text) - 1);
  testing::internal::CaptureStderr();
  SoSeparator *rejected = SoDB::readAll(&in);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(rejected, nullptr) << "no Doo-Sabin name for dividing";

  modifier = load({lvtest::closedCube()}, "");
  std::string output;
  const std::vector<SbVec3f> before = subdivtest::positions(traverse().first->objects.front());
  modifier->subdivisionMode = SoModifyWingedEdge::SUBDIVIDE_MODIFIED_BUTTERFLY;
  modifier->subdivisionSteps = 1;
  settle();
  WingedEdgeMesh *mesh = result(output);
  EXPECT_EQ(mesh->getNumFaces(), 48);
  const std::vector<SbVec3f> after = subdivtest::positions(mesh->objects.front());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(after[i], before[i]) << "Butterfly interpolates";
  EXPECT_EQ(SoModifyWingedEdge::getClassTypeId().getParent(), SoNode::getClassTypeId());
}

// Scenes from hostile input, read as files and rendered once: the modified
// mesh stays sound, its numbers finite, and a refinement beyond the size
// limit is refused with one console line.
class ModifyWingedEdgeScenes : public lvtest::GLTest {
protected:
  void TearDown() override
  {
    if (root)
      root->unref();
    lvtest::GLTest::TearDown();
  }
  SoSeparator *root = nullptr;
};

TEST_F(ModifyWingedEdgeScenes, HostileScenesGiveSoundFiniteMeshes)
{
  // Two strips over a 3 x 2 grid, the second with a turned diagonal.
  const std::string grid =
      "Coordinate3 { point [ 0 4 0, 1 4 0, 2 4 0, 3 4 0, 0 5 0, 1 5 0, 2 5 0, 3 5 0, "
      "0 6 0, 1 6 0, 2 6 0, 3 6 0 ] }\n"
      "IndexedTriangleStripSet { coordIndex [ 0 4 1 5 2 6 3 7 -1, 4 8 5 9 10 6 11 7 -1 ] }\n";
  // A cube of size 1e30: squared lengths of its normals overflow floats.
  const std::string hugeCube =
      "Coordinate3 { point [ 0 0 0, 1e30 0 0, 1e30 1e30 0, 0 1e30 0, "
      "0 0 1e30, 1e30 0 1e30, 1e30 1e30 1e30, 0 1e30 1e30 ] }\n"
      "IndexedTriangleStripSet { coordIndex [ 0 3 1 2 -1, 4 5 7 6 -1, 0 1 4 5 -1, "
      "2 3 6 7 -1, 1 2 5 6 -1, 0 4 3 7 -1 ] }\n";
  // The same next to a unit cube: welding meets positions that the
  // refinement pushed beyond the float range.
  const std::string nearLimitCube =
      "Coordinate3 { point [ 0 0 0, 3e38 0 0, 3e38 3e38 0, 0 3e38 0, "
      "0 0 3e38, 3e38 0 3e38, 3e38 3e38 3e38, 0 3e38 3e38 ] }\n"
      "IndexedTriangleStripSet { coordIndex [ 0 3 1 2 -1, 4 5 7 6 -1, 0 1 4 5 -1, "
      "2 3 6 7 -1, 1 2 5 6 -1, 0 4 3 7 -1 ] }\n";
  const std::string unitCube =
      "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1, 1 1 1, 0 1 1 ] }\n"
      "IndexedTriangleStripSet { coordIndex [ 0 3 1 2 -1, 4 5 7 6 -1, 0 1 4 5 -1, "
      "2 3 6 7 -1, 1 2 5 6 -1, 0 4 3 7 -1 ] }\n";
  const char kRefused[] = "more than 10000000 faces";
  struct Case {
    const char *name;
    std::string input;
    const char *fields;
    const char *console; // must appear in the output; empty: nothing else
    int faces;           // -1: not compared
  } cases[] = {
      {"polygonation", grid, "polygonationMode TRUE", "", -1},
      {"polygonation, then Loop", grid, "polygonationMode TRUE subdivisionSteps 1", "", -1},
      {"huge cube, Loop", hugeCube, "subdivisionSteps 1", "", 48},
      {"huge cube, Butterfly", hugeCube,
       "adaptiveSubdivisionSteps 1 adaptiveSubdivisionMode SUBDIVIDE_MODIFIED_BUTTERFLY", "", 48},
      {"huge cube, Catmull-Clark", hugeCube,
       "subdivisionSteps 1 subdivisionMode SUBDIVIDE_CATMULL_CLARK", "", 72},
      {"cube near the float limit, Butterfly", nearLimitCube,
       "adaptiveSubdivisionSteps 2 adaptiveSubdivisionMode SUBDIVIDE_MODIFIED_BUTTERFLY", "", -1},
      {"near the limit beside a unit cube, Butterfly and welding",
       "Separator {" + nearLimitCube + "} Separator {" + unitCube + "}",
       "adaptiveSubdivisionSteps 2 adaptiveSubdivisionMode SUBDIVIDE_MODIFIED_BUTTERFLY "
       "connectObjects TRUE",
       "", -1},
      {"near the limit beside a unit cube, smoothing and welding",
       "Separator {" + nearLimitCube + "} Separator {" + unitCube + "}",
       "smoothingSteps 3 connectObjects TRUE", "", -1},
      {"12 subdivision steps", unitCube, "subdivisionSteps 12", kRefused, 12},
      {"12 dividing steps", unitCube, "dividingSteps 12", kRefused, 12},
      {"12 Doo-Sabin steps", unitCube, "subdivisionSteps 12 subdivisionMode SUBDIVIDE_DOO_SABIN",
       kRefused, 12},
      {"5 subdivision steps fit", unitCube, "subdivisionSteps 5", "", 12 << 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (root)
      root->unref();
    const std::string text = "#Inventor V2.1 ascii\nSeparator {\n"
                             "  PerspectiveCamera { position 2 2 8 }\n"
                             "  SoGenerateWingedEdge {\n    DrawStyle { style INVISIBLE }\n" +
                             c.input +
                             "  }\n  DrawStyle { style FILLED }\n"
                             "  SoModifyWingedEdge { " +
                             c.fields +
                             " }\n"
                             "  SoWingedEdge { visualizationMode VIS_MODE_FACES }\n}\n";
    SoInput in;
    in.setBuffer(text.c_str(), text.size());
    root = SoDB::readAll(&in);
    ASSERT_NE(root, nullptr);
    root->ref();
    SoDB::getSensorManager()->processDelayQueue(TRUE);
    testing::internal::CaptureStdout();
    gl->render(root);
    const std::string output = testing::internal::GetCapturedStdout();
    if (*c.console) {
      EXPECT_NE(output.find(c.console), std::string::npos) << output;
    }

    WingedEdgeMesh *mesh = nullptr;
    SoCallbackAction action;
    action.addPostCallback(SoModifyWingedEdge::getClassTypeId(), storeMesh, &mesh);
    action.apply(root);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh, lvtest::MeshCheck{false, true}));
    if (c.faces >= 0) {
      EXPECT_EQ(mesh->getNumFaces(), c.faces);
    }
    for (const WingedEdgeObject &o : mesh->objects) {
      for (const WEFace &f : o.faces) {
        ASSERT_TRUE(std::isfinite(f.normal.length())) << "face " << f.index;
        EXPECT_TRUE(f.normal == SbVec3f(0, 0, 0) || std::fabs(f.normal.length() - 1) < 1e-5f);
      }
      for (const WEVertex &v : o.vertices)
        for (int a = 0; a < 3; ++a)
          ASSERT_TRUE(std::isfinite(v.normal[a])) << "vertex " << v.index;
    }
  }
}

// Passes of smoothing have no bound; each takes time linear in the mesh
// (a hundred thousand passes of a small mesh take seconds; the guard is
// against a blow-up only).
TEST_F(ModifyWingedEdge, ManySmoothingPassesRun)
{
  ASSERT_TRUE(load({lvtest::singleTriangle()}, "smoothingSteps 100000"));
  std::string output;
  const auto start = std::chrono::steady_clock::now();
  WingedEdgeMesh *mesh = result(output);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(output.size(), std::string(kModifying).size() + 100000 * 10);
  EXPECT_LT(seconds, 180.0);
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
}

} // namespace
