#include <Lumivar/effects/BitmapText.h>

#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace lmv {

namespace {

enum class GlutState { Unknown, Ready, Unavailable };

GlutState glutState = GlutState::Unknown;

// glutInit ends the process when it cannot open the display, and the font
// calls end it when GLUT is not initialised: check the display first.
bool startGlut(void)
{
  if (glutGet(GLUT_INIT_STATE))
    return true;
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  XCloseDisplay(display);
  static char name[] = "lumivar";
  static char *argv[] = {name, nullptr};
  int argc = 1;
  glutInit(&argc, argv);
  return glutGet(GLUT_INIT_STATE) != 0;
}

} // namespace

bool bitmapTextAvailable(void)
{
  if (glutState == GlutState::Unknown) {
    glutState = startGlut() ? GlutState::Ready : GlutState::Unavailable;
    if (glutState == GlutState::Unavailable)
      std::printf("Warning: no display for GLUT, text annotations are drawn without text\n");
  }
  return glutState == GlutState::Ready;
}

int bitmapTextWidth(const char *text)
{
  if (!bitmapTextAvailable())
    return 0;
  int width = 0;
  for (const char *c = text; *c; ++c)
    width += glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, static_cast<unsigned char>(*c));
  return width;
}

void bitmapTextDraw(const char *text)
{
  if (!bitmapTextAvailable())
    return;
  for (const char *c = text; *c; ++c)
    glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, static_cast<unsigned char>(*c));
}

} // namespace lmv
