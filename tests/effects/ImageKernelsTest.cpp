// The pixel kernels of the image nodes on small images with known bytes.
#include <Lumivar/effects/ImageKernels.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Wraps the vector's bytes without copying, so the view is valid only while the vector lives
// unchanged. Components default to RGB.
lmv::ImageView view(const Bytes &bytes, int width, int height, int components = 3)
{
  lmv::ImageView v;
  v.bytes = bytes.data();
  v.width = width;
  v.height = height;
  v.components = components;
  return v;
}

// A w x h RGB image of one grey level.
Bytes greyImage(int width, int height, uint8_t grey)
{
  // The width is widened to size_t before multiplying, so the product is not computed in int.
  return Bytes(static_cast<size_t>(width) * height * 3, grey);
}

// Gives the share of pixels whose first byte is 0, counting three bytes per pixel. The dithered
// outputs checked with it hold equal channels, so one byte per pixel suffices.
double blackShare(const Bytes &rgb)
{
  size_t black = 0;
  for (size_t i = 0; i < rgb.size(); i += 3)
    black += rgb[i] == 0;
  return double(black) / double(rgb.size() / 3);
}

// 4 x 4 ordered-dither matrix, one grey byte per entry: 16 * rank + 8.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Only the first component of each entry carries the threshold and the others are 0. The dither
// results then show that the kernel reads the first byte of each matrix entry.
Bytes bayerMatrix(int components)
{
  Bytes m;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < components; ++c)
        m.push_back(static_cast<uint8_t>(c == 0 ? 16 * kBayer[y][x] + 8 : 0));
  return m;
}

} // namespace

// Darkening halves each byte and drops the remainder: 187 to 93, 255 to 127. The lighten values
// fit v * 255 / 187, truncated and capped at 255: 100 to 136, 50 to 68, and 188 and up to 255.
TEST(ImageKernels, DarkenAndLightenMapEveryChannel)
{
  const Bytes in = {0, 1, 2, 100, 187, 200, 50, 188, 255};
  Bytes dark;
  ASSERT_TRUE(lmv::darkenRgb(view(in, 3, 1), dark));
  EXPECT_EQ(dark, (Bytes{0, 0, 1, 50, 93, 100, 25, 94, 127}));

  // Filled with 7 first, so the check shows that lightenRgb writes every byte of the caller's
  // buffer.
  Bytes light(in.size(), 7);
  ASSERT_TRUE(lmv::lightenRgb(view(in, 3, 1), light.data()));
  // 187 is the last level below the cap and reaches it exactly.
  EXPECT_EQ(light, (Bytes{0, 1, 2, 136, 255, 255, 68, 255, 255}));
}

// In a 4 x 3 image only (1, 1) and (2, 1) have all eight neighbours. Each takes the integer mean
// of its 3 x 3 block, and every other pixel is copied. Green, 200 everywhere, stays 200.
TEST(ImageKernels, SoftenAveragesInnerPixelsAndCopiesTheBorder)
{
  // 4 x 3: red rises by pixel index, green constant, blue only at (1, 1).
  Bytes in;
  for (int i = 0; i < 12; ++i) {
    in.push_back(static_cast<uint8_t>(10 * i));
    in.push_back(200);
    in.push_back(i == 5 ? 90 : 0);
  }
  Bytes out;
  ASSERT_TRUE(lmv::softenRgb(view(in, 4, 3), out));
  Bytes expected = in;
  // (1, 1): red over indices 0,1,2,4,5,6,8,9,10 = 450 / 9; blue 90 / 9.
  expected[5 * 3 + 0] = 50;
  expected[5 * 3 + 2] = 10;
  // (2, 1): red over 1,2,3,5,6,7,9,10,11 = 540 / 9; blue 90 / 9.
  expected[6 * 3 + 0] = 60;
  expected[6 * 3 + 2] = 10;
  EXPECT_EQ(out, expected);

  // Two pixels wide: every pixel is border, the image is copied.
  const Bytes narrow = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Every pixel of a 2 x 2 image is on the border, so soften copies it.
  ASSERT_TRUE(lmv::softenRgb(view(narrow, 2, 2), out));
  EXPECT_EQ(out, narrow);
}

