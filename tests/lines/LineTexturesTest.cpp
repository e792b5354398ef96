#include "support/GLFixture.h"

#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string kTextureDir = LUMIVAR_BINARY_DIR "/examples/Varlo/textures/";

const char *const kStrokes[] = {"chalk",    "chalk_old", "line1",        "line2",  "line",
                                "oilpaint", "pen",       "pen_squiggle", "pencil", "teapot",
                                "vangogh",  "watercolor"};
const char *const kDiagnostics[] = {"test", "linetest"};

// A texture as Coin reads it (rows from the bottom, RGBA bytes).
struct Loaded {
  SbVec2s size{0, 0};
  int components = 0;
  std::vector<unsigned char> pixels;
  int alpha(int x, int y) const { return pixels[(y * size[0] + x) * 4 + 3]; }
  // Sum of the alpha of one column.
  int column(int x) const
  {
    int sum = 0;
    for (int y = 0; y < size[1]; ++y)
      sum += alpha(x, y);
    return sum;
  }
};

Loaded load(const std::string &name)
{
  lvtest::initLibrary();
  SoTexture2 *texture = new SoTexture2;
  texture->ref();
  texture->filename = (kTextureDir + name + ".rgb").c_str();
  Loaded result;
  const unsigned char *bytes = texture->image.getValue(result.size, result.components);
  if (bytes && result.components == 4)
    result.pixels.assign(bytes, bytes + result.size[0] * result.size[1] * 4);
  texture->unref();
  return result;
}

class LineTextures : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!std::filesystem::exists(kTextureDir + "chalk.rgb"))
      GTEST_SKIP() << "textures not built (demo disabled?)";
  }

  // Checks what every texture must hold and returns it.
  Loaded checked(const char *name)
  {
    Loaded t = load(name);
    EXPECT_EQ(t.size, SbVec2s(256, 32)) << name;
    EXPECT_EQ(t.components, 4) << name;
    if (t.pixels.empty())
      return t;
    int opaque = 0, clear = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 256; ++x) {
        if (t.alpha(x, y) != t.alpha(x, 31 - y)) {
          ADD_FAILURE() << name << ": alpha not symmetric at " << x << ", " << y;
          return t;
        }
        opaque += t.alpha(x, y) > 200;
        clear += t.alpha(x, y) < 10;
      }
    // The stroke's shape lives in the alpha channel.
    EXPECT_GT(opaque, 0) << name;
    EXPECT_GT(clear, 0) << name;
    return t;
  }
};

TEST_F(LineTextures, StrokesAreReadableSymmetricAndJoinTheirNextTile)
{
  for (const char *name : kStrokes) {
    const Loaded t = checked(name);
    if (t.pixels.empty())
      continue;
    // Seamless tiling: the last column leads into the first like any two
    // neighbouring columns do.
    int largestStep = 0;
    for (int x = 0; x + 1 < 256; ++x)
      largestStep = std::max(largestStep, std::abs(t.column(x + 1) - t.column(x)));
    EXPECT_LE(std::abs(t.column(0) - t.column(255)), largestStep) << name;
  }
}

TEST_F(LineTextures, DiagnosticPatternsShowTileRestarts)
{
  for (const char *name : kDiagnostics) {
    const Loaded t = checked(name);
    if (t.pixels.empty())
      continue;
    // The start bar is fully opaque, and the tile's end differs clearly from
    // its start, so that the restart shows.
    EXPECT_EQ(t.column(0), 32 * 255) << name;
    EXPECT_GT(std::abs(t.column(250) - t.column(8)), 8 * 255) << name;
  }
}

} // namespace
