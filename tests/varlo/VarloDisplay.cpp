// Apart from the other support code: Xlib's macros clash with GoogleTest.

#include "VarloTestSupport.h"

#include <X11/Xlib.h>

bool varlotest::haveDisplay()
{
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  XCloseDisplay(display);
  return true;
}

bool varlotest::sizeOnDisplay(unsigned long window, int &width, int &height)
{
  // One connection for the whole process: the window tests ask often.
  static Display *display = XOpenDisplay(nullptr);
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!display || !XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth))
    return false;
  width = int(w);
  height = int(h);
  return true;
}
