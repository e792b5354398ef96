#ifndef LUMIVAR_MESH_MESHMATH_H
#define LUMIVAR_MESH_MESHMATH_H

// Small vector helpers shared by the mesh sources (not part of the API).

#include <Inventor/SbLinear.h>

#include <cmath>

namespace lmesh {

// Unit vector of v, or (0,0,0) for a zero or non-finite vector. The length
// is taken in double precision: squaring components beyond about 1e19
// overflows a float, so large finite coordinates still give unit normals.
inline SbVec3f normalized(const SbVec3f &v)
{
  const double x = v[0], y = v[1], z = v[2];
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0) || !std::isfinite(length))
    return SbVec3f(0, 0, 0);
  return SbVec3f(float(x / length), float(y / length), float(z / length));
}

// Unit vector of (b - a) x (c - a), or (0,0,0) when that is zero or not
// finite. Differences and products are taken in double precision: edge
// vectors of large finite positions overflow a float when multiplied, and
// two positions near the float limit have a difference beyond it.
inline SbVec3f triangleNormal(const SbVec3f &a, const SbVec3f &b, const SbVec3f &c)
{
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(length > 0.0) || !std::isfinite(length))
    return SbVec3f(0, 0, 0);
  return SbVec3f(float(n[0] / length), float(n[1] / length), float(n[2] / length));
}

} // namespace lmesh

#endif
