// The per-line-vertex scalars of the HQ thickness and density nodes, driven
// with plain values: a small line set, a fixed view and a made-up surface.

#include <Lumivar/hq/LineScalarsHQ.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

typedef LineScalarModesHQ M;

// Normal, curvature sum and depth per line vertex, given by the test.
class FakeSurface : public LineSurfaceHQ {
public:
  std::vector<SbVec3f> normals;
  std::vector<float> curvatureSums;
  mutable int samples = 0;

  void sample(int k, const SbVec3f &, bool wantNormal, bool wantCurvature, SbVec3f &normal,
              float &curvatureSum) const override
  {
    ++samples;
    if (wantNormal)
      normal = normals[size_t(k)];
    if (wantCurvature)
      curvatureSum = curvatureSums[size_t(k)];
  }
  // Depth grows with x: 0 at x = 0, 1 at x = 4.
  float normalizedDepth(const SbVec3f &point) const override { return point[0] / 4.0f; }
};

const float kRoot2 = std::sqrt(2.0f);

// Two polylines: a three-vertex one along x and a single vertex.
struct Fixture {
  std::vector<SbVec3f> coords = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}};
  std::vector<int32_t> indices = {0, 1, 2, -1, 3, -1};
  std::vector<float> taper;
  FakeSurface surface;
  ScalarProgramHQ program;
  std::vector<float> result;

  Fixture()
  {
    surface.normals = {SbVec3f(0, -1, 1) / kRoot2, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    surface.curvatureSums = {0.0f, 1.0f, 2.0f, -2.0f};
  }

  LineScalarSetHQ lines(int numTriangles = 4) const
  {
    LineScalarSetHQ set;
    set.coords = coords.data();
    set.numCoords = int(coords.size());
    set.indices = indices.data();
    set.numIndices = int(indices.size());
    set.numTriangles = numTriangles;
    set.taper = taper.empty() ? nullptr : taper.data();
    set.numTaper = int(taper.size());
    return set; // identity view: looking down -z
  }

  int run(int method, float value, int apply = M::REPLACE, float *input = nullptr,
          int inputCount = 0, bool workInPlace = true)
  {
    return computeLineScalarsHQ(program, method, apply, workInPlace, value, input, inputCount,
                                lines(), surface, result);
  }

  void parse(const char *text)
  {
    testing::internal::CaptureStdout();
    program.compile(text);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
  }
};

void expectValues(const std::vector<float> &actual, const std::vector<float> &expected,
                  const std::string &what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " vertex " << i;
}

// With the identity view matrix the view direction is (0, 0, -1) and the
// light direction (-1, 1, -1) / sqrt 3.
TEST(LineScalars, FixedMethods)
{
  const float a = 1.0f - 1.0f / std::sqrt(3.0f);
  const struct {
    int method;
    float value;
    std::vector<float> expected;
  } cases[] = {
      {M::CONSTANT, 2.0f, {2, 2, 2, 2}},
      {M::CURVATURE, 2.0f, {2, 1, 0, 4}},
      {M::DEPTH, 1.0f, {1, 0.75f, 0.5f, 1}},
      {M::LIGHT, 1.0f, {1.0f - 2.0f / std::sqrt(6.0f), a, 1, a}},
      {M::RIM, 2.0f, {2.0f * (1.0f - 1.0f / kRoot2), 2, 2, 2}},
  };
  for (const auto &c : cases) {
    Fixture f;
    EXPECT_EQ(f.run(c.method, c.value), 1) << c.method;
    expectValues(f.result, c.expected, "method " + std::to_string(c.method));
    // The surface is asked only where the method needs it.
    const bool needsSurface = c.method == M::CURVATURE || c.method >= M::LIGHT;
    EXPECT_EQ(f.surface.samples, needsSurface ? 4 : 0) << c.method;
  }
}

TEST(LineScalars, ExpressionVariables)
{
  const struct {
    const char *text;
    std::vector<float> taper;
    std::vector<float> expected;
  } cases[] = {
      {"curvature", {}, {0, -0.5f, -1, 1}},
      {"depth", {}, {0, -0.25f, -0.5f, 0}},
      {"rim", {}, {1.0f - 1.0f / kRoot2, 1, 1, 1}},
      // the tangent from the neighbours, crossed with the normal, without
      // its part along the view; a vertex without neighbours has ISO 1
      {"iso", {}, {1.0f / kRoot2, 0, 0, 1}},
      {"taper", {}, {1, 1, 1, 1}},
      {"taper", {0.5f, 0.25f, 2.0f, 4.0f}, {0.5f, 0.25f, 2, 4}},
      // a shorter taper list reads 1.0 where it has no entry
      {"taper", {0.5f}, {0.5f, 1, 1, 1}},
      {"taper * 2 + depth", {3.0f, 3.0f, 3.0f, 3.0f}, {6, 5.75f, 5.5f, 6}},
  };
  for (const auto &c : cases) {
    Fixture f;
    f.taper = c.taper;
    f.parse(c.text);
    EXPECT_EQ(f.run(M::PARSER, 1.0f), 1) << c.text;
    expectValues(f.result, c.expected, c.text);
  }
}

