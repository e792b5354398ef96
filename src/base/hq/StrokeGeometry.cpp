/*
 * Out-of-line bodies of the geometry helpers: tangent projection, finiteness, the capsule side
 * test, ray-sphere entry, point-segment distance and direction slerp, all free functions on
 * SbVec3f sharing no state.
 */
#include <Lumivar/hq/StrokeGeometry.h>

#include <algorithm>
#include <cmath>

namespace strokegeom {

SbVec3f tangentDirection(const SbVec3f &v, const SbVec3f &n)
{
  const SbVec3f w = projectToPlane(v, n);
  // Compares squared lengths: for a unit v the in-plane part must be longer than 0.001, and the
  // negated form also turns a NaN into the zero vector.
  if (!(w.sqrLength() > 1e-6f * v.sqrLength()))
    return SbVec3f(0, 0, 0);
  return normalized(w);
}

bool isFinite(const SbVec3f &v)
{
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool segmentNear(const SbVec3f &point, const StrokeSegmentHQ &segment, float sepSq)
{
  if (!(segment.length > 0.0f))
    return false;
  const SbVec3f u = (segment.end - segment.start) / segment.length;
  const float q = u.dot(point - segment.start);
  if (q < -0.001f || q > segment.length + 0.001f)
    return false;
  return (segment.start + u * q - point).sqrLength() < sepSq + 1e-6f;
}

bool lineSphere(const SbVec3f &a, const SbVec3f &u, const SbVec3f &centre, float radiusSq,
                float &t)
{
  const SbVec3f w = centre - a;
  const float lSq = w.sqrLength();
  const float q = w.dot(u);
  const bool inside = lSq <= radiusSq;
  // A ray starting inside always meets the sphere, at its exit q + root; from outside, a centre
  // behind the start is missed. Example: centre 5 ahead on the ray, radius 3: cSq = 0, root = 3,
  // entry t = 2.
  if (q < 0.0f && !inside)
    return false;
  const float cSq = lSq - q * q;
  if (cSq > radiusSq)
    return false;
  const float root = std::sqrt(radiusSq - cSq);
  t = inside ? q + root : q - root;
  return true;
}

float pointSegmentDistance(const SbVec3f &p, const StrokeSegmentHQ &segment)
{
  const SbVec3f axis = segment.end - segment.start;
  const float lengthSq = axis.sqrLength();
  if (!(lengthSq > 0.0f))
    return lengthOf(p - segment.start);
  const float s = std::clamp(axis.dot(p - segment.start) / lengthSq, 0.0f, 1.0f);
  return lengthOf(segment.start + axis * s - p);
}

SbVec3f slerpDirection(const SbVec3f &a, const SbVec3f &b, float t)
{
  const float W = std::acos(std::clamp(a.dot(b), -1.0f, 1.0f));
  const float sinW = std::sin(W);
  // Near-equal (W near 0) or opposite (sin W near 0) vectors would divide by almost nothing, so a
  // comes back unchanged.
  if (!(W >= 1e-6f) || !(sinW >= 1e-6f))
    return a;
  return (a * std::sin((1.0f - t) * W) + b * std::sin(t * W)) / sinW;
}

} // namespace strokegeom
