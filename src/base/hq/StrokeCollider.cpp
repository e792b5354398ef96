#include <Lumivar/hq/StrokeCollider.h>

#include <Lumivar/hq/HqPools.h>

#include <algorithm>
#include <cmath>

using namespace strokegeom;

Pool &StrokeCollider::segPool = hqpool::colliderSegments;

namespace {

const std::vector<StrokeSegmentHQ *> kNoSegments;

// The three edges of a triangle as (origin, target, triangle across), in
// the order of its half-edges c0->c1, c1->c2, c2->c0. The triangle across
// is null at a border.
struct TriangleEdge {
  SbVec3f origin;
  SbVec3f target;
  const SbHeModelHQ::Triangle *across;
};

int triangleEdges(const SbHeModelHQ::Triangle *T, TriangleEdge out[3])
{
  int count = 0;
  const SbHeModelHQ::HalfEdge *e = T->edge;
  for (int k = 0; k < 3 && e; ++k, e = e->next) {
    if (!T->corners[k] || !e->vertex)
      break;
    out[count].origin = T->corners[k]->position;
    out[count].target = e->vertex->position;
    out[count].across = e->twin ? e->twin->triangle : nullptr;
    ++count;
  }
  return count;
}

} // namespace

StrokeCollider::StrokeCollider(float separation, float minSegmentLength)
    : separation_(separation), separationSq_(separation * separation),
      minLengthSq_(minSegmentLength * minSegmentLength)
{
}

StrokeCollider::~StrokeCollider()
{
  clear();
}

void StrokeCollider::clear()
{
  for (StrokeSegmentHQ *segment : segments_)
    segPool.release(segment);
  segments_.clear();
  for (int id : usedBuckets_)
    buckets_[size_t(id)].clear();
  usedBuckets_.clear();
}

const std::vector<StrokeSegmentHQ *> &StrokeCollider::bucket(const Triangle *triangle) const
{
  if (!triangle || triangle->id < 0 || size_t(triangle->id) >= buckets_.size())
    return kNoSegments;
  return buckets_[size_t(triangle->id)];
}

std::vector<StrokeSegmentHQ *> &StrokeCollider::bucketFor(const Triangle *triangle)
{
  const size_t id = size_t(triangle->id);
  if (id >= buckets_.size())
    buckets_.resize(id + 1);
  std::vector<StrokeSegmentHQ *> &b = buckets_[id];
  if (b.empty())
    usedBuckets_.push_back(triangle->id);
  return b;
}

StrokeSegmentHQ *StrokeCollider::newSegment(const SbVec3f &a, const SbVec3f &b, int line)
{
  StrokeSegmentHQ *segment = segPool.allocate<StrokeSegmentHQ>();
  segment->start = a;
  segment->end = b;
  segment->length = (a - b).length();
  segment->line = line;
  segments_.push_back(segment);
  return segment;
}

void StrokeCollider::addSegment(const Triangle *jointTriangle, const Triangle *segmentTriangle,
                                const SbVec3f &a, const SbVec3f &b, int line,
                                const SbVec3f *before)
{
  if (!isFinite(a) || !isFinite(b) || !segmentTriangle)
    return;
  if (!((b - a).sqrLength() >= minLengthSq_) || (b - a).sqrLength() <= 0.0f)
    return;
  registerSegment(segmentTriangle, newSegment(a, b, line));

  if (!before || !jointTriangle || !isFinite(*before))
    return;
  const SbVec3f u = normalized(b - a);
  const SbVec3f w = normalized(*before - a);
  if (std::fabs(u.dot(w)) > 0.999f)
    return; // nearly straight: the capsules overlap without a gap
  const SbVec3f c1 = u.cross(w);
  const SbVec3f c2 = u.cross(c1);
  const SbVec3f c3 = c1.cross(w);
  const SbVec3f k = (c3 - c2) * (0.5f * separation_ + 1e-6f);
  if (!(4.0f * k.sqrLength() >= minLengthSq_) || k.sqrLength() <= 0.0f)
    return;
  registerSegment(jointTriangle, newSegment(a - k, a + k, line));
}

bool StrokeCollider::enter(const Triangle *triangle)
{
  const size_t id = size_t(triangle->id);
  if (id >= marks_.size())
    marks_.resize(std::max(id + 1, marks_.size() * 2), 0u);
  if (marks_[id] == floodMark_)
    return false;
  marks_[id] = floodMark_;
  return true;
}

void StrokeCollider::beginFlood(const Triangle *T)
{
  if (++floodMark_ == 0) { // wrapped: forget every old mark
    std::fill(marks_.begin(), marks_.end(), 0u);
    for (StrokeSegmentHQ *segment : segments_)
      segment->mark = 0;
    floodMark_ = 1;
  }
  stack_.clear();
  enter(T);
  stack_.push_back(T);
}

void StrokeCollider::registerSegment(const Triangle *triangle, StrokeSegmentHQ *segment)
{
  if (!triangle || !segment)
    return;
  beginFlood(triangle);
  TriangleEdge edges[3];
  while (!stack_.empty()) {
    const Triangle *c = stack_.back();
    stack_.pop_back();
    bucketFor(c).push_back(segment);
    const int count = triangleEdges(c, edges);
    for (int k = 0; k < count; ++k) {
      const TriangleEdge &e = edges[k];
      if (!e.across || e.across->id < 0)
        continue;
      bool taken = segmentNear(e.target, *segment) || segmentNear(e.origin, *segment);
      if (!taken) {
        const float edgeLength = (e.origin - e.target).length();
        float distance;
        SbVec3f normal;
        taken = edgeLength > 0.0f &&
                rayHit(e.target, (e.origin - e.target) / edgeLength, *segment, distance, normal) &&
                distance < edgeLength;
      }
      if (taken && enter(e.across))
        stack_.push_back(e.across);
    }
  }
}

