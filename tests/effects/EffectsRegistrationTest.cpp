// The effect and utility classes are registered under their own names, the
// namespaced ones without the namespace, and scene files naming them read
// and write back.
#include "support/GLFixture.h"

#include <Lumivar/effects/SoAnimatedCoordinate3.h>
#include <Lumivar/effects/SoClearGLBuffers.h>
#include <Lumivar/effects/SoLvCube.h>
#include <Lumivar/effects/SoLvIndexedTriangleStripSet.h>
#include <Lumivar/effects/SoLvLineStyle.h>
#include <Lumivar/effects/SoOrientationInterpolator.h>
#include <Lumivar/effects/SoPositionInterpolator.h>
#include <Lumivar/effects/SoStopWatch.h>
#include <Lumivar/effects/SoTextAnnotation.h>
#include <Lumivar/effects/SoTimeManager.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/engines/SoEngineOutput.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Registered {
  const char *name;
  // Calling this function gives the class's own type, which is compared with the type found by
  // name, so a name registered for a different class fails.
  SoType (*type)(void);
  const char *parent;
};

// The parents are given by their registered names without the So prefix, as Inventor registers its
// built-in node, shape, group and engine classes.
const Registered kClasses[] = {
    {"SoLvCube", &SoLvCube::getClassTypeId, "Cube"},
    {"SoLvIndexedTriangleStripSet", &SoLvIndexedTriangleStripSet::getClassTypeId,
     "IndexedTriangleStripSet"},
    {"SoLvLineStyle", &SoLvLineStyle::getClassTypeId, "Node"},
    {"SoPositionInterpolator", &SoPositionInterpolator::getClassTypeId, "Engine"},
    {"SoOrientationInterpolator", &SoOrientationInterpolator::getClassTypeId, "Engine"},
    {"SoAnimatedCoordinate3", &SoAnimatedCoordinate3::getClassTypeId, "Node"},
    {"SoTimeManager", &SoTimeManager::getClassTypeId, "Node"},
    {"SoTextAnnotation", &lmv::SoTextAnnotation::getClassTypeId, "Shape"},
    {"SoClearGLBuffers", &SoClearGLBuffers::getClassTypeId, "Node"},
    {"SoStopWatch", &lmv::SoStopWatch::getClassTypeId, "Group"},
};

// The scene has ten top-level children; the two interpolators are engines reached only through
// field connections, so they are not children of the separator.
const char kScene[] =
    "#Inventor V2.1 ascii\n"
    "Separator {\n"
    "  DEF clock SoTimeManager { time 5 }\n"
    "  SoAnimatedCoordinate3 { keyPoints [0 0 0, 1 1 1] keyTimes [0, 0.5]"
    " cycleInterval 2 currentTime 0 = USE clock . time }\n"
    "  SoLvCube { width 3 }\n"
    "  SoLvIndexedTriangleStripSet { coordIndex [0, 1, 0, -1] }\n"
    "  SoLvLineStyle {}\n"
    "  SoClearGLBuffers { clearDepthBuffer TRUE }\n"
    "  SoTextAnnotation { string [\"a\", \"b\"] justification CENTER }\n"
    "  SoStopWatch { averageNumber 5 Cube {} }\n"
    "  Translation { translation 0 0 0 = SoPositionInterpolator {"
    " key [0, 1] keyValue [0 0 0, 2 2 2] cycleInterval 1 time 0.25 } . vector }\n"
    "  Rotation { rotation 0 0 1 0 = SoOrientationInterpolator {"
    " key [0] keyValue [0 0 1 1.5] } . orientation }\n"
    "}\n";

SoSeparator *read(const char *text, size_t size)
{
  // The caller owns the result and must ref it; SoDB::readAll returns null when the text does not
  // parse.
  SoInput in;
  in.setBuffer(text, size);
  return SoDB::readAll(&in);
}

} // namespace

TEST(EffectsRegistration, ClassesHaveTheirNamesAndParents)
{
  lvtest::initLibrary();
  for (const Registered &c : kClasses) {
    SCOPED_TRACE(c.name);
    const SoType type = SoType::fromName(c.name);
    ASSERT_FALSE(type.isBad());
    EXPECT_EQ(type, c.type());
    EXPECT_EQ(type.getParent(), SoType::fromName(c.parent));
    EXPECT_TRUE(type.canCreateInstance());
  }
  // The namespaced classes can be found only under their bare names; a name with the namespace
  // prefix finds no type.
  EXPECT_TRUE(SoType::fromName("lmv::SoStopWatch").isBad());
  EXPECT_TRUE(SoType::fromName("lmv::SoTextAnnotation").isBad());
}