// A list whose last entry is a vertex (no final -1) computes that vertex too.
TEST(LineScalars, LastEntryWithoutEndMarker)
{
  Fixture f;
  f.indices = {0, 1, 2, -1, 3};
  f.taper = {1, 2, 3, 4};
  f.parse("taper * 10");
  ASSERT_EQ(f.run(M::PARSER, 1.0f), 1);
  expectValues(f.result, {10, 20, 30, 40}, "no end marker");
}

// A failed parse leaves an empty program: every vertex gets 0 x value.
TEST(LineScalars, FailedParseGivesZero)
{
  Fixture f;
  f.parse("2 3");
  std::vector<float> input = {5, 5, 5, 5};
  EXPECT_EQ(f.run(M::PARSER, 3.0f, M::ADD, input.data(), 4, true), 0);
  expectValues(input, {5, 5, 5, 5}, "add 0");
}

TEST(LineScalars, CombiningWithTheIncomingList)
{
  const struct {
    int apply;
    float expected;
  } cases[] = {{M::REPLACE, 2}, {M::ADD, 2.5f},  {M::SUB, -1.5f}, {M::MUL, 1},
               {M::SCREEN, 1.5f}, {M::MIN, 0.5f}, {M::MAX, 2},    {9, 2}};
  for (const auto &c : cases) {
    Fixture f;
    std::vector<float> input(4, 0.5f);
    EXPECT_EQ(f.run(M::CONSTANT, 2.0f, c.apply, input.data(), 4, false), 1) << c.apply;
    expectValues(f.result, std::vector<float>(4, c.expected), "apply " + std::to_string(c.apply));
    EXPECT_EQ(input, std::vector<float>(4, 0.5f)) << c.apply;
  }
}

TEST(LineScalars, InPlaceOnlyForAFittingList)
{
  {
    // fitting: combined into the incoming array, result array emptied
    Fixture f;
    f.result = {7, 7};
    std::vector<float> input = {1, 2, 3, 4};
    EXPECT_EQ(f.run(M::CONSTANT, 2.0f, M::MUL, input.data(), 4, true), 0);
    EXPECT_EQ(input, (std::vector<float>{2, 4, 6, 8}));
    EXPECT_TRUE(f.result.empty());
  }
  {
    // longer: replaced, into the result array
    Fixture f;
    std::vector<float> input = {1, 2, 3, 4, 5};
    EXPECT_EQ(f.run(M::CONSTANT, 2.0f, M::ADD, input.data(), 5, true), 1);
    expectValues(f.result, {2, 2, 2, 2}, "longer");
    EXPECT_EQ(input, (std::vector<float>{1, 2, 3, 4, 5}));
  }
  {
    // shorter: the missing entries read 1.0, into the result array
    Fixture f;
    std::vector<float> input = {0.5f, 0.25f};
    EXPECT_EQ(f.run(M::CONSTANT, 2.0f, M::ADD, input.data(), 2, true), 1);
    expectValues(f.result, {2.5f, 2.25f, 3, 3}, "shorter");
    EXPECT_EQ(input, (std::vector<float>{0.5f, 0.25f}));
  }
  {
    // none: MUL behaves as REPLACE
    Fixture f;
    EXPECT_EQ(f.run(M::CONSTANT, 2.0f, M::MUL), 1);
    expectValues(f.result, {2, 2, 2, 2}, "none");
  }
}

TEST(LineScalars, InputsThatDoNotFit)
{
  Fixture f;
  f.result = {9};
  std::vector<float> input(4, 0.5f);
  const auto run = [&](int method, const LineScalarSetHQ &lines) {
    return computeLineScalarsHQ(f.program, method, M::ADD, true, 1.0f, input.data(), 4, lines,
                                f.surface, f.result);
  };
  EXPECT_EQ(run(6, f.lines()), 3);
  EXPECT_EQ(run(-1, f.lines()), 3);
  LineScalarSetHQ set = f.lines();
  set.numCoords = 0;
  EXPECT_EQ(run(M::CONSTANT, set), 2);
  EXPECT_EQ(run(M::CONSTANT, f.lines(0)), 2);
  // the surface methods need one triangle per line vertex, the others not
  EXPECT_EQ(run(M::CURVATURE, f.lines(3)), 2);
  EXPECT_EQ(run(M::LIGHT, f.lines(5)), 2);
  f.parse("iso");
  EXPECT_EQ(run(M::PARSER, f.lines(3)), 2);
  for (int32_t bad : {4, -2, 1000000}) {
    f.indices[1] = bad;
    EXPECT_EQ(run(M::CONSTANT, f.lines()), 2) << bad;
  }
  EXPECT_EQ(input, std::vector<float>(4, 0.5f));
  EXPECT_EQ(f.result, std::vector<float>{9});
  f.indices[1] = 1;
  EXPECT_EQ(run(M::DEPTH, f.lines(1)), 0);
}

// Zero normals, infinite curvature and the like never leave a non-finite
// value behind.
TEST(LineScalars, NonFiniteValuesBecomeZero)
{
  Fixture f;
  f.surface.curvatureSums = {INFINITY, NAN, 1.0f, 0.0f};
  ASSERT_EQ(f.run(M::CURVATURE, 1.0f), 1);
  expectValues(f.result, {0, 0, 0.5f, 1}, "curvature");
}

} // namespace
