#ifndef LUMIVAR_LINES_STROKETEXTURESIZE_H
#define LUMIVAR_LINES_STROKETEXTURESIZE_H

#include <Inventor/SbLinear.h>

class SoState;

// Width and height in texels of the texture image current on unit 0, or
// (0, 0) without one. Works in every action, including GL render, where
// the plain texture image element reports 0 x 0 while a texture is active.
SbVec2s currentTextureSize(SoState *state);

#endif // LUMIVAR_LINES_STROKETEXTURESIZE_H
