/*
 * Tests that the HQ elements are registered under their own names as direct SoReplacedElement
 * subclasses with distinct stack indices, and how SoLineThicknessElement and SoHeModelElementHQ
 * read at a probe: empty when nothing set them or the action has not enabled them, replaced by a
 * later setter and restored once a separator is left, and empty for a count given without values.
 * Probes added to a scene set or read the elements when visited; the scene is applied, then the
 * readings are checked. Each test calls enableAll first.
 */
#include "support/Traversal.h"

#include <Lumivar/hq/SoCurvatureElementHQ.h>
#include <Lumivar/hq/SoFlowFieldElementHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SoLineDensityElementHQ.h>
#include <Lumivar/hq/SoLineMergerElementHQ.h>
#include <Lumivar/hq/SoLineSettingsElementHQ.h>
#include <Lumivar/hq/SoLineTaperElementHQ.h>
#include <Lumivar/hq/SoLineThicknessElement.h>
#include <Lumivar/hq/SoLineTriangleElementHQ.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <set>

namespace {

// Enables all nine elements for SoCallbackAction only, after the traversal support is initialised;
// other actions are left as they are.
void enableAll()
{
  lvtest::initTraversal();
  SO_ENABLE(SoCallbackAction, SoLineThicknessElement);
  SO_ENABLE(SoCallbackAction, SoLineDensityElementHQ);
  SO_ENABLE(SoCallbackAction, SoLineTaperElementHQ);
  SO_ENABLE(SoCallbackAction, SoLineTriangleElementHQ);
  SO_ENABLE(SoCallbackAction, SoLineMergerElementHQ);
  SO_ENABLE(SoCallbackAction, SoLineSettingsElementHQ);
  SO_ENABLE(SoCallbackAction, SoHeModelElementHQ);
  SO_ENABLE(SoCallbackAction, SoFlowFieldElementHQ);
  SO_ENABLE(SoCallbackAction, SoCurvatureElementHQ);
}

// What a probe read from the two kinds, one representative of each.
struct Reading {
  // The starting values are ones a read never produces, so a probe that did not run fails the
  // checks instead of passing by chance on 0 or null.
  int32_t count = -1;
  const float *values = reinterpret_cast<const float *>(1);
  SbHeModelHQ *model = reinterpret_cast<SbHeModelHQ *>(1);
};

// Appends a probe to the scene that writes into `reading` by reference, so `reading` must outlive
// the apply.
lvtest::Probe *reader(lvtest::Scene &scene, Reading &reading)
{
  lvtest::Probe *probe = scene.add(new lvtest::Probe);
  probe->onVisit = [&reading](SoAction *action) {
    // One representative of each kind is read: a count-and-list element and a model pointer
    // element.
    SoLineThicknessElement::get(action->getState(), reading.count, reading.values);
    reading.model = SoHeModelElementHQ::get(action->getState());
  };
  return probe;
}

} // namespace

TEST(HqElements, RegisteredUnderTheirOwnNamesWithOwnStacks)
{
  enableAll();
  struct Entry {
    SoType type;
    int stack;
    const char *name;
  };
  const Entry entries[] = {
      {SoLineThicknessElement::getClassTypeId(), SoLineThicknessElement::getClassStackIndex(),
       "SoLineThicknessElement"},
      {SoLineDensityElementHQ::getClassTypeId(), SoLineDensityElementHQ::getClassStackIndex(),
       "SoLineDensityElementHQ"},
      {SoLineTaperElementHQ::getClassTypeId(), SoLineTaperElementHQ::getClassStackIndex(),
       "SoLineTaperElementHQ"},
      {SoLineTriangleElementHQ::getClassTypeId(), SoLineTriangleElementHQ::getClassStackIndex(),
       "SoLineTriangleElementHQ"},
      {SoLineMergerElementHQ::getClassTypeId(), SoLineMergerElementHQ::getClassStackIndex(),
       "SoLineMergerElementHQ"},
      {SoLineSettingsElementHQ::getClassTypeId(), SoLineSettingsElementHQ::getClassStackIndex(),
       "SoLineSettingsElementHQ"},
      {SoHeModelElementHQ::getClassTypeId(), SoHeModelElementHQ::getClassStackIndex(),
       "SoHeModelElementHQ"},
      {SoFlowFieldElementHQ::getClassTypeId(), SoFlowFieldElementHQ::getClassStackIndex(),
       "SoFlowFieldElementHQ"},
      {SoCurvatureElementHQ::getClassTypeId(), SoCurvatureElementHQ::getClassStackIndex(),
       "SoCurvatureElementHQ"},
  };
  std::set<int> stacks;
  for (const Entry &e : entries) {
    // fromName ties each class to its registered name, and getParent must be SoReplacedElement
    // itself, not a deeper ancestor.
    EXPECT_EQ(e.type, SoType::fromName(e.name)) << e.name;
    EXPECT_EQ(e.type.getParent(), SoReplacedElement::getClassTypeId()) << e.name;
    EXPECT_TRUE(e.type.canCreateInstance()) << e.name;
    stacks.insert(e.stack);
  }
  // The set drops duplicates, so a size of 9 means no two of the nine elements share a stack
  // index.
  EXPECT_EQ(stacks.size(), 9u);
}