// Each kernel must return false and leave its output untouched: out starts as {42} and
// lightened[0] as 42. The ten tones are valid, so textureWithTones fails on the input alone.
TEST(ImageKernels, EveryKernelRefusesImagesThatAreNotRgb)
{
  const Bytes grey(64, 100);
  const Bytes tone = greyImage(2, 2, 50);
  const lmv::ImageView tones[lmv::kToneCount] = {
      view(tone, 2, 2), view(tone, 2, 2), view(tone, 2, 2), view(tone, 2, 2), view(tone, 2, 2),
      view(tone, 2, 2), view(tone, 2, 2), view(tone, 2, 2), view(tone, 2, 2), view(tone, 2, 2)};
  const struct {
    const char *name;
    lmv::ImageView input;
  } cases[] = {
      {"one component", view(grey, 4, 4, 1)},
      {"four components", view(grey, 4, 4, 4)},
      {"empty", lmv::ImageView()},
      {"zero height", view(grey, 4, 0, 3)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out = {42};
    uint8_t lightened[64] = {42};
    EXPECT_FALSE(lmv::softenRgb(c.input, out));
    EXPECT_FALSE(lmv::darkenRgb(c.input, out));
    EXPECT_FALSE(lmv::lightenRgb(c.input, lightened));
    EXPECT_FALSE(lmv::randomDitherRgb(c.input, [] { return 0; }, out));
    EXPECT_FALSE(lmv::matrixDitherRgb(c.input, lmv::ImageView(), out));
    EXPECT_FALSE(lmv::selectByBrightness(c.input, c.input, c.input, 128, out));
    EXPECT_FALSE(lmv::textureWithTones(c.input, tones, lmv::ImageView(), 0, 0, out));
    EXPECT_EQ(out, Bytes{42});
    EXPECT_EQ(lightened[0], 42);
  }
}

// Brightness is the channel mean. The middle pixel's mean is exactly 128, equal to the threshold,
// and takes B, so only a mean strictly above the threshold takes A.
TEST(ImageKernels, SelectorPicksAWhereBrighterThanTheThreshold)
{
  // Greys 127, 128, 129 (the second is (127 + 128 + 129) / 3).
  const Bytes in = {127, 127, 127, 127, 128, 129, 129, 129, 129};
  const Bytes a = {1, 1, 1, 2, 2, 2, 3, 3, 3};
  const Bytes b = {4, 4, 4, 5, 5, 5, 6, 6, 6};
  Bytes out;
  ASSERT_TRUE(lmv::selectByBrightness(view(in, 3, 1), view(a, 3, 1), view(b, 3, 1), 128, out));
  EXPECT_EQ(out, (Bytes{4, 4, 4, 5, 5, 5, 3, 3, 3}));

  // A of another size or component count: refused, output untouched.
  out = {9};
  // A with the input's pixel count but swapped sides is refused, and so is B with one component.
  EXPECT_FALSE(lmv::selectByBrightness(view(in, 3, 1), view(a, 1, 3), view(b, 3, 1), 128, out));
  EXPECT_FALSE(lmv::selectByBrightness(view(in, 3, 1), view(a, 3, 1), view(b, 9, 1, 1), 128, out));
  EXPECT_EQ(out, Bytes{9});
}

// Output is white where the matrix byte at (x mod 4, y mod 4) is at most the grey, and black
// otherwise. For grey 100, 16 * rank + 8 <= 100 holds for ranks 0 to 5, which gives six white
// entries.
TEST(ImageKernels, MatrixDitherOfConstantGreyGivesTheOrderedPattern)
{
  const struct {
    uint8_t grey;
    int whiteRanks; // matrix entries with 16 * rank + 8 <= grey
  } cases[] = {{0, 0}, {8, 1}, {64, 4}, {100, 6}, {128, 8}, {200, 13}, {255, 16}};
  for (int components : {1, 3}) {
    const Bytes matrix = bayerMatrix(components);
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << "grey " << int(c.grey) << ", " << components
                                      << "-component matrix");
      const int w = 9, h = 6; // not multiples of the matrix side
      const Bytes in = greyImage(w, h, c.grey);
      Bytes out;
      ASSERT_TRUE(lmv::matrixDitherRgb(view(in, w, h), view(matrix, 4, 4, components), out));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Tiling uses x mod 4 and y mod 4, so columns 4 to 8 and rows 4 and 5 repeat the matrix
          // from its origin.
          const uint8_t expected = kBayer[y % 4][x % 4] < c.whiteRanks ? 255 : 0;
          const size_t i = (static_cast<size_t>(x) + w * y) * 3;
          ASSERT_EQ(out[i], expected) << x << "," << y;
          ASSERT_EQ(out[i + 1], expected);
          ASSERT_EQ(out[i + 2], expected);
        }
      const Bytes tile = greyImage(4, 4, c.grey);
      ASSERT_TRUE(lmv::matrixDitherRgb(view(tile, 4, 4), view(matrix, 4, 4, components), out));
      // On one 4 x 4 tile each rank occurs once, so the black share is exact: grey 100 gives 10 /
      // 16.
      EXPECT_DOUBLE_EQ(blackShare(out), 1.0 - c.whiteRanks / 16.0);
    }
  }
}

