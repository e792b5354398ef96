// The attribute filter: a private stroke copy cut by the enabled tests for
// the children, the upstream stroke untouched.

#include "support/CachingSeparator.h"
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoLineStyleFilter.h>
#include <Lumivar/stroke/SoGSDashed.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSObjectID.h>
#include <Lumivar/stroke/SoGSVisibility.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using lvtest::CameraKind;
using Ints = std::vector<int32_t>;

const SbViewportRegion kRegion(100, 100);

std::unique_ptr<SoStroke> fourPoints(const Ints &indices)
{
  return lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, indices);
}

// A filter holding one probe.
SoLineStyleFilter *filterWithProbe(lvtest::Scene &scene, lvtest::Probe *&probe)
{
  SoLineStyleFilter *filter = scene.add(new SoLineStyleFilter);
  probe = new lvtest::Probe;
  filter->addChild(probe);
  return filter;
}

void filterVisibility(SoLineStyleFilter *filter, bool visible)
{
  filter->mVisibilityStroke = TRUE;
  filter->mVisibilityStrOp = SoGStroke::EQUAL;
  filter->mVisibilityVal = visible;
}

// The pairs of consecutive vertices (the drawable segments) of the list.
Ints segments(const SoStroke &stroke)
{
  const Ints list = lvtest::toVector(stroke.readList());
  Ints result;
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i] >= 0 && list[i + 1] >= 0) {
      result.push_back(list[i]);
      result.push_back(list[i + 1]);
    }
  return result;
}

// Sibling filters for the visible and the hidden part hand their children
// the two parts (the visible run extended by the first hidden vertex); the
// nodes after them see the upstream stroke again, unchanged.
TEST(LineStyleFilter, VisibleAndHiddenSiblings)
{
  auto stroke = fourPoints({0, 1, 2, 3, -1});
  SoGSVisibility *visibility = lvtest::attach<SoGSVisibility>(*stroke, Ints{1, 1, 0, 0, -1});
  lvtest::Scene scene(CameraKind::Orthographic);
  scene.add(new lvtest::SetStroke)->setStroke(stroke.get());
  lvtest::Probe *visibleProbe, *hiddenProbe;
  filterVisibility(filterWithProbe(scene, visibleProbe), true);
  filterVisibility(filterWithProbe(scene, hiddenProbe), false);
  lvtest::Probe *after = scene.add(new lvtest::Probe);
  scene.apply(kRegion);

  ASSERT_NE(visibleProbe->stroke, nullptr);
  ASSERT_NE(hiddenProbe->stroke, nullptr);
  EXPECT_EQ(lvtest::toVector(visibleProbe->stroke->readList()), (Ints{0, 1, 2, -1, -1}));
  EXPECT_EQ(lvtest::toVector(hiddenProbe->stroke->readList()), (Ints{2, 3, -1}));
  EXPECT_EQ(after->stroke, stroke.get());
  EXPECT_EQ(lvtest::toVector(stroke->readList()), (Ints{0, 1, 2, 3, -1}));
  EXPECT_EQ(lvtest::toVector(visibility->values), (Ints{1, 1, 0, 0, -1}));
  EXPECT_EQ(stroke->attributes.size(), 1u);
}

// Filters that run no test on the stroke hand on a copy of all of it: no
// test enabled, a test whose attribute is missing, tests of attributes that
// have no filter.
TEST(LineStyleFilter, UnfilteredCopies)
{
  struct Case {
    const char *name;
    void (*setup)(SoLineStyleFilter *);
  } cases[] = {
      {"no test", [](SoLineStyleFilter *) {}},
      {"edge kind without attribute",
       [](SoLineStyleFilter *f) {
         f->mEdgeIDStroke = TRUE;
         f->mEdgeIDVal = 3;
       }},
      {"tests without an attribute class",
       [](SoLineStyleFilter *f) {
         f->mColorStroke = TRUE;
         f->mThicknessStroke = TRUE;
         f->mNormalStroke = TRUE;
         f->mOrientationStroke = TRUE;
       }},
  };
  for (const Case &c : cases) {
    auto stroke = fourPoints({0, 1, -1, 2, 3, -1});
    lvtest::attach<SoGSVisibility>(*stroke, Ints{1, 0, -1, 0, 1, -1});
    lvtest::Scene scene(CameraKind::Orthographic);
    scene.add(new lvtest::SetStroke)->setStroke(stroke.get());
    lvtest::Probe *probe;
    c.setup(filterWithProbe(scene, probe));
    scene.apply(kRegion);
    ASSERT_NE(probe->stroke, nullptr) << c.name;
    EXPECT_NE(probe->stroke, stroke.get()) << c.name;
    EXPECT_EQ(lvtest::toVector(probe->stroke->readList()), lvtest::toVector(stroke->readList()))
        << c.name;
    EXPECT_EQ(probe->stroke->attributes.size(), 1u) << c.name;
  }
}

// Without a stroke large enough the children are not traversed; the nodes
// after the filter are.
TEST(LineStyleFilter, HidesChildrenWithoutStroke)
{
  auto oneCoord = lvtest::makeStroke({{0, 0, 0}}, {0, 0, -1});
  auto shortList = fourPoints({0, 1});
  for (SoStroke *stroke : {oneCoord.get(), shortList.get(), static_cast<SoStroke *>(nullptr)}) {
    lvtest::Scene scene(CameraKind::Orthographic);
    scene.add(new lvtest::SetStroke)->setStroke(stroke);
    lvtest::Probe *inside;
    filterWithProbe(scene, inside);
    lvtest::Probe *after = scene.add(new lvtest::Probe);
    scene.apply(kRegion);
    EXPECT_EQ(inside->visits, 0);
    EXPECT_EQ(after->visits, 1);
  }
}