TEST(HqElements, NothingSetReadsEmpty)
{
  enableAll();
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  Reading reading;
  reader(scene, reading);
  scene.apply(lvtest::region(100, 100, 0, 0, 100, 100));
  EXPECT_EQ(reading.count, 0);
  EXPECT_EQ(reading.values, nullptr);
  EXPECT_EQ(reading.model, nullptr);
}

TEST(HqElements, NotEnabledReadsEmptyAndSetDoesNothing)
{
  enableAll();
  // The bounding-box action enables none of them.
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  // Static, so the array passed to set stays valid throughout the traversal.
  static const float values[] = {1, 2};
  lvtest::Probe *setter = scene.add(new lvtest::Probe);
  setter->onVisit = [setter](SoAction *action) {
    SoLineThicknessElement::set(action->getState(), setter, 2, values);
  };
  Reading reading;
  reader(scene, reading);
  // Applied directly to the root, so the bounding-box action traverses; with none of the elements
  // enabled there, the setter has no effect and get yields count 0 and null.
  SoGetBoundingBoxAction bbox(lvtest::region(100, 100, 0, 0, 100, 100));
  bbox.apply(scene.root());
  EXPECT_EQ(reading.count, 0);
  EXPECT_EQ(reading.values, nullptr);
  EXPECT_EQ(reading.model, nullptr);
}

TEST(HqElements, LaterSetterReplacesAndSeparatorRestores)
{
  enableAll();
  static const float first[] = {1, 2, 3};
  static const float second[] = {4, 5};
  // Fake addresses that are only compared, never dereferenced.
  SbHeModelHQ *modelA = reinterpret_cast<SbHeModelHQ *>(0x1000);
  SbHeModelHQ *modelB = reinterpret_cast<SbHeModelHQ *>(0x2000);

  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  lvtest::Probe *setA = scene.add(new lvtest::Probe);
  setA->onVisit = [setA, modelA](SoAction *action) {
    SoLineThicknessElement::set(action->getState(), setA, 3, first);
    SoHeModelElementHQ::set(action->getState(), setA, modelA);
  };
  // The inner separator holds setB and then the inside probe; the reader added afterwards sits
  // after the separator in the root.
  SoSeparator *inner = scene.add(new SoSeparator);
  lvtest::Probe *setB = new lvtest::Probe;
  setB->onVisit = [setB, modelB](SoAction *action) {
    SoLineThicknessElement::set(action->getState(), setB, 2, second);
    SoHeModelElementHQ::set(action->getState(), setB, modelB);
  };
  inner->addChild(setB);
  Reading insideReading;
  lvtest::Probe *inside = new lvtest::Probe;
  inside->onVisit = [&insideReading](SoAction *action) {
    SoLineThicknessElement::get(action->getState(), insideReading.count, insideReading.values);
    insideReading.model = SoHeModelElementHQ::get(action->getState());
  };
  inner->addChild(inside);
  Reading after;
  reader(scene, after);

  scene.apply(lvtest::region(100, 100, 0, 0, 100, 100));
  EXPECT_EQ(insideReading.count, 2);
  // Pointer equality shows that get returns the setter's own array.
  EXPECT_EQ(insideReading.values, second);
  EXPECT_EQ(insideReading.model, modelB);
  // After the separator, setA's values come back: 3 entries from `first` and modelA.
  EXPECT_EQ(after.count, 3);
  EXPECT_EQ(after.values, first);
  EXPECT_EQ(after.model, modelA);
  EXPECT_EQ(first[0], 1.0f); // nothing is copied or touched
}

TEST(HqElements, ListWithoutValuesReadsEmpty)
{
  enableAll();
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  lvtest::Probe *setter = scene.add(new lvtest::Probe);
  setter->onVisit = [setter](SoAction *action) {
    // A count of 5 with null values.
    SoLineThicknessElement::set(action->getState(), setter, 5, nullptr);
  };
  Reading reading;
  reader(scene, reading);
  scene.apply(lvtest::region(100, 100, 0, 0, 100, 100));
  // Although the setter gave count 5, the read yields 0 because there were no values.
  EXPECT_EQ(reading.count, 0);
  EXPECT_EQ(reading.values, nullptr);
}
