// Registration of the stroke pipeline nodes: type names, the "Node" parent,
// the fields in the field data (in order) and their enum names.

#include "SoLinePipelineTesting.h"

#include <Lumivar/lines/SoLineConcatenator.h>
#include <Lumivar/lines/SoLineCoordinateOrientation.h>
#include <Lumivar/lines/SoLineParameterization.h>
#include <Lumivar/lines/SoLinePerturbator.h>
#include <Lumivar/lines/SoLinePurifier.h>
#include <Lumivar/lines/SoLineSubdivider.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/stroke/SoLineParameterizationElement.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Each pipeline node must resolve by name to a type whose direct parent is SoNode. Its field data
// must list exactly the given names, in registration order.
TEST(SoLinePipelineRegistration, TypesParentsAndFields)
{
  lvtest::initTraversal();
  // An empty Names means the node registers no fields at all.
  const struct {
    const char *name;
    Names fields;
  } cases[] = {
      {"SoLineConcatenator", {}},
      {"SoLineParameterization", {}},
      {"SoLineCoordinateOrientation", {"modifyMethod"}},
      {"SoLineThickener", {"amplitude", "thickenMethod"}},
      {"SoLinePurifier", {"threshold", "purifyMethod", "active"}},
      {"SoLineSubdivider", {"subdivideLength", "numSubdivides", "numDashes", "subdivideMethod"}},
      {"SoLinePerturbator", {"fixedEndPoints", "numCycles", "amplitude", "perturbateMethod"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const SoType type = SoType::fromName(c.name);
    // An ASSERT failure inside the loop ends the whole test. The SCOPED_TRACE above names the type
    // that caused it.
    ASSERT_FALSE(type.isBad());
    EXPECT_EQ(type.getParent(), SoNode::getClassTypeId());
    // createInstance returns void *, so the cast is needed before the node can be used.
    SoNode *node = static_cast<SoNode *>(type.createInstance());
    ASSERT_NE(node, nullptr);
    // The ref keeps the node alive while its field data is read. The unref below drops the count
    // back to zero, which deletes it.
    node->ref();
    const SoFieldData *data = node->getFieldData();
    Names fields;
    // The data null check makes a node without field data yield an empty list, which matches the
    // two cases with no fields.
    for (int i = 0; data && i < data->getNumFields(); ++i)
      fields.push_back(data->getFieldName(i).getString());
    EXPECT_EQ(fields, c.fields);
    node->unref();
  }
  // The parameterization registers its element.
  EXPECT_FALSE(SoType::fromName("SoLineParameterizationElement").isBad());
}

// The enum fields know their value names, so scene files can set them.
TEST(SoLinePipelineRegistration, SceneFilesSetEnumsByName)
{
  lvtest::initTraversal();
  // The enum values are written by name, in the order the children are checked below. The two
  // field-less nodes need empty braces to parse as nodes.
  const char *text =
      "#Inventor V2.1 ascii\n"
      "Separator {\n"
      "  SoLineThickener { amplitude 0.5 thickenMethod CONSTANT_TEXTURE_HEIGHT }\n"
      "  SoLinePurifier { threshold 3 purifyMethod ELIMINATE_SHORT_SEGMENTS active FALSE }\n"
      "  SoLineSubdivider { subdivideLength 10 numDashes 3 subdivideMethod RANDOM }\n"
      "  SoLinePerturbator { fixedEndPoints FALSE numCycles 4 perturbateMethod COSINUS }\n"
      "  SoLineCoordinateOrientation { modifyMethod OBJECT_BASED }\n"
      "  SoLineConcatenator { }\n"
      "  SoLineParameterization { }\n"
      "}\n";
  SoInput input;
  input.setBuffer(text, strlen(text));
  // readAll wraps the file's top-level nodes as children of a new Separator, so the one written
  // Separator is root's only child. It returns null if the text fails to parse.
  SoSeparator *root = SoDB::readAll(&input);
  ASSERT_NE(root, nullptr);
  root->ref();
  // The seven nodes are the written Separator's children, so this count is taken on that
  // Separator, not on root.
  ASSERT_EQ(root->getNumChildren(), 7);
  auto *thickener = static_cast<SoLineThickener *>(root->getChild(0));
  EXPECT_EQ(thickener->thickenMethod.getValue(), int(SoLineThickener::CONSTANT_TEXTURE_HEIGHT));
  EXPECT_FLOAT_EQ(thickener->amplitude.getValue(), 0.5f);
  auto *purifier = static_cast<SoLinePurifier *>(root->getChild(1));
  EXPECT_EQ(purifier->purifyMethod.getValue(), int(SoLinePurifier::ELIMINATE_SHORT_SEGMENTS));
  EXPECT_FALSE(purifier->active.getValue());
  auto *subdivider = static_cast<SoLineSubdivider *>(root->getChild(2));
  EXPECT_EQ(subdivider->subdivideMethod.getValue(), int(SoLineSubdivider::RANDOM));
  EXPECT_EQ(subdivider->numDashes.getValue(), 3);
  auto *perturbator = static_cast<SoLinePerturbator *>(root->getChild(3));
  EXPECT_EQ(perturbator->perturbateMethod.getValue(), int(SoLinePerturbator::COSINUS));
  EXPECT_FALSE(perturbator->fixedEndPoints.getValue());
  auto *orientation = static_cast<SoLineCoordinateOrientation *>(root->getChild(4));
  // The orientation node's modifyMethod holds values of the SoLineModifier enum, not an enum of
  // its own.
  EXPECT_EQ(orientation->modifyMethod.getValue(), int(SoLineModifier::OBJECT_BASED));
  root->unref();
}

TEST(SoLinePipelineRegistration, Defaults)
{
  lvtest::initTraversal();
  SoLineThickener *thickener = new SoLineThickener;
  SoLinePurifier *purifier = new SoLinePurifier;
  SoLineSubdivider *subdivider = new SoLineSubdivider;
  SoLinePerturbator *perturbator = new SoLinePerturbator;
  // The casts give the initializer_list a single element type. Each node is held by one ref until
  // the matching unref loop at the end.
  for (SoNode *node : {(SoNode *)thickener, (SoNode *)purifier, (SoNode *)subdivider,
                       (SoNode *)perturbator})
    node->ref();
  EXPECT_FLOAT_EQ(thickener->amplitude.getValue(), 1.0f);
  EXPECT_EQ(thickener->thickenMethod.getValue(), int(SoLineThickener::CONSTANT));
  // Outside the field data, but on the object with its default.
  EXPECT_EQ(thickener->modifyMethod.getValue(), int(SoLineModifier::PIXEL_BASED));
  // A negative threshold makes the purifier look up its method's default on the first traversal
  // and store it back into this field.
  EXPECT_FLOAT_EQ(purifier->threshold.getValue(), -1.0f);
  EXPECT_EQ(purifier->purifyMethod.getValue(), int(SoLinePurifier::ELIMINATE_ZIG_ZAGS));
  EXPECT_TRUE(purifier->active.getValue());
  EXPECT_FLOAT_EQ(subdivider->subdivideLength.getValue(), 5.0f);
  EXPECT_EQ(subdivider->numSubdivides.getValue(), 1);
  EXPECT_EQ(subdivider->numDashes.getValue(), 2);
  EXPECT_EQ(subdivider->subdivideMethod.getValue(), int(SoLineSubdivider::REGULAR));
  EXPECT_TRUE(perturbator->fixedEndPoints.getValue());
  EXPECT_FLOAT_EQ(perturbator->numCycles.getValue(), 1.0f);
  EXPECT_FLOAT_EQ(perturbator->amplitude.getValue(), 1.0f);
  EXPECT_EQ(perturbator->perturbateMethod.getValue(), int(SoLinePerturbator::RANDOM));
  for (SoNode *node : {(SoNode *)thickener, (SoNode *)purifier, (SoNode *)subdivider,
                       (SoNode *)perturbator})
    node->unref();
}

} // namespace
