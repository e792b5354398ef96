#ifndef LUMIVAR_STROKE_POINTTRANSFORM_H
#define LUMIVAR_STROKE_POINTTRANSFORM_H

#include <Inventor/SbVec3f.h>

namespace lmv {

// p x M in Inventor's row-vector convention with the homogeneous division.
// A point on the eye plane (w exactly 0) is left undivided instead of
// becoming infinite; points behind the camera go through the plain formula.
// M is an SbMatrix or, where many points go through one matrix, its plain
// SbMat array (SbMatrix's element access is a library call).
template <class Matrix>
inline SbVec3f transformPoint(const Matrix &m, const SbVec3f &p)
{
  float v[4];
  for (int j = 0; j < 4; ++j)
    v[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
  if (v[3] == 0.0f)
    return SbVec3f(v[0], v[1], v[2]);
  return SbVec3f(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
}

} // namespace lmv

#endif // LUMIVAR_STROKE_POINTTRANSFORM_H
