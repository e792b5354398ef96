#include "support/GLFixture.h"

#include <Lumivar/Lumivar.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoLineModifier.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/SoDB.h>
#include <Inventor/elements/SoElement.h>
#include <Inventor/lists/SoTypeList.h>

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
