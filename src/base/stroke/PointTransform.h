#ifndef LUMIVAR_STROKE_POINTTRANSFORM_H
#define LUMIVAR_STROKE_POINTTRANSFORM_H

#include <Inventor/SbVec3f.h>

#include <cmath>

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

// The fraction of the way from a to b in object space of the point that
// lies the fraction t of the way along their projected segment; wa and wb
// are the clip-space w of a and b. Under perspective the window position is
// the clip position over w, so equal steps on screen are not equal steps in
// space. Ends on or behind the eye plane (or not finite) keep t.
inline double objectFraction(double wa, double wb, double t)
{
  if (!(wa > 0.0 && wb > 0.0) || !std::isfinite(wa) || !std::isfinite(wb))
    return t;
  return t * wa / ((1.0 - t) * wb + t * wa);
}

} // namespace lmv

#endif // LUMIVAR_STROKE_POINTTRANSFORM_H
