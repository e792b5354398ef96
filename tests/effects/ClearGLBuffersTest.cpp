// The two views of the buffer mask and the clearing itself.
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/effects/SoClearGLBuffers.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoSeparator.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Flags {
  bool color, depth, accum, stencil;
};

void expectFlags(const SoClearGLBuffers *node, const Flags &f)
{
  EXPECT_EQ(bool(node->clearColorBuffer.getValue()), f.color);
  EXPECT_EQ(bool(node->clearDepthBuffer.getValue()), f.depth);
  EXPECT_EQ(bool(node->clearAccumBuffer.getValue()), f.accum);
  EXPECT_EQ(bool(node->clearStencilBuffer.getValue()), f.stencil);
}

} // namespace

TEST(ClearGLBuffers, MaskAndFlagsFollowEachOther)
{
  lvtest::initLibrary();
  SoClearGLBuffers *node = new SoClearGLBuffers;
  node->ref();
  node->clearColorBuffer = TRUE;
  node->clearDepthBuffer = TRUE;
  // With only the colour and depth flags set the mask is GL_COLOR_BUFFER_BIT (0x4000) plus
  // GL_DEPTH_BUFFER_BIT (0x100), so setting flags rewrites the mask.
  EXPECT_EQ(node->whichGLbuffers.getValue(), 0x4100);

  // Going the other way, 0x600 is GL_STENCIL_BUFFER_BIT (0x400) plus GL_ACCUM_BUFFER_BIT (0x200),
  // so only the accum and stencil flags may read TRUE afterwards.
  node->whichGLbuffers = 0x600;
  expectFlags(node, {false, false, true, true});

  node->clearAccumBuffer = FALSE;
  // Switching one flag off removes just its bit: 0x600 without 0x200 leaves 0x400.
  EXPECT_EQ(node->whichGLbuffers.getValue(), 0x400);

  // Bits glClear does not know leave the flags as the buffer bits say.
  node->whichGLbuffers = 0x4701 | 0x8000;
  // 0x4701 holds all four buffer bits (0x4000, 0x400, 0x200, 0x100) plus 0x1, so every flag reads
  // TRUE whatever the extra bits are.
  expectFlags(node, {true, true, true, true});
  node->unref();
}

TEST(ClearGLBuffers, FileValuesSync)
{
  lvtest::initLibrary();
  // The first node reads only the mask (16384 is 0x4000, colour) and the second only a flag, so
  // each direction of the sync is checked after reading a file.
  const char text[] = "#Inventor V2.1 ascii\n"
                      "Separator { SoClearGLBuffers { whichGLbuffers 16384 }"
                      " SoClearGLBuffers { clearDepthBuffer TRUE } }\n";
  SoInput in;
  in.setBuffer(text, sizeof(text) - 1);
  SoSeparator *root = SoDB::readAll(&in);
  ASSERT_NE(root, nullptr);
  root->ref();
  expectFlags(static_cast<SoClearGLBuffers *>(root->getChild(0)), {true, false, false, false});
  // clearDepthBuffer TRUE alone gives the depth bit 0x100 and nothing else.
  EXPECT_EQ(static_cast<SoClearGLBuffers *>(root->getChild(1))->whichGLbuffers.getValue(), 0x100);
  root->unref();
}

class ClearGLBuffersGL : public lvtest::GLTest {};

// A red square is drawn, then the node clears: the colour and the depth at
// the square's centre show which buffers it cleared (the clear colour is
// the white background).
TEST_F(ClearGLBuffersGL, ClearsExactlyTheNamedBuffers)
{
  struct {
    int32_t mask;
    bool colorCleared, depthCleared;
  } cases[] = {
      {0, false, false},
      {GL_COLOR_BUFFER_BIT, true, false},
      {GL_DEPTH_BUFFER_BIT, false, true},
      {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, true, true},
      {GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT, false, false},
      {0x1 | 0x8000, false, false},  // not buffer bits: ignored
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mask);
    lvtest::Scene scene(lvtest::CameraKind::Orthographic);
    scene.add(new SoLightModel)->model = SoLightModel::BASE_COLOR;
    scene.add(new SoBaseColor)->rgb = SbColor(1, 0, 0);
    SoCube *cube = scene.add(new SoCube);
    cube->width = cube->height = cube->depth = 1.0f;
    // The clearing node comes after the cube, so the cube is already drawn when it acts.
    scene.add(new SoClearGLBuffers)->whichGLbuffers = c.mask;
    // Pending GL errors are drained first so the check after rendering sees only errors raised by
    // this frame.
    while (glGetError() != GL_NO_ERROR) {
    }
    gl->render(scene.root());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const SbColor centre = gl->pixel(kSize / 2, kSize / 2);
    EXPECT_EQ(centre == SbColor(1, 1, 1), c.colorCleared);
    EXPECT_EQ(centre == SbColor(1, 0, 0), !c.colorCleared);
    // A cleared depth buffer reads 1.0 at the centre, the default clear depth, while the cube's
    // front face leaves a smaller value there.
    EXPECT_EQ(gl->depth(kSize / 2, kSize / 2) == 1.0f, c.depthCleared);
  }
}
