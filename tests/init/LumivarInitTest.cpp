#include "support/GLFixture.h"

#include <Lumivar/Lumivar.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoLineModifier.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/SoDB.h>
#include <Inventor/elements/SoElement.h>
#include <Inventor/lists/SoTypeList.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string>

#include <Inventor/SoType.h>

#include <gtest/gtest.h>

TEST(LumivarInit, SecondCallRegistersNothing)
{
  lvtest::initLibrary();
  const int before = SoType::getNumTypes();
  Lumivar::init();
  EXPECT_EQ(SoType::getNumTypes(), before);
}

// A class an application registered itself is skipped: it keeps its type
// and stack (a second registration would make new ones), and the classes
// around it are registered all the same. Valid whether or not the library
// was initialised earlier in this process.
TEST(LumivarInit, SkipsAClassRegisteredBeforehand)
{
  SoDB::init();
  if (SoStrokeElement::getClassTypeId() == SoType::badType())
    SoStrokeElement::initClass();
  const SoType type = SoStrokeElement::getClassTypeId();
  const int stack = SoStrokeElement::getClassStackIndex();
  Lumivar::init();
  EXPECT_EQ(SoStrokeElement::getClassTypeId(), type);
  EXPECT_EQ(SoStrokeElement::getClassStackIndex(), stack);
  SoTypeList elements;
  SoType::getAllDerivedFrom(SoElement::getClassTypeId(), elements);
  int named = 0;
  for (int i = 0; i < elements.getLength(); ++i)
    named += elements[i].getName() == "SoStrokeElement";
  EXPECT_EQ(named, 1);
  EXPECT_FALSE(SoLineCoordinateIndexElement::getClassTypeId().isBad());
  EXPECT_FALSE(SoLineModifier::getClassTypeId().isBad());
}

namespace {

// Every node class of the registration order with its concreteness.
struct NodeClass {
  const char *name;
  bool concrete;
};

const NodeClass kNodeClasses[] = {
    {"SoGenerateSilhouette", true}, {"SoGenerateEdges", false},
    {"SoGenerateEdgesSilhouette", true}, {"SoGenerateEdgesFeatureLines", true},
    {"SoGenerateWingedEdge", true}, {"SoModifyWingedEdge", true},
    {"SoEraser", true}, {"SoWingedEdge", true},
    {"SoWingedEdgeInfo", true}, {"SoWingedEdgeOutput", true},
    {"SoStoreWingedEdge", true}, {"SoSelectWingedEdge", true},
    {"SoDisplayStrokes", true}, {"SoLineColor", true},
    {"SoLineStyleFilter", true}, {"SoLineModifier", true},
    {"SoLineShape", true}, {"SoLineSubdivider", true},
    {"SoLinePerturbator", true}, {"SoLineCoordinateOrientation", true},
    {"SoLineThickener", true}, {"SoLineBezifier", true},
    {"SoLineTextureCoordinateGenerator", true}, {"SoLinePurifier", true},
    {"SoLineConcatenator", true}, {"SoLineHiddenLineRemover", true},
    {"SoLineOutput", true}, {"SoLineParameterization", true},
    {"SoEdgeEmphasize", true}, {"SoOutline", true},
    {"SoAlphaScreenShape", true}, {"SoCartoonShader", true},
    {"SoGenerateIlluminatedGeometry", true}, {"SoNvShader", true},
    {"SoNvVertexProgramNode", true},
    {"SoImageModifier", true}, {"SoImageDitherer", true},
    {"SoImageFilterer", true}, {"SoImageIncrementalTexturer", true},
    {"SoImagePaster", true}, {"SoImageReader", true},
    {"SoImageSelector", true},
};

const char *const kElementClasses[] = {
    "SoWingedEdgeElement", "SoLineCoordinateIndexElement", "SoStrokeElement",
    "SoOrientedCoordinateElement", "SoLineTextureCoordinateElement",
    "SoWingedEdgeListElement", "SoLineParameterizationElement",
    "SoIlluminatedGeometryElement", "SoRegisterCombinersElement", "SoNvGLVertexProgramElement",
};

} // namespace

TEST(LumivarInit, EveryClassResolvesAndEveryConcreteNodeCreatesByName)
{
  lvtest::initLibrary();
  for (const char *name : kElementClasses)
    EXPECT_FALSE(SoType::fromName(name).isBad()) << name;
  for (const NodeClass &c : kNodeClasses) {
    const SoType type = SoType::fromName(c.name);
    ASSERT_FALSE(type.isBad()) << c.name;
    EXPECT_EQ(type.canCreateInstance(), c.concrete) << c.name;
    if (!c.concrete)
      continue;
    SoNode *node = static_cast<SoNode *>(type.createInstance());
    ASSERT_NE(node, nullptr) << c.name;
    node->ref();
    EXPECT_EQ(node->getTypeId(), type) << c.name;
    node->unref();
  }
}

TEST(LumivarInit, SceneFileNamingEveryConcreteNodeReads)
{
  lvtest::initLibrary();
  std::string scene = "#Inventor V2.1 ascii\nSeparator {\n";
  for (const NodeClass &c : kNodeClasses)
    if (c.concrete)
      scene += std::string("  ") + c.name + " {}\n";
  scene += "}\n";
  SoInput in;
  in.setBuffer(scene.data(), scene.size());
  SoSeparator *root = SoDB::readAll(&in);
  ASSERT_NE(root, nullptr);
  root->ref();
  int concrete = 0;
  for (const NodeClass &c : kNodeClasses)
    concrete += c.concrete;
  ASSERT_EQ(root->getNumChildren(), concrete);
  int i = 0;
  for (const NodeClass &c : kNodeClasses) {
    if (c.concrete) {
      EXPECT_EQ(root->getChild(i++)->getTypeId().getName(), SbName(c.name));
    }
  }
  root->unref();
}