// A matrix with no entries, zero width, zero height or zero components is not an error. The input
// is copied and true is returned.
TEST(ImageKernels, MatrixDitherWithAnEmptyMatrixCopiesTheInput)
{
  const Bytes in = {10, 20, 30, 40, 50, 60};
  const Bytes matrix(16, 0);
  for (const lmv::ImageView &m :
       {lmv::ImageView(), view(matrix, 0, 4, 1), view(matrix, 4, 0, 1), view(matrix, 4, 4, 0)}) {
    Bytes out;
    ASSERT_TRUE(lmv::matrixDitherRgb(view(in, 2, 1), m, out));
    EXPECT_EQ(out, in);
  }
}

TEST(ImageKernels, RandomDitherIsRepeatableAndFollowsTheGreyLevel)
{
  const int w = 64, h = 64;
  for (uint8_t grey : {0, 64, 128, 192, 255}) {
    SCOPED_TRACE(int(grey));
    const Bytes in = greyImage(w, h, grey);
    std::mt19937 first(12345), second(12345);
    Bytes a, b;
    // The generator must return non-negative ints, so shifting the 32-bit draw right by one keeps
    // it in int range. Two generators with seed 12345 must give the same bytes.
    ASSERT_TRUE(lmv::randomDitherRgb(view(in, w, h), [&] { return int(first() >> 1); }, a));
    ASSERT_TRUE(lmv::randomDitherRgb(view(in, w, h), [&] { return int(second() >> 1); }, b));
    EXPECT_EQ(a, b);
    for (size_t i = 0; i < a.size(); ++i)
      ASSERT_TRUE(a[i] == 0 || a[i] == 255);
    // Black where the threshold exceeds the grey: (255 - grey) / 256.
    EXPECT_NEAR(blackShare(a), (255 - grey) / 256.0, 0.03);
  }
}

namespace {

// Ten 2 x 2 tone tiles: tone k holds `level(k)` in every channel, except
// that tone 0's pixel (1, 0) is 200, to show the tiling.
struct Tones {
  // level(k) gives tone k's grey. The 200 in tone 0 sits at bytes 3 to 5, which is pixel (1, 0) of
  // the 2 x 2 tile.
  explicit Tones(int (*level)(int))
  {
    for (int k = 0; k < lmv::kToneCount; ++k) {
      bytes[k] = greyImage(2, 2, static_cast<uint8_t>(level(k)));
      views[k] = view(bytes[k], 2, 2);
    }
    for (int c = 0; c < 3; ++c)
      bytes[0][3 + c] = 200;
  }
  Bytes bytes[lmv::kToneCount];
  lmv::ImageView views[lmv::kToneCount];
};

} // namespace

