#ifndef LUMIVAR_MESH_MESHMATH_H
#define LUMIVAR_MESH_MESHMATH_H

// Small vector helpers shared by the mesh sources (not part of the API).

#include <Inventor/SbLinear.h>

#include <cmath>

namespace lmesh {

namespace detail {

// Unit vector of (x, y, z) in double precision; (0,0,0) when zero or not
// finite.
inline SbVec3f unit(double x, double y, double z)
{
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0) || !std::isfinite(length))
    return SbVec3f(0, 0, 0);
  return SbVec3f(float(x / length), float(y / length), float(z / length));
}

inline bool isFinite(const SbVec3f &v)
{
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// SbVec3f::cross and SbVec3f::length with the same float operations in
// the same order (so the results are bit-identical), but inline: the
// library's own are calls into the shared library in the mesh's hottest
// loops.
inline SbVec3f cross(const SbVec3f &a, const SbVec3f &b)
{
  return SbVec3f(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

inline float length(const SbVec3f &v)
{
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace detail

// Unit vector of v, or (0,0,0) for a zero or non-finite vector. Where the
// squared length leaves the float range (components beyond about 1e19, or
// tiny ones) the length is taken in double precision, so large finite
// coordinates still give unit normals.
inline SbVec3f normalized(const SbVec3f &v)
{
  const float length = detail::length(v);
  if (length > 0.0f && std::isfinite(length))
    return v / length;
  return detail::unit(v[0], v[1], v[2]);
}

// Unit vector of (b - a) x (c - a), or (0,0,0) when that is zero or not
// finite. When the float product overflows (edge vectors of large finite
// positions, or two positions near the float limit whose difference is
// beyond it), differences and products are taken in double precision.
inline SbVec3f triangleNormal(const SbVec3f &a, const SbVec3f &b, const SbVec3f &c)
{
  const SbVec3f n = detail::cross(b - a, c - a);
  if (detail::isFinite(n))
    return normalized(n);
  if (!detail::isFinite(a) || !detail::isFinite(b) || !detail::isFinite(c))
    return SbVec3f(0, 0, 0);
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  return detail::unit(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                      u[0] * v[1] - u[1] * v[0]);
}

} // namespace lmesh

#endif
