#ifndef LUMIVAR_HQ_STROKEGEOMETRY_H
#define LUMIVAR_HQ_STROKEGEOMETRY_H

// The geometric tests behind the stroke collider and the streamline tracer:
// separation capsules around line segments, rays into them, spheres, and
// the direction helpers of the tracer. Plain functions on world-space
// vectors, no model and no scene graph.

#include <Inventor/SbLinear.h>

#include <cmath>

// One traced line segment. `line` is the number of the line it belongs to
// (the order in which lines were kept, from 0).
struct StrokeSegmentHQ {
  SbVec3f start;
  SbVec3f end;
  float length = 0.0f;
  int line = 0;
  // The collider's query that last looked at the segment (a segment sits
  // in many buckets; each query measures it once).
  unsigned mark = 0;
};

namespace strokegeom {

// a x b and |v| with the same float operations as SbVec3f's cross and
// length, but inline: the hot tests call them at every step.
inline SbVec3f crossOf(const SbVec3f &a, const SbVec3f &b)
{
  return SbVec3f(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}
inline float lengthOf(const SbVec3f &v)
{
  return std::sqrt(v.sqrLength());
}

// Unit vector along v, or (0, 0, 0) when v has no length (never NaN from a
// zero vector; a non-finite v stays non-finite).
inline SbVec3f normalized(const SbVec3f &v)
{
  const float length = lengthOf(v);
  if (length > 0.0f)
    return v / length;
  return length == 0.0f ? SbVec3f(0, 0, 0) : v;
}

// v minus its component along the unit normal n.
inline SbVec3f projectToPlane(const SbVec3f &v, const SbVec3f &n)
{
  return v - n * v.dot(n);
}

// The unit direction of v within the plane of the unit normal n; (0, 0, 0)
// when v stands (nearly) perpendicular to the plane, where the in-plane
// part is rounding noise rather than a direction.
SbVec3f tangentDirection(const SbVec3f &v, const SbVec3f &n);

bool isFinite(const SbVec3f &v);

// Is `point` inside the cylinder of squared radius sepSq around the
// segment, reaching 0.001 beyond its ends (no caps)? A segment of zero
// length is near nothing.
bool segmentNear(const SbVec3f &point, const StrokeSegmentHQ &segment, float sepSq);

// Where does the ray P + t D (D unit) enter the separation capsule of
// radius sep around the segment: first its flat end cap facing the ray,
// then its side. A ray starting inside the capsule, or whose entry lies
// behind P, hits nothing. On a hit: distance t and the outward normal there.
inline bool rayHit(const SbVec3f &P, const SbVec3f &D, const StrokeSegmentHQ &segment,
                   float sep, float &distance, SbVec3f &normal)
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
  const SbVec3f c = crossOf(D, u);
  const float cLength = lengthOf(c);
  if (cLength < 1e-6f)
    return false;
  const SbVec3f cUnit = c / cLength;
  const SbVec3f h = P - segment.start;
  const float delta = std::fabs(cUnit.dot(h));
  if (delta > sep)
    return false;
  const float w = std::sqrt(sepSq - delta * delta) / D.dot(crossOf(cUnit, u));
  const float t = -(crossOf(h, u)).dot(cUnit) / cLength - std::fabs(w);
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

// |a - centre|^2 < radiusSq.
inline bool pointInSphere(const SbVec3f &a, const SbVec3f &centre, float radiusSq)
{
  return (a - centre).sqrLength() < radiusSq;
}

// Where does the ray a + t u (u unit) meet the sphere: its entry, or its
// exit when a lies inside. FALSE when it misses or the sphere lies behind.
bool lineSphere(const SbVec3f &a, const SbVec3f &u, const SbVec3f &centre, float radiusSq,
                float &t);

// Distance from p to the segment (to the nearer end where the foot of the
// perpendicular falls outside it).
float pointSegmentDistance(const SbVec3f &p, const StrokeSegmentHQ &segment);

// v when it points along reference (v . reference >= 0), else -v: field
// directions are defined up to sign.
inline SbVec3f alignTo(const SbVec3f &reference, const SbVec3f &v)
{
  return v.dot(reference) >= 0.0f ? v : -v;
}

// Spherical interpolation of unit vectors from a (t = 0) to b (t = 1); a
// when they are (nearly) equal. Opposite vectors have no defined path and
// give a as well.
SbVec3f slerpDirection(const SbVec3f &a, const SbVec3f &b, float t);

} // namespace strokegeom

#endif // LUMIVAR_HQ_STROKEGEOMETRY_H
