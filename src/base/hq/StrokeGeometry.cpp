#include <Lumivar/hq/StrokeGeometry.h>

#include <algorithm>
#include <cmath>

namespace strokegeom {

SbVec3f normalized(const SbVec3f &v)
{
  const float length = v.length();
  if (length > 0.0f)
    return v / length;
  return length == 0.0f ? SbVec3f(0, 0, 0) : v;
}

SbVec3f tangentDirection(const SbVec3f &v, const SbVec3f &n)
{
  const SbVec3f w = projectToPlane(v, n);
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

bool rayHit(const SbVec3f &P, const SbVec3f &D, const StrokeSegmentHQ &segment, float sep,
            float &distance, SbVec3f &normal)
{
  if (!(segment.length > 0.0f))
    return false;
  const float sepSq = sep * sep;
  const SbVec3f u = (segment.end - segment.start) / segment.length;
  const float ud = u.dot(D);

  // The flat end cap that faces the ray.
  if (std::fabs(ud) > 1e-6f) {
    const bool atStart = ud > 0.0f;
    const SbVec3f &f = atStart ? segment.start : segment.end;
    const float t = u.dot(f - P) / ud;
    if (t >= -1e-6f && (P + D * t - f).sqrLength() <= sepSq + 1e-6f) {
      distance = t;
      normal = atStart ? -u : u;
      return true;
    }
  }

  // The side: entry into the infinite cylinder, then the segment's extent.
  const SbVec3f c = D.cross(u);
  const float cLength = c.length();
  if (cLength < 1e-6f)
    return false;
  const SbVec3f cUnit = c / cLength;
  const SbVec3f h = P - segment.start;
  const float delta = std::fabs(cUnit.dot(h));
  if (delta > sep)
    return false;
  const float w = std::sqrt(sepSq - delta * delta) / D.dot(cUnit.cross(u));
  const float t = -(h.cross(u)).dot(cUnit) / cLength - std::fabs(w);
  if (!(t >= 0.0f))
    return false;
  const SbVec3f X = P + D * t;
  const float sigma = u.dot(X - segment.start);
  if (sigma < 0.0f || sigma > segment.length)
    return false;
  distance = t;
  normal = (X - (segment.start + u * sigma)) / sep;
  return true;
}

bool lineSphere(const SbVec3f &a, const SbVec3f &u, const SbVec3f &centre, float radiusSq,
                float &t)
{
  const SbVec3f w = centre - a;
  const float lSq = w.sqrLength();
  const float q = w.dot(u);
  const bool inside = lSq <= radiusSq;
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
    return (p - segment.start).length();
  const float s = std::clamp(axis.dot(p - segment.start) / lengthSq, 0.0f, 1.0f);
  return (segment.start + axis * s - p).length();
}

SbVec3f slerpDirection(const SbVec3f &a, const SbVec3f &b, float t)
{
  const float W = std::acos(std::clamp(a.dot(b), -1.0f, 1.0f));
  const float sinW = std::sin(W);
  if (!(W >= 1e-6f) || !(sinW >= 1e-6f))
    return a;
  return (a * std::sin((1.0f - t) * W) + b * std::sin(t * W)) / sinW;
}

} // namespace strokegeom
