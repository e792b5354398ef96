#ifndef LUMIVAR_EFFECTS_BITMAPTEXT_H
#define LUMIVAR_EFFECTS_BITMAPTEXT_H

namespace lmv {

// GLUT's Helvetica 12 bitmap font. GLUT is initialised on first use, once
// per process (unless the application did so). Without a display GLUT
// cannot start: one warning is printed and the font is unavailable, so
// widths are 0 and nothing is drawn; the process goes on.

// TRUE when the font can be used (initialising GLUT if needed).
bool bitmapTextAvailable(void);
// Width of `text` in pixels; 0 when the font is unavailable.
int bitmapTextWidth(const char *text);
// Draws `text` at the current GL raster position (advancing it) in the
// current GL context; nothing when the font is unavailable.
void bitmapTextDraw(const char *text);

} // namespace lmv

#endif // LUMIVAR_EFFECTS_BITMAPTEXT_H
