// Line texture coordinates: per-vertex fractions of each polyline's pixel
// length, and the two elements of the generator.

#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoLineTextureCoordinateElement.h>
#include <Lumivar/lines/SoLineTextureCoordinateGenerator.h>
#include <Lumivar/lines/SoOrientedCoordinateElement.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using lvtest::CameraKind;
using Floats = std::vector<float>;

// Window 100 x 100: the orthographic camera maps x, y in [-1, 1] onto it.
const SbViewportRegion kRegion(100, 100);

// What SoLineTextureCoordinateElement holds at the probe.
struct TexProbe {
  lvtest::Probe *probe;
  bool seen = false;
  Floats values;
  // Adds a Probe node at the current end of the scene and, on each visit, copies the element's
  // parameters into values, clearing them first so only the last visit counts. The lambda captures
  // this, so the TexProbe must stay alive and in place while the scene is applied.
  explicit TexProbe(lvtest::Scene &scene) : probe(scene.add(new lvtest::Probe))
  {
    probe->onVisit = [this](SoAction *action) {
      const SoLineTextureCoordinateElement *element =
          SoLineTextureCoordinateElement::getInstance(action->getState());
      // seen separates an element with no parameters from no element at all, which
      // NoLineSetPublishesNothing relies on.
      seen = element != nullptr;
      values.clear();
      // A null parameter pointer leaves values empty; otherwise exactly numTexParameters floats
      // are copied.
      if (element && element->texParameters)
        values.assign(element->texParameters,
                      element->texParameters + element->numTexParameters);
    };
  }
};

// Builds the line set, then the generator, then the probe, in that order, so the probe sees what
// the generator published, and returns those values.
Floats generate(const std::vector<SbVec3f> &coords, const std::vector<int32_t> &indices)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  scene.add(new lvtest::SetStroke)->setLines(coords, indices);
  scene.add(new SoLineTextureCoordinateGenerator);
  TexProbe probe(scene);
  scene.apply(kRegion);
  EXPECT_TRUE(probe.seen);
  return probe.values;
}

void expectNear(const Floats &actual, const Floats &expected)
{
  // ASSERT_EQ only returns from this helper, so the element loop is skipped on a size mismatch
  // while the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "at " << i;
}

TEST(SoLineTextureCoordinateGenerator, RegistersUnderNodeWithModifyMethod)
{
  lvtest::initLibrary();
  const SoType type = SoType::fromName("SoLineTextureCoordinateGenerator");
  ASSERT_FALSE(type.isBad());
  EXPECT_EQ(type.getParent(), SoNode::getClassTypeId());
  for (const char *name : {"SoLineTextureCoordinateElement", "SoOrientedCoordinateElement"})
    EXPECT_EQ(SoType::fromName(name).getParent(), SoReplacedElement::getClassTypeId()) << name;

  // Both fields come from a file, under their registered enum names.
  const char *text = "#Inventor V2.1 ascii\n"
                     "SoLineTextureCoordinateGenerator { modifyMethod OBJECT_BASED "
                     "textureMethod PER_SEGMENT }\n";
  SoInput in;
  in.setBuffer(text, strlen(text));
  SoSeparator *root = SoDB::readAll(&in);
  ASSERT_NE(root, nullptr);
  root->ref();
  ASSERT_EQ(root->getNumChildren(), 1);
  // The static_cast rests on the single child checked above; the type comparison next confirms it.
  auto *node = static_cast<SoLineTextureCoordinateGenerator *>(root->getChild(0));
  ASSERT_EQ(node->getTypeId(), type);
  EXPECT_EQ(node->modifyMethod.getValue(), SoLineModifier::OBJECT_BASED);
  EXPECT_EQ(node->textureMethod.getValue(), SoLineTextureCoordinateGenerator::PER_SEGMENT);
  // getEnumData is not const in Coin.
  SoFieldData *fields =
      const_cast<SoFieldData *>(static_cast<SoFieldContainer *>(node)->getFieldData());
  // Exactly two fields, in registration order.
  ASSERT_EQ(fields->getNumFields(), 2);
  EXPECT_EQ(fields->getFieldName(0), "modifyMethod");
  EXPECT_EQ(fields->getFieldName(1), "textureMethod");
  int numValues = 0;
  const int *values = nullptr;
  const SbName *names = nullptr;
  // The enum type registered under the name ThickenMethod must carry three values.
  fields->getEnumData("ThickenMethod", numValues, values, names);
  EXPECT_EQ(numValues, 3);
  root->unref();
}