void StrokeCollider::moveInto(StrokeCollider &other)
{
  for (int id : usedBuckets_) {
    std::vector<StrokeSegmentHQ *> &from = buckets_[size_t(id)];
    if (size_t(id) >= other.buckets_.size())
      other.buckets_.resize(size_t(id) + 1);
    std::vector<StrokeSegmentHQ *> &to = other.buckets_[size_t(id)];
    if (to.empty() && !from.empty())
      other.usedBuckets_.push_back(id);
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
  }
  usedBuckets_.clear();
  for (StrokeSegmentHQ *segment : segments_)
    segment->mark = 0; // marks of this collider's queries mean nothing there
  other.segments_.insert(other.segments_.end(), segments_.begin(), segments_.end());
  segments_.clear();
}

bool StrokeCollider::anySegmentNear(const Triangle *triangle, const SbVec3f &point) const
{
  for (const StrokeSegmentHQ *segment : bucket(triangle)) {
    if (segmentNear(point, *segment))
      return true;
  }
  return false;
}

template <class Visit>
void StrokeCollider::floodSphere(const Triangle *T, const SbVec3f &P, const float &radius,
                                 Visit visit)
{
  if (!T)
    return;
  beginFlood(T);
  TriangleEdge edges[3];
  while (!stack_.empty()) {
    const Triangle *c = stack_.back();
    stack_.pop_back();
    const std::vector<StrokeSegmentHQ *> &segments = bucket(c);
    for (size_t i = segments.size(); i-- > 0;) {
      StrokeSegmentHQ &segment = *segments[i];
      if (segment.mark == floodMark_)
        continue;
      segment.mark = floodMark_;
      visit(segment);
    }
    const int count = triangleEdges(c, edges);
    for (int k = 0; k < count; ++k) {
      const TriangleEdge &e = edges[k];
      if (!e.across || e.across->id < 0)
        continue;
      const float radiusSq = radius * radius;
      bool entered = pointInSphere(e.target, P, radiusSq) || pointInSphere(e.origin, P, radiusSq);
      if (!entered) {
        const float edgeLength = (e.origin - e.target).length();
        float t;
        entered = edgeLength > 0.0f &&
                  lineSphere(e.target, (e.origin - e.target) / edgeLength, P, radiusSq, t) &&
                  t < edgeLength;
      }
      if (entered && enter(e.across))
        stack_.push_back(e.across);
    }
  }
}

float StrokeCollider::nearestDistanceSphere(const Triangle *T, const SbVec3f &P, float radius,
                                            int line)
{
  float best = radius;
  floodSphere(T, P, best, [&](const StrokeSegmentHQ &segment) {
    if (segment.line >= line)
      return;
    const float d = pointSegmentDistance(P, segment);
    if (d < best)
      best = d;
  });
  return best;
}

namespace {

// Where the segment crosses the plane through P perpendicular to the unit
// vector D: the offset from P to the crossing and its distance. A segment
// lying in the plane gives its start and its point-to-segment distance.
bool planeCrossing(const StrokeSegmentHQ &segment, const SbVec3f &P, const SbVec3f &D,
                   SbVec3f &offset, float &distance)
{
  if (!(segment.length > 0.0f))
    return false;
  const SbVec3f u = (segment.end - segment.start) / segment.length;
  const float c = u.dot(D);
  const float height = D.dot(segment.start - P);
  if (std::fabs(c) > 1e-6f) {
    const float g = -height / c;
    if (!(g >= -0.001f && g <= segment.length + 0.001f))
      return false;
    offset = segment.start + u * g - P;
    distance = offset.length();
    return true;
  }
  if (std::fabs(height) > 0.001f)
    return false;
  offset = segment.start - P;
  distance = pointSegmentDistance(P, segment);
  return true;
}

} // namespace

float StrokeCollider::nearestDistancePlane(const Triangle *T, const SbVec3f &P, const SbVec3f &D,
                                           float radius, int line)
{
  float best = radius;
  floodSphere(T, P, radius, [&](const StrokeSegmentHQ &segment) {
    if (segment.line >= line)
      return;
    SbVec3f offset;
    float d;
    if (planeCrossing(segment, P, D, offset, d) && d < best)
      best = d;
  });
  return best;
}

float StrokeCollider::nearestDistancePlaneAvg(const Triangle *T, const SbVec3f &P,
                                              const SbVec3f &D, float radius, int line)
{
  if (!T)
    return radius;
  const SbVec3f side = D.cross(T->normal);
  float left = radius, right = radius;
  floodSphere(T, P, radius, [&](const StrokeSegmentHQ &segment) {
    if (segment.line == line)
      return;
    SbVec3f offset;
    float d;
    if (!planeCrossing(segment, P, D, offset, d))
      return;
    float &best = side.dot(offset) >= 0.0f ? right : left;
    if (d < best)
      best = d;
  });
  return (left + right) * 0.5f;
}
