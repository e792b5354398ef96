// The direction field nodes in a scene: the generator builds, publishes and
// edits the field through its fields (a value set again does not act
// again), and the display node draws the field's lines in GL render only,
// without making a watching viewer redraw by itself.

#include "support/GLFixture.h"
#include "support/MeshFixtures.h"

#include <Lumivar/hq/SbFlowFieldHQ.h>
#include <Lumivar/hq/SoFlowFieldElementHQ.h>
#include <Lumivar/hq/SoFlowFieldHQ.h>
#include <Lumivar/hq/SoGenerateCurvatureHQ.h>
#include <Lumivar/hq/SoGenerateFlowFieldHQ.h>
#include <Lumivar/hq/SoGenerateHeModelHQ.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Each test gets a fresh scene: camera, flat white shading, a mesh source, the chain model
// generator, curvature generator, flow generator, display, and a probe after the chain.
class FlowFieldNodes : public lvtest::GLTest {
protected:
  void SetUp() override
  {
    lvtest::GLTest::SetUp();
    // When the GL fixture skips, no scene is built and root stays null, which TearDown relies on.
    if (IsSkipped())
      return;
    mesh = lvtest::buildMesh({lvtest::icosphere(2, 0.8f)});
    root = new SoSeparator;
    // The scene root is referenced here and released in TearDown; every other node is owned
    // through root.
    root->ref();
    auto *camera = new SoOrthographicCamera;
    camera->position.setValue(0, 0, 5);
    camera->height = 2.0f;
    camera->nearDistance = 1.0f;
    camera->farDistance = 10.0f;
    root->addChild(camera);
    auto *light = new SoLightModel;
    // BASE_COLOR turns lighting off, so the model draws in plain white and only the line colour
    // differs from it.
    light->model = SoLightModel::BASE_COLOR;
    root->addChild(light);
    auto *white = new SoMaterial;
    white->diffuseColor.setValue(1, 1, 1);
    root->addChild(white);
    source = new SoCallback;
    // The callback receives the address of the member current and reads it on every traversal, so
    // a test switches meshes, or removes the mesh with null, just by assigning current.
    source->setCallback(
        [](void *data, SoAction *action) {
          SoWingedEdgeElement::set(action->getState(), action->getCurPathTail(),
                                   *static_cast<WingedEdgeMesh **>(data));
        },
        &current);
    root->addChild(source);
    models = new SoGenerateHeModelHQ;
    curvatures = new SoGenerateCurvatureHQ;
    generator = new SoGenerateFlowFieldHQ;
    display = new SoFlowFieldHQ;
    // Every node in the chain is nested inside the one before, so each generator sees what its
    // ancestors published.
    root->addChild(models);
    models->addChild(curvatures);
    curvatures->addChild(generator);
    generator->addChild(display);
    probe = new SoCallback;
    // The probe sits after the whole chain in root and records the flow field element as it stands
    // there, null when nothing was published.
    probe->setCallback(
        [](void *data, SoAction *action) {
          *static_cast<SbFlowFieldHQ **>(data) = SoFlowFieldElementHQ::get(action->getState());
        },
        &published);
    root->addChild(probe);
  }
  void TearDown() override
  {
    // Root is null when SetUp returned early on a skip.
    if (root)
      root->unref();
    lvtest::GLTest::TearDown();
  }

  void traverse()
  {
    // Cleared first, so a traversal that publishes nothing leaves null rather than the previous
    // pointer.
    published = nullptr;
    SoCallbackAction action;
    action.apply(root);
    // Runs any sensors queued during the traversal before the test checks the results.
    SoDB::getSensorManager()->processDelayQueue(TRUE);
  }

  // Pixels where the green lines show over the white model or background.
  int greenPixels()
  {
    // Reads RGB triples and counts pixels whose green exceeds red by more than 8. For example,
    // white 255,255,255 gives 0 and is not counted, while 0,255,0 gives 255 and is.
    int count = 0;
    const std::vector<uint8_t> rgb = gl->readColor();
    for (size_t k = 0; k + 2 < rgb.size(); k += 3)
      if (int(rgb[k + 1]) - int(rgb[k]) > 8)
        ++count;
    return count;
  }

  std::vector<SbVec3f> directions() const
  {
    // The directions are copied in record order, so two calls can be compared vertex by vertex
    // after an edit.
    std::vector<SbVec3f> out;
    for (const FlowDirectionHQ *record : generator->getFlowField().records)
      out.push_back(record->direction);
    return out;
  }

