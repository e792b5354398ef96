#include "support/GLFixture.h"

#include <Lumivar/Lumivar.h>

#include <Inventor/SoType.h>

#include <gtest/gtest.h>

TEST(LumivarInit, SecondCallRegistersNothing)
{
  lvtest::initLibrary();
  const int before = SoType::getNumTypes();
  Lumivar::init();
  EXPECT_EQ(SoType::getNumTypes(), before);
}
