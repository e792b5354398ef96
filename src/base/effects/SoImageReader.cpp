/*
 * Copies the current viewport's pixels into the image field during GL render with glReadPixels.
 * The pixels are read into one scratch buffer shared by every reader, and the field is written
 * only when the size or the content differs. The width is rounded down to a multiple of 4. Caches
 * are invalidated so the read runs each frame.
 */
#include <Lumivar/effects/SoImageReader.h>

#include <Lumivar/effects/NullAction.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Scratch pixels shared by every reader; grows, never shrinks.
std::vector<unsigned char> &scratchBuffer()
{
  // A function-local static: created on first call and shared by every node for the rest of the
  // program.
  static std::vector<unsigned char> buffer;
  return buffer;
}

} // namespace

SO_NODE_SOURCE(SoImageReader);

void SoImageReader::initClass(void)
{
  SO_NODE_INIT_CLASS(SoImageReader, SoNode, "Node");
}

SoImageReader::SoImageReader(void)
{
  SO_NODE_CONSTRUCTOR(SoImageReader);
  SO_NODE_ADD_FIELD(image, (SbVec2s(0, 0), 0, nullptr));
}

SoImageReader::~SoImageReader()
{
}

void SoImageReader::doAction(SoAction *action)
{
  lmv::nullAction(action);
}

void SoImageReader::callback(SoCallbackAction *action)
{
  lmv::nullAction(action);
}

void SoImageReader::GLRender(SoGLRenderAction *action)
{
  // Reads what was drawn in this frame: never part of a cache.
  SoCacheElement::invalidate(action->getState());
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int x = viewport[0];
  const int y = viewport[1];
  // Clearing the two low bits rounds the width down: 1023 becomes 1020, and 3 becomes 0, which
  // skips the read.
  const int w = viewport[2] & ~3;
  const int h = viewport[3];
  if (w <= 0 || h <= 0)
    return;
  printf("reading buffer (%d,%d,%d,%d)...", x, y, w, h);

  // 1020 x 768 needs 1020 * 768 * 3 = 2350080 bytes; the size_t product cannot overflow int
  // arithmetic.
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
  std::vector<unsigned char> &scratch = scratchBuffer();
  // The buffer only grows; after a smaller viewport the larger buffer is reused, and `bytes`
  // limits what is read and compared.
  if (scratch.size() < bytes) {
    try {
      scratch.resize(bytes);
    } catch (const std::bad_alloc &) {
      printf("WARNING! ReadImage buffer failed to alloc properly!\n");
      // A failed allocation leaves image as it was.
      return;
    }
  }
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  // Alignment 1 packs the rows tightly, each exactly w * 3 bytes, to match the buffer size
  // computed above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, scratch.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

  // Unchanged pixels are not written back: each write notifies, and a
  // viewer would redraw for ever.
  SbVec2s size;
  int components = 0;
  const unsigned char *old = image.getValue(size, components);
  if (!(size[0] == w && size[1] == h && components == 3 && old &&
        memcmp(old, scratch.data(), bytes) == 0))
    image.setValue(SbVec2s(static_cast<short>(w), static_cast<short>(h)), 3, scratch.data());

  // glGetError reports one pending error flag, which may come from any earlier GL call, not only
  // this read.
  if (glGetError() != GL_NO_ERROR)
    printf("glError!\n");
  else
    printf("ok!\n");
}
