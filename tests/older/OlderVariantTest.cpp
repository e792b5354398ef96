// The older line-style choices as the older demo programs link them: this
// test program links the same two definitions, which replace the library's.

#include "support/Traversal.h"

#include <Lumivar/lines/SoLineColor.h>
#include <Lumivar/lines/SoLineStyleFilter.h>
#include <Lumivar/stroke/SoGSDashed.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSObjectID.h>
#include <Lumivar/stroke/SoGStroke.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ints = std::vector<int32_t>;

const SbViewportRegion kRegion(100, 100);

// The list a probe below `filter` sees for the stroke.
Ints listBelow(SoStroke *stroke, SoLineStyleFilter *filter)
{
  lvtest::initTraversal();
  lvtest::Scene scene(lvtest::CameraKind::Orthographic);
  scene.add(new lvtest::SetStroke)->setStroke(stroke);
  scene.add(filter);
  auto *probe = new lvtest::Probe;
  filter->addChild(probe);
  scene.apply(kRegion);
  return probe->stroke ? lvtest::toVector(probe->stroke->readList()) : Ints{};
}

} // namespace

TEST(OlderVariant, ObjectIdTestHasNoEffect)
{
  auto stroke = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1, -1, 2, 3, -1});
  lvtest::attach<SoGSObjectID>(*stroke, Ints{0, 0, -1, 1, 1, -1});
  auto *filter = new SoLineStyleFilter;
  filter->mObjectIDStroke = TRUE;
  filter->mObjectIDStrOp = SoGStroke::EQUAL;
  filter->mObjectIDVal = 1;
  EXPECT_EQ(listBelow(stroke.get(), filter), (Ints{0, 1, -1, 2, 3, -1}));
}

// Edge kind and dash number together: the current order cuts by edge kind
// first and keeps the segment 0-2; the older order pairs neighbours by
// dash first and keeps nothing.
TEST(OlderVariant, FilterNodeRunsTheOlderOrder)
{
  auto stroke = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, -1});
  lvtest::attach<SoGSEdgeID>(*stroke, Ints{1, 2, 1, -1});
  lvtest::attach<SoGSDashed>(*stroke, Ints{0, 1, 0, -1});
  auto *filter = new SoLineStyleFilter;
  filter->mEdgeIDStroke = TRUE;
  filter->mEdgeIDVal = 1;
  filter->mDashedStroke = TRUE;
  filter->mDashedVal = 0;
  const Ints below = listBelow(stroke.get(), filter);
  for (std::size_t i = 1; i < below.size(); ++i)
    EXPECT_FALSE(below[i - 1] >= 0 && below[i] >= 0) << "a segment survived";
}

TEST(OlderVariant, LineColourStartsWithTheElevenColours)
{
  lvtest::initTraversal();
  auto *colour = new SoLineColor;
  colour->ref();
  EXPECT_EQ(colour->colorTable, SoLineColor::elevenColorTable());
  colour->unref();
}