// The expected values fit bands of 28 greys. Grey g uses band g / 28 and moves g % 28 of 28 steps
// toward the next tone, truncated toward zero. Grey 42 is band 1 with 14 steps: 25 + 12 = 37
// rising and 225 - 12 = 213 falling. Grey 3 falling gives 250 - 2 = 248. From 252 on, band 9 has
// no next tone and stays at tone 9.
TEST(ImageKernels, ToneTexturingPicksAndBlendsTonesByBrightness)
{
  Tones rising([](int k) { return 25 * k; });
  Tones falling([](int k) { return 250 - 25 * k; });
  const struct {
    uint8_t grey;
    uint8_t rising, falling;
  } cases[] = {
      {0, 0, 250},     {1, 0, 250},     {3, 2, 248},     {14, 12, 238},
      {28, 25, 225},   {29, 25, 225},   {42, 37, 213},   {140, 125, 125},
      {252, 225, 25},  {253, 225, 25},  {255, 225, 25},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.grey));
    // Pixel (0, 1) of a 1 x 2 image reads tile pixel (0, 1), which is plain.
    Bytes in = greyImage(1, 2, c.grey);
    Bytes out;
    ASSERT_TRUE(lmv::textureWithTones(view(in, 1, 2), rising.views, lmv::ImageView(), 0, 0, out));
    // out[3] is the first channel of pixel (0, 1).
    EXPECT_EQ(out[3], c.rising);
    ASSERT_TRUE(lmv::textureWithTones(view(in, 1, 2), falling.views, lmv::ImageView(), 0, 0, out));
    EXPECT_EQ(out[3], c.falling);
  }

  // Black input repeats tone 0's tile: 200 at every odd x of row 0 and 2.
  const Bytes black = greyImage(3, 3, 0);
  Bytes out;
  // Tone 0's tile repeats with period 2, so (1, 0) and (1, 2) read the 200 and all other pixels
  // read 0.
  ASSERT_TRUE(lmv::textureWithTones(view(black, 3, 3), rising.views, lmv::ImageView(), 0, 0, out));
  const uint8_t expected[9] = {0, 200, 0, 0, 0, 0, 0, 200, 0};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(out[3 * i], expected[i]) << i;
  // Shifted by one pixel in x, the pattern moves with it.
  ASSERT_TRUE(lmv::textureWithTones(view(black, 3, 3), rising.views, lmv::ImageView(), 1, 0, out));
  EXPECT_EQ(out[0], 200);
  EXPECT_EQ(out[3], 0);
}

// A reference of the input's size and component count is added per channel and saturates: 125 +
// 200 gives 255. A 2 x 1 or a one-component reference is ignored, leaving plain tone 5 at 125.
TEST(ImageKernels, ToneTexturingAddsAMatchingReferenceAndIgnoresOthers)
{
  Tones tones([](int k) { return 25 * k; });
  const Bytes in = {140, 140, 140, 140, 140, 140}; // tone level 125
  const Bytes ref = {0, 100, 200, 10, 20, 30};
  Bytes out;
  ASSERT_TRUE(lmv::textureWithTones(view(in, 1, 2), tones.views, view(ref, 1, 2), 0, 0, out));
  EXPECT_EQ(out, (Bytes{125, 225, 255, 135, 145, 155}));
  for (const lmv::ImageView &other : {view(ref, 2, 1), view(ref, 1, 2, 1)}) {
    ASSERT_TRUE(lmv::textureWithTones(view(in, 1, 2), tones.views, other, 0, 0, out));
    EXPECT_EQ(out, (Bytes{125, 125, 125, 125, 125, 125}));
  }
}

// Each case spoils one of the ten tones: one is empty, one has another size, one has a single
// component. The call must fail and leave out untouched.
TEST(ImageKernels, ToneTexturingNeedsTenRgbTonesOfOneSize)
{
  Tones tones([](int k) { return 25 * k; });
  const Bytes in = greyImage(2, 2, 100);
  const Bytes bigger = greyImage(3, 2, 0);
  const Bytes onePlane(4, 0);
  const struct {
    const char *name;
    int tone;
    lmv::ImageView replacement;
  } cases[] = {
      {"empty first tone", 0, lmv::ImageView()},
      {"empty last tone", 9, lmv::ImageView()},
      {"tone of another size", 4, view(bigger, 3, 2)},
      {"grey tone", 7, view(onePlane, 2, 2, 1)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    lmv::ImageView views[lmv::kToneCount];
    for (int k = 0; k < lmv::kToneCount; ++k)
      views[k] = tones.views[k];
    // Only tone c.tone differs from the valid set.
    views[c.tone] = c.replacement;
    Bytes out = {1};
    EXPECT_FALSE(lmv::textureWithTones(view(in, 2, 2), views, lmv::ImageView(), 0, 0, out));
    EXPECT_EQ(out, Bytes{1});
  }
}
