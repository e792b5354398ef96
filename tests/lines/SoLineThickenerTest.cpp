// Band half-widths of stroke vertices: constant, scaled by the texture,
// or divided by depth.

#include "SoLinePipelineTesting.h"

#include "support/GLFixture.h"

#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/stroke/SoGSThickness.h>

#include <gtest/gtest.h>

namespace {

using namespace pipeline;

// Compares element by element within 1e-5; the size check returns only from this helper, before
// any index can run past the shorter list.
void expectNear(const Floats &actual, const Floats &expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "position " << i;
}

SoLineThickener *thickener(float amplitude, SoLineThickener::ThickenMethod method,
                           SoLineModifier::ModifyMethod depth = SoLineModifier::PIXEL_BASED)
{
  // Traversal set-up runs before the node is constructed; the depth mode defaults to PIXEL_BASED
  // when a case gives none.
  lvtest::initTraversal();
  SoLineThickener *node = new SoLineThickener;
  node->amplitude = amplitude;
  node->thickenMethod = method;
  node->modifyMethod = depth;
  return node;
}

// Camera at z = 5 with near 1 and far 10: z = 4 lies on the near plane,
// z = -0.5 halfway to the far plane, z = 0 at eye depth 5.
std::unique_ptr<SoStroke> depthStroke()
{
  // The stroke has three points followed by two -1 entries, so every expected list below ends with
  // -1, -1 at those positions.
  return lvtest::makeStroke({{0, 0, 4}, {0, 0, -0.5f}, {0.1f, 0, 0}}, {0, 1, 2, -1, -1});
}

TEST(SoLineThickener, Methods)
{
  // The texture is 8 wide and 256 high, so 0.001 × 256 = 0.256 and 0.001 × 8 = 0.008. Normalized
  // depth at z = 0 is (5 − 1)/(10 − 1) = 4/9, which gives 1.5/(4/9) = 3.375. Halfway gives 1.5/0.5
  // = 3.0, and the near plane gives 0. Eye distances of 1, 5.5 and 5 give 1.5, 1.5/5.5 and 0.3.
  const struct {
    const char *what;
    SoLineThickener *node;
    Floats expected;
  } cases[] = {
      {"constant", thickener(2.5f, SoLineThickener::CONSTANT), {2.5f, 2.5f, 2.5f, -1, -1}},
      {"texture height", thickener(0.001f, SoLineThickener::CONSTANT_TEXTURE_HEIGHT),
       {0.256f, 0.256f, 0.256f, -1, -1}},
      {"texture width", thickener(0.001f, SoLineThickener::CONSTANT_TEXTURE_WIDTH),
       {0.008f, 0.008f, 0.008f, -1, -1}},
      {"depth, normalized", thickener(1.5f, SoLineThickener::DEPTH),
       {0, 3.0f, 1.5f / (4.0f / 9.0f), -1, -1}},
      {"depth, eye distance",
       thickener(1.5f, SoLineThickener::DEPTH, SoLineModifier::OBJECT_BASED),
       {1.5f, 1.5f / 5.5f, 1.5f / 5.0f, -1, -1}},
      {"depth, screen-based keeps the amplitude",
       thickener(1.5f, SoLineThickener::DEPTH, SoLineModifier::SCREEN_BASED),
       {1.5f, 1.5f, 1.5f, -1, -1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto stroke = depthStroke();
    Pipeline pipeline(stroke.get(), {texture(8, 256), c.node});
    pipeline.apply();
    // The thickener leaves the index list as it was.
    EXPECT_EQ(readList(*stroke), (Ints{0, 1, 2, -1, -1}));
    expectNear(values<SoGSThickness>(*stroke), c.expected);
  }
}

TEST(SoLineThickener, LaterPassReplacesEarlierValues)
{
  auto stroke = depthStroke();
  Pipeline pipeline(stroke.get(), {thickener(2.0f, SoLineThickener::CONSTANT),
                                   thickener(3.0f, SoLineThickener::CONSTANT)});
  pipeline.apply();
  expectNear(values<SoGSThickness>(*stroke), {3, 3, 3, -1, -1});
  // The second constant wins, and a single attribute shows that the later pass overwrote the
  // stroke's thickness values instead of adding a second set.
  EXPECT_EQ(stroke->attributes.size(), 1u);
}

class SoLineThickenerGL : public lvtest::GLTest {};

// The texture height comes from the active texture in GL render as in the
// callback action.
TEST_F(SoLineThickenerGL, TextureHeightUnderGLRenderAndCallback)
{
  auto stroke = depthStroke();
  Pipeline pipeline(stroke.get(), {texture(8, 256),
                                   thickener(0.001f, SoLineThickener::CONSTANT_TEXTURE_HEIGHT)});
  // Renders with GL first, then runs the pipeline's own apply on a new stroke; both must read the
  // height 256 from the texture.
  gl->render(pipeline.scene.root());
  // The probe shows that the render reached this stroke, so the values checked next come from this
  // traversal.
  ASSERT_EQ(pipeline.probe->stroke, stroke.get());
  expectNear(values<SoGSThickness>(*stroke), {0.256f, 0.256f, 0.256f, -1, -1});

  auto other = depthStroke();
  // Feeds a new stroke through the same scene.
  pipeline.set->setStroke(other.get());
  pipeline.apply();
  expectNear(values<SoGSThickness>(*other), {0.256f, 0.256f, 0.256f, -1, -1});
}

} // namespace