TEST(EffectsRegistration, SceneFileReadsAndWritesBack)
{
  lvtest::initLibrary();
  SoSeparator *root = read(kScene, sizeof(kScene) - 1);
  ASSERT_NE(root, nullptr);
  root->ref();
  // Children by index: 0 clock, 1 animated coordinates, 2 cube, 3 strips, 4 line style, 5
  // clearing, 6 text, 7 stop-watch, 8 translation, 9 rotation; the casts below depend on this
  // order.
  ASSERT_EQ(root->getNumChildren(), 10);
  EXPECT_EQ(root->getChild(6)->getTypeId(), lmv::SoTextAnnotation::getClassTypeId());
  EXPECT_EQ(root->getChild(7)->getTypeId(), lmv::SoStopWatch::getClassTypeId());
  const auto *annotation = static_cast<lmv::SoTextAnnotation *>(root->getChild(6));
  EXPECT_EQ(annotation->justification.getValue(), lmv::SoTextAnnotation::CENTER);
  EXPECT_EQ(annotation->string.getNum(), 2);
  // The Cube read inside SoStopWatch's braces becomes its one child, which shows the class reads
  // as a group.
  EXPECT_EQ(static_cast<lmv::SoStopWatch *>(root->getChild(7))->getNumChildren(), 1);
  // A file that sets only clearDepthBuffer still ends with the mask synced to the depth bit 0x100.
  EXPECT_EQ(static_cast<SoClearGLBuffers *>(root->getChild(5))->whichGLbuffers.getValue(), 0x100);
  // Connections read from a file pass values on from the first change of
  // their source.
  SoAnimatedCoordinate3 *coords = static_cast<SoAnimatedCoordinate3 *>(root->getChild(1));
  ASSERT_TRUE(coords->currentTime.isConnectedFromField());
  // Touching the clock's time makes the connection pass its value of 5 on to currentTime.
  static_cast<SoTimeManager *>(root->getChild(0))->time.touch();
  EXPECT_EQ(coords->currentTime.getValue(), SbTime(5.0));
  SoTranslation *moved = static_cast<SoTranslation *>(root->getChild(8));
  SoEngineOutput *vector = nullptr;
  ASSERT_TRUE(moved->translation.getConnectedEngine(vector));
  ASSERT_EQ(vector->getContainer()->getTypeId(), SoPositionInterpolator::getClassTypeId());
  static_cast<SoPositionInterpolator *>(vector->getContainer())->time.touch();
  // With time 0.25 in a cycle of 1 between key values (0,0,0) and (2,2,2), the fraction is 0.25,
  // so each coordinate is 2 × 0.25 = 0.5.
  EXPECT_EQ(moved->translation.getValue(), SbVec3f(0.5f, 0.5f, 0.5f));
  SoRotation *turned = static_cast<SoRotation *>(root->getChild(9));
  SoEngineOutput *orientation = nullptr;
  ASSERT_TRUE(turned->rotation.getConnectedEngine(orientation));
  static_cast<SoOrientationInterpolator *>(orientation->getContainer())->time.touch();
  // With a single key, the interpolator outputs its one key value (1.5 radians about z) whatever
  // its time.
  EXPECT_TRUE(turned->rotation.getValue().equals(SbRotation(SbVec3f(0, 0, 1), 1.5f), 1e-5f));

  SoOutput out;
  // The output buffer starts at 1024 bytes and grows through realloc, so the pointer returned by
  // getBuffer, not the first malloc, is the one freed at the end.
  out.setBuffer(malloc(1024), 1024, realloc);
  SoWriteAction write(&out);
  write.apply(root);
  void *buffer = nullptr;
  size_t size = 0;
  out.getBuffer(buffer, size);
  const std::string text(static_cast<char *>(buffer), size);
  EXPECT_NE(text.find("SoStopWatch {"), std::string::npos) << text;
  EXPECT_NE(text.find("SoTextAnnotation {"), std::string::npos);
  // The written text names the namespaced classes by their bare names, with no namespace prefix
  // anywhere.
  EXPECT_EQ(text.find("lmv"), std::string::npos);
  // Reading the written text back and finding ten children again shows it forms a readable scene
  // with the same top-level structure.
  SoSeparator *again = read(text.c_str(), text.size());
  ASSERT_NE(again, nullptr);
  again->ref();
  EXPECT_EQ(again->getNumChildren(), 10);
  again->unref();
  root->unref();
  free(buffer);
}
