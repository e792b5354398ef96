#ifndef LUMIVAR_TESTS_GLFIXTURE_H
#define LUMIVAR_TESTS_GLFIXTURE_H

#include <Inventor/SbColor.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class SoNode;

namespace lvtest {

// An off-screen GL context: a direct GLX context on a pbuffer of the X
// display. Coin's offscreen renderer makes an indirect context, which fails
// under Xvfb, so the tests render through this one.
class GLContext {
public:
  GLContext(int width, int height);
  ~GLContext();
  GLContext(const GLContext &) = delete;
  GLContext &operator=(const GLContext &) = delete;

  bool valid() const;
  void makeCurrent();
  int width() const { return width_; }
  int height() const { return height_; }

  // Clears to the colour, then applies an SoGLRenderAction to the scene with
  // the full pbuffer as viewport (or the given region), and waits for GL.
  void render(SoNode *root, const SbColor &background = SbColor(1, 1, 1));
  void render(SoNode *root, const SbViewportRegion &region,
              const SbColor &background = SbColor(1, 1, 1));

  // RGB of one pixel, window coordinates (origin lower left).
  SbColor pixel(int x, int y);
  // All pixels, RGB bytes, rows from the bottom.
  std::vector<uint8_t> readColor();
  // Depth of one pixel in [0, 1] and the whole depth buffer.
  float depth(int x, int y);
  std::vector<float> readDepth();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_;
  int height_;
};

// Test fixture with one GL context of 128 x 128 pixels. Skips the test when
// no display can be opened.
class GLTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<GLContext> gl;
  static constexpr int kSize = 128;
};

// Initialises Coin and the library once per process.
void initLibrary();

} // namespace lvtest

#endif