// Worked example for the first case: the 100-pixel window spans 2 units, so x from -0.5 to 0 to
// 0.5 is two segments of 25 pixels, total 50, giving 0, 0.5, 1. Each non-negative index gets one
// value and -1 entries get none.
TEST(SoLineTextureCoordinateGenerator, FractionsOfEachPolylinePixelLength)
{
  struct Case {
    const char *name;
    std::vector<SbVec3f> coords;
    std::vector<int32_t> indices;
    Floats expected;
  };
  const std::vector<Case> cases = {
      {"3 + 2 vertices, equal segments",
       {{-0.5f, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0}},
       {0, 1, 2, -1, 3, 4, -1},
       {0, 0.5f, 1, 0, 1}},
      // Lengths 1 and 3 on screen: a quarter of the way at the bend.
      {"unequal segments", {{0, 0, 0}, {0.25f, 0, 0}, {0.25f, 0.75f, 0}}, {0, 1, 2, -1},
       {0, 0.25f, 1}},
      // Depth does not count: only the projected length.
      {"depth ignored", {{0, 0, 0}, {0, 0, -3}, {0.5f, 0, -3}}, {0, 1, 2, -1}, {0, 0, 1}},
      {"last polyline without -1", {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}}, {0, 1, -1, 1, 2},
       {0, 1, 0, 1}},
      // No pixel length: the previous value (0 at the start) repeats.
      {"point polyline first", {{0.2f, 0.2f, 0}, {0, 0, 0}, {0.5f, 0, 0}}, {0, 0, -1, 1, 2, -1},
       {0, 0, 0, 1}},
      {"point polyline after another", {{0, 0, 0}, {0.5f, 0, 0}, {0.3f, 0.3f, 0}},
       {0, 1, -1, 2, 2, 2, -1}, {0, 1, 1, 1, 1}},
      {"single vertex and empty polylines", {{0, 0, 0}, {0.5f, 0, 0}, {0.3f, 0.3f, 0}},
       {-1, 2, -1, -1, 0, 1, -1}, {0, 0, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(generate(c.coords, c.indices), c.expected);
  }
}

// Too small a line set, or a bad index, leaves what an earlier generator
// published current.
TEST(SoLineTextureCoordinateGenerator, UnusableLineSetLeavesElementUnchanged)
{
  struct Case {
    const char *name;
    std::vector<SbVec3f> coords;
    std::vector<int32_t> indices;
    // Whether the line-index console message is expected: only out-of-range or below -1 indices
    // print it, too-small sets stay silent.
    bool message;
  };
  const std::vector<Case> cases = {
      {"two indices", {{0, 0, 0}, {1, 0, 0}}, {0, 1}, false},
      {"one coordinate", {{0, 0, 0}}, {0, 0, 0, -1}, false},
      {"index past the coordinates", {{0, 0, 0}, {1, 0, 0}}, {0, 1, 2, -1}, true},
      {"index below -1", {{0, 0, 0}, {1, 0, 0}}, {0, -2, 1, -1}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    lvtest::Scene scene(CameraKind::Orthographic);
    // The first line set, a 25-pixel segment, publishes 0, 1 through the first generator; the
    // second generator, fed an unusable set, must leave that current.
    scene.add(new lvtest::SetStroke)->setLines({{0, 0, 0}, {0.5f, 0, 0}}, {0, 1, -1});
    scene.add(new SoLineTextureCoordinateGenerator);
    scene.add(new lvtest::SetStroke)->setLines(c.coords, c.indices);
    scene.add(new SoLineTextureCoordinateGenerator);
    TexProbe probe(scene);
    testing::internal::CaptureStdout();
    scene.apply(kRegion);
    // Flushes buffered stdout so the generator's printed message reaches the capture before it is
    // read.
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    expectNear(probe.values, {0, 1});
    EXPECT_EQ(out.find("SoLineTextureCoordinateGenerator: line index") != std::string::npos,
              c.message)
        << out;
  }
}

TEST(SoLineTextureCoordinateGenerator, NoLineSetPublishesNothing)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  // With no line set before it, the generator still leaves an element, but one with no parameters.
  scene.add(new SoLineTextureCoordinateGenerator);
  TexProbe probe(scene);
  scene.apply(kRegion);
  EXPECT_TRUE(probe.seen);
  EXPECT_TRUE(probe.values.empty());
}

TEST(SoOrientedCoordinateElement, StartsWithOneUpDirection)
{
  lvtest::initLibrary();
  // The element has to be enabled for SoCallbackAction before the state is built, or getInstance
  // would find nothing.
  SO_ENABLE(SoCallbackAction, SoOrientedCoordinateElement);
  lvtest::withState(CameraKind::Orthographic, kRegion, [](SoState *state) {
    const SoOrientedCoordinateElement *element = SoOrientedCoordinateElement::getInstance(state);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->numOrientations, 1);
    // The single default orientation points straight up the screen, (0, 1).
    EXPECT_EQ(element->orientations[0], SbVec2f(0, 1));
  });
}

// In GL rendering the generator reads the line set and publishes the element
// as in the callback action.
class SoLineTextureCoordinateGeneratorGL : public lvtest::GLTest {};

TEST_F(SoLineTextureCoordinateGeneratorGL, PublishesDuringRendering)
{
  lvtest::Scene scene(CameraKind::Orthographic);
  scene.add(new lvtest::SetStroke)
      ->setLines({{-0.5f, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}}, {0, 1, 2, -1});
  scene.add(new SoLineTextureCoordinateGenerator);
  TexProbe probe(scene);
  // One GL render must visit the probe exactly once and publish the same fractions as the callback
  // traversal, 0, 0.5, 1 for two 25-pixel segments.
  gl->render(scene.root());
  EXPECT_EQ(probe.probe->visits, 1);
  expectNear(probe.values, {0, 0.5f, 1});
}

} // namespace