  // Owns the sphere mesh; current starts null, so a first traversal sees no mesh until a test
  // assigns it.
  std::unique_ptr<WingedEdgeMesh> mesh;
  WingedEdgeMesh *current = nullptr;
  SoSeparator *root = nullptr;
  SoCallback *source = nullptr;
  SoGenerateHeModelHQ *models = nullptr;
  SoGenerateCurvatureHQ *curvatures = nullptr;
  SoGenerateFlowFieldHQ *generator = nullptr;
  SoFlowFieldHQ *display = nullptr;
  SoCallback *probe = nullptr;
  SbFlowFieldHQ *published = nullptr;
};

} // namespace

TEST_F(FlowFieldNodes, PublishesTheFieldOnlyWithItsInputs)
{
  traverse();
  // With no mesh, nothing is published and no records are built.
  EXPECT_EQ(published, nullptr);
  EXPECT_TRUE(generator->getFlowField().records.empty());

  current = mesh.get();
  traverse();
  ASSERT_EQ(published, &generator->getFlowField());
  // One record per mesh vertex.
  EXPECT_EQ(published->records.size(), size_t(mesh->getNumVertices()));
  // SM_ALL is applied after the build: every direction is free.
  for (const FlowDirectionHQ *record : published->records)
    EXPECT_FALSE(record->fixed);

  // The same inputs again: no rebuild.
  const int stamp = published->stamp;
  // A traversal with unchanged inputs must keep the stamp, which shows that no rebuild happened.
  traverse();
  EXPECT_EQ(generator->getFlowField().stamp, stamp);

  current = nullptr;
  traverse();
  EXPECT_EQ(published, nullptr);
  // Null is published, but the records built earlier stay.
  EXPECT_FALSE(generator->getFlowField().records.empty());
}

TEST_F(FlowFieldNodes, AngleTurnsOncePerNewValue)
{
  current = mesh.get();
  traverse();
  const SbFlowFieldHQ &field = generator->getFlowField();
  const std::vector<SbVec3f> start = directions();

  // Setting the field edits the field right away, with no traversal. The check below needs each
  // new direction to be perpendicular to the old one, an absolute dot product near 0.
  generator->angle = 90.0f;
  const std::vector<SbVec3f> turned = directions();
  for (size_t i = 0; i < start.size(); ++i)
    ASSERT_NEAR(std::fabs(start[i].dot(turned[i])), 0.0f, 1e-4f) << i;
  const int stamp = field.stamp;

  // The same value again, then 0: a turn by 0 changes nothing either.
  generator->angle = 90.0f;
  generator->angle = 0.0f;
  EXPECT_EQ(field.stamp, stamp);
  EXPECT_EQ(directions(), turned);

  // A value not yet applied turns again and changes the stamp.
  generator->angle = 45.0f;
  EXPECT_NE(field.stamp, stamp);
}

TEST_F(FlowFieldNodes, SelectionInvertsOncePerNewValue)
{
  current = mesh.get();
  traverse();
  const SbFlowFieldHQ &field = generator->getFlowField();
  // Starting from SM_ALL, where every record is free, SM_INVERSE makes every record fixed.
  generator->selectMode = SoGenerateFlowFieldHQ::SM_INVERSE;
  for (const FlowDirectionHQ *record : field.records)
    ASSERT_TRUE(record->fixed);
  // Setting the same mode again must not invert back.
  generator->selectMode = SoGenerateFlowFieldHQ::SM_INVERSE;
  for (const FlowDirectionHQ *record : field.records)
    ASSERT_TRUE(record->fixed);
  // With everything fixed, the edits change nothing.
  const int stamp = field.stamp;
  // With every record fixed, touching relax and optimize and setting a new angle leave the stamp
  // unchanged.
  generator->relax.touch();
  generator->optimize.touch();
  generator->angle = 30.0f;
  EXPECT_EQ(field.stamp, stamp);

  // SM_ALL frees every record again.
  generator->selectMode = SoGenerateFlowFieldHQ::SM_ALL;
  for (const FlowDirectionHQ *record : field.records)
    ASSERT_FALSE(record->fixed);
}

TEST_F(FlowFieldNodes, TriggersEditTheField)
{
  current = mesh.get();
  traverse();
  const SbFlowFieldHQ &field = generator->getFlowField();
  // Each trigger below must move the stamp, so it is taken again before each one.
  int stamp = field.stamp;
  generator->angle = 20.0f;
  EXPECT_NE(field.stamp, stamp);
  stamp = field.stamp;
  generator->relax.touch();
  EXPECT_NE(field.stamp, stamp);
  stamp = field.stamp;
  testing::internal::CaptureStdout();
  // Optimize prints a line starting with this text, so stdout is captured to check for it.
  generator->optimize.touch();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("SbFlowFieldHQ::optimize: "), std::string::npos) << out;
  EXPECT_NE(field.stamp, stamp);

  // resetFlow rebuilds from the curvature: umbilic sphere vertices are free.
  generator->resetFlow.touch();
  // After resetFlow the field again has one record per vertex.
  EXPECT_EQ(field.records.size(), size_t(mesh->getNumVertices()));
}

