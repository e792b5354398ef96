#ifndef LUMIVAR_LINES_PIXELDIRECTION_H
#define LUMIVAR_LINES_PIXELDIRECTION_H

#include <Inventor/SbLinear.h>

// The vector scaled to length 1; the zero vector (not NaN) for a vector of
// length 0, as from two points that project to the same pixel.
inline SbVec2f unitOrZero(const SbVec2f &v)
{
  const float length = v.length();
  return length > 0.0f ? v / length : SbVec2f(0.0f, 0.0f);
}

#endif // LUMIVAR_LINES_PIXELDIRECTION_H
