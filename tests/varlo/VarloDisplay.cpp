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