TEST_F(FlowFieldNodes, DrawsLinesOnlyWhenAskedAndCausesNoRedraw)
{
  current = mesh.get();
  // The display draws lines only in GL render, and only when sendLines is on, so the first frame
  // must contain no green.
  gl->render(root);
  EXPECT_EQ(greenPixels(), 0) << "sendLines is off by default";

  display->sendLines = TRUE;
  display->color.setValue(0, 1, 0);
  gl->render(root);
  const int lines = greenPixels();
  // Lines drawn in green over the white model and background must cover more than 200 pixels.
  EXPECT_GT(lines, 200);

  // Rendering again changes nothing in the scene: a viewer watching it
  // would not redraw.
  int notifications = 0;
  // Priority 0 makes the sensor fire as soon as root notifies, with no queue, so the count
  // reflects each render directly.
  SoNodeSensor sensor([](void *data, SoSensor *) { ++*static_cast<int *>(data); }, &notifications);
  sensor.setPriority(0);
  sensor.attach(root);
  gl->render(root);
  gl->render(root);
  EXPECT_EQ(notifications, 0);
  // The two renders notified nothing and draw the same picture as before.
  EXPECT_EQ(greenPixels(), lines);

  // An edit notifies, and the next frame shows it.
  generator->angle = 90.0f;
  // Setting angle notifies up through root right away.
  EXPECT_GT(notifications, 0);
  sensor.detach();
  gl->render(root);
  EXPECT_GT(greenPixels(), 200);

  display->sendLines = FALSE;
  gl->render(root);
  EXPECT_EQ(greenPixels(), 0);
}

// Reads both node types from Inventor ascii text to check their registration, their field values
// and defaults, the names used in the file, and the order of the generator's fields.
TEST(FlowFieldNodeClasses, RegisteredWithFieldsDefaultsAndEnumNames)
{
  lvtest::initLibrary();
  const SoType generatorType = SoType::fromName("SoGenerateFlowFieldHQ");
  const SoType displayType = SoType::fromName("SoFlowFieldHQ");
  ASSERT_FALSE(generatorType.isBad());
  ASSERT_FALSE(displayType.isBad());
  EXPECT_EQ(generatorType.getParent(), SoGroup::getClassTypeId());
  EXPECT_EQ(displayType.getParent(), SoShape::getClassTypeId());

  const char text[] = "#Inventor V2.1 ascii\n"
                      "Separator { SoGenerateFlowFieldHQ { selectMode SM_TENSION_GEO "
                      "flowSelectRad 0.1 angle 15 } SoFlowFieldHQ { sendLines TRUE } }\n";
  SoInput in;
  // The size minus one leaves out the array's terminating zero byte.
  in.setBuffer(text, sizeof(text) - 1);
  SoSeparator *root = SoDB::readAll(&in);
  ASSERT_NE(root, nullptr);
  root->ref();
  auto *generator = static_cast<SoGenerateFlowFieldHQ *>(root->getChild(0));
  auto *display = static_cast<SoFlowFieldHQ *>(root->getChild(1));
  ASSERT_EQ(generator->getTypeId(), generatorType);
  ASSERT_EQ(display->getTypeId(), displayType);
  EXPECT_EQ(generator->selectMode.getValue(), SoGenerateFlowFieldHQ::SM_TENSION_GEO);
  EXPECT_FLOAT_EQ(generator->flowSelectRad.getValue(), 0.1f);
  EXPECT_FLOAT_EQ(generator->angle.getValue(), 15.0f);
  EXPECT_FLOAT_EQ(generator->tolerance.getValue(), 0.0f);
  EXPECT_FLOAT_EQ(generator->cost.getValue(), 0.0f);
  EXPECT_TRUE(display->sendLines.getValue());
  // tolerance, cost and color were not given in the text, so these checks see their defaults.
  EXPECT_EQ(display->color.getValue(), SbColor(0, 0.5f, 0));
  // Fields in their order.
  SoFieldList fields;
  generator->getFields(fields);
  // getFields returns fields in the order the node declares them, which this list must match name
  // by name.
  const char *names[] = {"relax",         "unify",      "resetFlow", "tolerance", "flowSelectRad",
                         "selectMode",    "cost",       "optimize",  "angle"};
  ASSERT_EQ(fields.getLength(), 9);
  for (int i = 0; i < 9; ++i) {
    SbName name;
    generator->getFieldName(fields[i], name);
    EXPECT_EQ(name, SbName(names[i])) << i;
  }
  // Read before any traversal, the values have not acted: the field is
  // still empty.
  EXPECT_TRUE(generator->getFlowField().records.empty());
  root->unref();
}