// The order of the tests matters: cutting by edge kind first joins the
// vertices of one kind before the dash test pairs them; the older order
// pairs neighbours first. The older order has no object-id test.
TEST(LineStyleFilter, TestOrders)
{
  lvtest::initTraversal();
  SoLineStyleFilter *filter = new SoLineStyleFilter;
  filter->ref();
  filter->mEdgeIDStroke = TRUE;
  filter->mEdgeIDVal = 1;
  filter->mDashedStroke = TRUE;
  filter->mDashedVal = 0;
  auto make = [] {
    auto stroke = fourPoints({0, 1, 2, -1});
    lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 2, 1, -1});
    lvtest::attach<SoGSDashed>(*stroke, Ints{0, 1, 0, -1});
    lvtest::attach<SoGSObjectID>(*stroke, Ints{4, 4, 5, -1});
    return stroke;
  };
  auto current = make();
  filter->filterStroke(current.get(), SoLineStyleFilter::testOrder());
  EXPECT_EQ(segments(*current), (Ints{0, 2}));
  auto older = make();
  filter->filterStroke(older.get(), SoLineStyleFilter::olderTestOrder());
  EXPECT_EQ(segments(*older), Ints{});

  filter->mEdgeIDStroke = FALSE;
  filter->mDashedStroke = FALSE;
  filter->mObjectIDStroke = TRUE;
  filter->mObjectIDVal = 4;
  current = make();
  filter->filterStroke(current.get(), SoLineStyleFilter::testOrder());
  EXPECT_EQ(lvtest::toVector(current->readList()), (Ints{0, 1, -1}));
  older = make();
  filter->filterStroke(older.get(), SoLineStyleFilter::olderTestOrder());
  EXPECT_EQ(lvtest::toVector(older->readList()), (Ints{0, 1, 2, -1}));
  filter->unref();
}

// Scene files create filters by type name and list the fields in
// registration order (the edge-kind operator before the dash operator);
// the operators carry the registered names of SoGStroke's comparisons.
TEST(LineStyleFilter, Registration)
{
  lvtest::initTraversal();
  const std::string text = "#Inventor V2.1 ascii\n"
                           "SoLineStyleFilter { mVisibilityStroke TRUE mVisibilityVal TRUE "
                           "mDashedVal 2 }\n";
  SoInput input;
  input.setBuffer(text.data(), text.size());
  SoSeparator *root = SoDB::readAll(&input);
  ASSERT_NE(root, nullptr);
  root->ref();
  // A file of one separator reads as that separator.
  SoLineStyleFilter *filter = dynamic_cast<SoLineStyleFilter *>(root);
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(filter->mVisibilityVal.getValue());
  EXPECT_EQ(filter->mDashedVal.getValue(), 2);
  EXPECT_EQ(filter->getTypeId().getParent(), SoSeparator::getClassTypeId());

  const SoFieldData *fields = static_cast<SoFieldContainer *>(filter)->getFieldData();
  std::vector<std::string> names;
  for (int i = 0; i < fields->getNumFields(); ++i)
    names.push_back(fields->getFieldName(i).getString());
  auto at = [&](const char *name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  EXPECT_LT(at("renderCaching"), at("mColorStroke"));  // a separator's fields first
  EXPECT_EQ(at("mVisibilityStroke") + 1, at("mColorVal"));
  EXPECT_EQ(at("mVisibilityVal") + 1, at("mColorStrOp"));
  EXPECT_EQ(at("mColorStrOp") + 1, at("mEdgeIDStrOp"));
  EXPECT_EQ(at("mEdgeIDStrOp") + 1, at("mDashedStrOp"));
  EXPECT_EQ(at("mVisibilityStrOp"), long(names.size()) - 1);

  const char *const operators[] = {"SoGStroke::GREATER_THAN", "SoGStroke::GREATER_EQUAL",
                                   "SoGStroke::EQUAL", "SoGStroke::SMALLER_EQUAL",
                                   "SoGStroke::SMALLER_THAN"};
  ASSERT_EQ(filter->mDashedStrOp.getNumEnums(), 5);
  for (int i = 0; i < 5; ++i) {
    SbName name;
    EXPECT_EQ(filter->mDashedStrOp.getEnum(i, name), i);
    EXPECT_STREQ(name.getString(), operators[i]);
  }
  root->unref();
}

using LineStyleFilterRendering = lvtest::GLTest;

// Under a caching separator the filter still cuts the current stroke every
// frame: the stroke changes without any field changing.
TEST_F(LineStyleFilterRendering, FiltersEveryFrameUnderCaching)
{
  auto stroke = fourPoints({0, 1, 2, 3, -1});
  SoGSVisibility *visibility = lvtest::attach<SoGSVisibility>(*stroke, Ints{1, 1, 1, 1, -1});
  lvtest::Scene scene(CameraKind::Orthographic);
  SoSeparator *cached = lvtest::addCachingSeparator(scene, stroke.get());
  SoLineStyleFilter *filter = new SoLineStyleFilter;
  filterVisibility(filter, false);
  lvtest::Probe *probe = new lvtest::Probe;
  filter->addChild(probe);
  cached->addChild(filter);
  gl->render(scene.root());
  gl->render(scene.root());
  visibility->values.set1Value(3, 0);
  visibility->values.set1Value(2, 0);
  gl->render(scene.root());
  EXPECT_EQ(probe->visits, 3);
  ASSERT_NE(probe->stroke, nullptr);
  EXPECT_EQ(lvtest::toVector(probe->stroke->readList()), (Ints{2, 3, -1}));
}

} // namespace
