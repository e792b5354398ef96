/*
 * Draws the image field straight into the frame buffer during GL render with glDrawPixels. The
 * field's component count is mapped to a GL pixel format, and empty images are skipped. The draw
 * is wrapped in saved enable bits, identity matrices and the previous unpack alignment, so later
 * nodes render with the GL state they had before. Caches are invalidated each time so the draw is
 * never replayed from a cache.
 */
#include <Lumivar/effects/SoImagePaster.h>

#include <Lumivar/effects/NullAction.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <GL/gl.h>

#include <cstdio>

namespace {

// GL pixel format of an image with `components` 8-bit samples; 0 if none.
GLenum pixelFormat(int components)
{
  // Three components give GL_RGB; 0 or 5 fall through to 0, which GLRender rejects.
  switch (components) {
  case 1:
    return GL_LUMINANCE;
  case 2:
    return GL_LUMINANCE_ALPHA;
  case 3:
    return GL_RGB;
  case 4:
    return GL_RGBA;
  default:
    return 0;
  }
}

} // namespace

SO_NODE_SOURCE(SoImagePaster);

void SoImagePaster::initClass(void)
{
  SO_NODE_INIT_CLASS(SoImagePaster, SoNode, "Node");
}

SoImagePaster::SoImagePaster(void)
{
  SO_NODE_CONSTRUCTOR(SoImagePaster);
  SO_NODE_ADD_FIELD(image, (SbVec2s(0, 0), 0, nullptr));
}

SoImagePaster::~SoImagePaster()
{
}

void SoImagePaster::doAction(SoAction *action)
{
  lmv::nullAction(action);
}

void SoImagePaster::callback(SoCallbackAction *action)
{
  lmv::nullAction(action);
}

void SoImagePaster::GLRender(SoGLRenderAction *action)
{
  // The image may come from this frame's pixels: draw it every time.
  SoCacheElement::invalidate(action->getState());
  SbVec2s size;
  int components = 0;
  const unsigned char *bytes = image.getValue(size, components);
  printf("paster (%d,%d,%d)...", size[0], size[1], components);
  const GLenum format = pixelFormat(components);
  // A 0 x 0 image or null pixels draw nothing without a message; only an unusable component count
  // prints one.
  if (size[0] <= 0 || size[1] <= 0 || bytes == nullptr)
    return;
  if (format == 0) {
    printf("SoImagePaster: images of %d components cannot be drawn\n", components);
    return;
  }

  // GL_ENABLE_BIT saves the lighting, depth-test and texture enables turned off below; glPopAttrib
  // restores them.
  glPushAttrib(GL_ENABLE_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  // With identity projection and modelview, clip-space (-1, -1) is the viewport's lower-left
  // corner.
  glRasterPos2f(-1.0f, -1.0f);

  // Rows are packed without padding (odd widths, 1 to 4 components).
  GLint unpackAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDrawPixels(size[0], size[1], format, GL_UNSIGNED_BYTE, bytes);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);

  // Each matrix is popped in the same mode it was pushed in, and the attributes are popped last.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}
