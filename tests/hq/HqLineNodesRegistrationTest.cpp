// Registration of the HQ line-set nodes: type names, parents, fields in
// order, and enum names that scene files use.

#include "HqLineListsSupport.h"

#include <Lumivar/hq/SoLineManager.h>
#include <Lumivar/hq/SoLineMergerHQ.h>
#include <Lumivar/hq/SoLineSettingsHQ.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Creates an instance of each node type by name and compares its field names, in declaration
// order, with the expected list; SoLineEraser is expected to have none.
TEST(HqLineNodesRegistration, TypesParentsAndFields)
{
  hqtest::init();
  const struct {
    const char *name;
    SoType parent;
    Names fields;
  } cases[] = {
      {"SoLineSettingsHQ", SoNode::getClassTypeId(),
       {"rebalance", "lineWidth", "tolerance", "maxWidth", "minDistance", "maxDistance"}},
      {"SoLineMergerHQ", SoGroup::getClassTypeId(), {"method"}},
      {"SoLineManager", SoNode::getClassTypeId(),
       {"coordinates", "coordinateIndices", "normals"}},
      {"SoLineEraser", SoNode::getClassTypeId(), {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const SoType type = SoType::fromName(c.name);
    // ASSERT returns from the whole test, so an unregistered type also skips the cases after it.
    ASSERT_FALSE(type.isBad());
    EXPECT_EQ(type.getParent(), c.parent);
    SoNode *node = static_cast<SoNode *>(type.createInstance());
    ASSERT_NE(node, nullptr);
    // ref and the later unref bound the instance's life to this iteration.
    node->ref();
    const SoFieldData *data = node->getFieldData();
    Names fields;
    // The loop guards against a null field data pointer.
    for (int i = 0; data && i < data->getNumFields(); ++i)
      fields.push_back(data->getFieldName(i).getString());
    EXPECT_EQ(fields, c.fields);
    node->unref();
  }
  // The elements are only checked to be registered by name.
  for (const char *element : {"SoLineSettingsElementHQ", "SoLineMergerElementHQ",
                              "SoLineThicknessElement", "SoLineDensityElementHQ"})
    EXPECT_FALSE(SoType::fromName(element).isBad()) << element;
}

TEST(HqLineNodesRegistration, SceneFilesSetFieldsByName)
{
  hqtest::init();
  const char *text = "#Inventor V2.1 ascii\n"
                     "Separator {\n"
                     "  SoLineMergerHQ { method LM_RESTORE }\n"
                     "  SoLineSettingsHQ { rebalance FALSE minDistance 1.5 }\n"
                     "  SoLineManager { coordinates [ 0 0 0, 1 0 0 ] coordinateIndices [ 0, 1, -1 ] }\n"
                     "  SoLineEraser { }\n"
                     "}\n";
  SoInput input;
  input.setBuffer(text, strlen(text));
  // The checks below expect the returned root to hold the file's four nodes directly.
  SoSeparator *root = SoDB::readAll(&input);
  ASSERT_NE(root, nullptr);
  root->ref();
  ASSERT_EQ(root->getNumChildren(), 4);
  // The enum field is read by its name, LM_RESTORE.
  EXPECT_EQ(static_cast<SoLineMergerHQ *>(root->getChild(0))->method.getValue(),
            int(SoLineMergerHQ::LM_RESTORE));
  auto *settings = static_cast<SoLineSettingsHQ *>(root->getChild(1));
  EXPECT_FALSE(settings->rebalance.getValue());
  EXPECT_EQ(settings->minDistance.getValue(), 1.5f);
  // maxDistance is absent from the file, so it keeps its default of 100, while minDistance takes
  // the file's 1.5.
  EXPECT_EQ(settings->maxDistance.getValue(), 100.0f);
  auto *manager = static_cast<SoLineManager *>(root->getChild(2));
  EXPECT_EQ(manager->coordinates.getNum(), 2);
  EXPECT_EQ(manager->coordinateIndices.getNum(), 3);
  // An absent multi-value field reads with 0 values.
  EXPECT_EQ(manager->normals.getNum(), 0);
  root->unref();
  // A merger built in code, rather than read from a file, has LM_STORE as its method.
  SoLineMergerHQ *merger = new SoLineMergerHQ;
  merger->ref();
  EXPECT_EQ(merger->method.getValue(), int(SoLineMergerHQ::LM_STORE));
  merger->unref();
}

} // namespace
