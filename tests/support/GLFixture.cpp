/*
 * Provides one-time library initialisation and an off-screen GLX pbuffer context that tests render
 * into and read colour and depth back from. GLContext uses the shared display connection and takes
 * the first matching framebuffer config. It creates a pbuffer and a context on that config, and
 * takes a unique Coin cache context id. Every render and every read makes the context current
 * first, so several contexts can exist side by side. GLTest builds one context per test, retries a
 * few times, and skips the test when no context becomes valid.
 */
#include "support/GLFixture.h"

#include <Lumivar/Lumivar.h>

#include <Inventor/SoDB.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/nodes/SoNode.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace lvtest {

void initLibrary()
{
  // This flag guards against running SoDB::init and Lumivar::init twice when several fixtures call
  // this. It is set only after both calls return.
  static bool done = false;
  if (done)
    return;
  SoDB::init();
  Lumivar::init();
  done = true;
}

struct GLContext::Impl {
  Display *display = nullptr;
  GLXPbuffer pbuffer = 0;
  GLXContext context = nullptr;
  uint32_t cacheContext = 0;
};

// One display connection per process, never closed: closing it unloads the
// GL driver, whose leftovers the leak checker could then not attribute.
// With a display named, a busy server that refuses the connection for a
// moment is asked again.
static Display *sharedDisplay()
{
  static Display *display = nullptr;
  // The loop is skipped once a connection exists, so later calls return it at once. After ten
  // failures, about two seconds of waiting, the function returns null and the next caller starts
  // over.
  for (int attempt = 0; !display && attempt < 10; ++attempt) {
    display = XOpenDisplay(nullptr);
    if (display || !std::getenv("DISPLAY"))
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return display;
}

GLContext::GLContext(int width, int height)
    : impl_(new Impl), width_(width), height_(height)
{
  impl_->display = sharedDisplay();
  // Without a display every handle stays null or zero, so valid() is false and the destructor does
  // nothing.
  if (!impl_->display)
    return;
  // This requests single-buffered RGBA with 8 bits per channel and a 24-bit depth buffer, drawable
  // as a pbuffer. With a single buffer there is no swap between drawing and reading back.
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT,
                            GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_DEPTH_SIZE, 24,
                            GLX_DOUBLEBUFFER, False, None};
  int count = 0;
  GLXFBConfig *configs = glXChooseFBConfig(impl_->display, DefaultScreen(impl_->display),
                                           attributes, &count);
  // If no config matches, the pbuffer and context stay unset and valid() reports false. A returned
  // but empty list is still freed.
  if (!configs || count == 0) {
    if (configs)
      XFree(configs);
    return;
  }
  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height,
                                   GLX_PRESERVED_CONTENTS, True, None};
  impl_->pbuffer = glXCreatePbuffer(impl_->display, configs[0], pbufferAttributes);
  // Either creation may fail and leave its handle null, and valid() checks both.
  impl_->context = glXCreateNewContext(impl_->display, configs[0], GLX_RGBA_TYPE, nullptr, True);
  XFree(configs);
  // Each context gets its own cache id, so Coin keeps the GL caches built here apart from those of
  // other contexts.
  impl_->cacheContext = SoGLCacheContextElement::getUniqueCacheContext();
  makeCurrent();
}

GLContext::~GLContext()
{
  if (!impl_->display)
    return;
  // The context is released before it and its pbuffer are destroyed. The display connection stays
  // open.
  glXMakeContextCurrent(impl_->display, None, None, nullptr);
  if (impl_->context)
    glXDestroyContext(impl_->display, impl_->context);
  if (impl_->pbuffer)
    glXDestroyPbuffer(impl_->display, impl_->pbuffer);
}

bool GLContext::valid() const
{
  return impl_->display && impl_->pbuffer && impl_->context;
}

void GLContext::makeCurrent()
{
  if (valid())
    glXMakeContextCurrent(impl_->display, impl_->pbuffer, impl_->pbuffer, impl_->context);
}

void GLContext::render(SoNode *root, const SbColor &background)
{
  render(root, SbViewportRegion(width_, height_), background);
}

void GLContext::render(SoNode *root, const SbViewportRegion &region, const SbColor &background)
{
  makeCurrent();
  glViewport(0, 0, width_, height_);
  glClearColor(background[0], background[1], background[2], 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  SoGLRenderAction action(region);
  action.setCacheContext(impl_->cacheContext);
  action.apply(root);
  // glFinish blocks until drawing completes, so reads made right afterwards see the finished
  // frame.
  glFinish();
}

std::vector<uint8_t> GLContext::readColor()
{
  makeCurrent();
  // A pack alignment of 1 keeps rows tightly packed, so row r starts at byte r * width * 3. For
  // width 128 that is 384 bytes per row.
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 3, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

SbColor GLContext::pixel(int x, int y)
{
  makeCurrent();
  uint8_t rgb[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  // Bytes are scaled to [0, 1]: 255 gives 1.0 and 128 gives about 0.502.
  return SbColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
}

std::vector<float> GLContext::readDepth()
{
  makeCurrent();
  // The vector is prefilled with 1.0, the value the depth buffer is cleared to in render.
  std::vector<float> depths(static_cast<size_t>(width_) * height_, 1.0f);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
  return depths;
}

float GLContext::depth(int x, int y)
{
  makeCurrent();
  float value = 1.0f;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
  return value;
}

void GLTest::SetUp()
{
  initLibrary();
  // A loaded server may fail to make a context for a moment: try again
  // before giving up on GL.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Each attempt replaces the previous context. A missing display ends the loop at once, since
    // only context creation is retried here.
    gl.reset(new GLContext(kSize, kSize));
    if (gl->valid() || !sharedDisplay())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  if (!gl->valid())
    GTEST_SKIP() << "no GL display available";
}

void GLTest::TearDown()
{
  // The context is destroyed here, before the next test builds its own.
  gl.reset();
}

} // namespace lvtest
