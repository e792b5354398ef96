#ifndef LUMIVAR_HQ_STROKECOLLIDER_H
#define LUMIVAR_HQ_STROKECOLLIDER_H

// The spatial index that keeps streamlines apart. It owns the traced line
// segments and files each one, for every triangle of the half-edge model
// that its separation capsule reaches through nearby edges, in that
// triangle's bucket; every query then looks at one triangle's bucket (or
// floods over the few triangles within a radius). All lengths are world
// units; one collider serves one model at a time.

#include <cstddef> // before the model header, which uses size_t

#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/StrokeGeometry.h>

#include <vector>

class Pool;

class StrokeCollider {
public:
  typedef SbHeModelHQ::Triangle Triangle;
  typedef SbHeModelHQ::HalfEdge HalfEdge;

  // Counts the live StrokeSegmentHQ records.
  static Pool &segPool;

  // separation: radius s of the capsules. Segments shorter than
  // minSegmentLength are not stored (the streamliner passes a length
  // relative to its step).
  explicit StrokeCollider(float separation, float minSegmentLength = 1e-3f);
  ~StrokeCollider();
  StrokeCollider(const StrokeCollider &) = delete;
  StrokeCollider &operator=(const StrokeCollider &) = delete;

  // Deletes every segment and empties the buckets.
  void clear();

  float separation() const { return separation_; }
  size_t segmentCount() const { return segments_.size(); }
  const std::vector<StrokeSegmentHQ *> &segments() const { return segments_; }
  // The segments filed for a triangle (empty for null or an unseen one).
  const std::vector<StrokeSegmentHQ *> &bucket(const Triangle *triangle) const;

  // Stores the segment a-b of line `line`, filed from segmentTriangle (the
  // triangle it lies on). With `before` (the line's point preceding a) a
  // short joint segment across the bend at a, filed from jointTriangle,
  // closes the gap the two capsules leave on the outer side of the bend.
  // Non-finite points and segments below the minimum length add nothing.
  void addSegment(const Triangle *jointTriangle, const Triangle *segmentTriangle,
                  const SbVec3f &a, const SbVec3f &b, int line, const SbVec3f *before);
  // Files the segment (owned by this collider) in the bucket of triangle
  // and of every triangle its capsule reaches through edges near it.
  void registerSegment(const Triangle *triangle, StrokeSegmentHQ *segment);
  // Moves every segment with its bucket entries into `other` (a kept
  // line's collider into the streamliner's); this collider is left empty.
  void moveInto(StrokeCollider &other);

  // Capsule tests with this collider's separation (see StrokeGeometry.h).
  bool segmentNear(const SbVec3f &point, const StrokeSegmentHQ &segment) const
  {
    return strokegeom::segmentNear(point, segment, separationSq_);
  }
  bool rayHit(const SbVec3f &P, const SbVec3f &D, const StrokeSegmentHQ &segment,
              float &distance, SbVec3f &normal) const
  {
    return strokegeom::rayHit(P, D, segment, separation_, distance, normal);
  }
  // Is any segment of the triangle's bucket near the point?
  bool anySegmentNear(const Triangle *triangle, const SbVec3f &point) const;

  // Nearest-line distances from point P on triangle T, at most `radius`,
  // flooding over the triangles within the radius. Sphere and plane
  // consider only lines numbered below `line`; the plane average every line
  // but `line`.
  // Sphere: the distance to the nearest segment.
  float nearestDistanceSphere(const Triangle *T, const SbVec3f &P, float radius, int line);
  // Plane: the distance to the nearest crossing of a segment with the plane
  // through P perpendicular to the line's unit direction D.
  float nearestDistancePlane(const Triangle *T, const SbVec3f &P, const SbVec3f &D, float radius,
                             int line);
  // Plane average: the mean of the nearest crossings on the left and on the
  // right of the line (side D x n(T)); a side without one counts `radius`.
  float nearestDistancePlaneAvg(const Triangle *T, const SbVec3f &P, const SbVec3f &D,
                                float radius, int line);

private:
  StrokeSegmentHQ *newSegment(const SbVec3f &a, const SbVec3f &b, int line);
  std::vector<StrokeSegmentHQ *> &bucketFor(const Triangle *triangle);
  // Starts a flood: clears the stack and the marks, pushes T.
  void beginFlood(const Triangle *T);
  // Marks a triangle as entered; false when it already was in this flood.
  bool enter(const Triangle *triangle);
  // Visits every segment of the triangles reachable from T over edges that
  // come within *radius of P (radius may shrink while visiting).
  template <class Visit>
  void floodSphere(const Triangle *T, const SbVec3f &P, const float &radius, Visit visit);

  float separation_;
  float separationSq_;
  float minLengthSq_;
  std::vector<StrokeSegmentHQ *> segments_;
  std::vector<std::vector<StrokeSegmentHQ *>> buckets_; // by triangle id
  std::vector<int> usedBuckets_;                        // ids of non-empty buckets
  // Flood work containers: the stack and a mark per triangle id (a triangle
  // is entered once per flood).
  std::vector<const Triangle *> stack_;
  std::vector<unsigned> marks_;
  unsigned floodMark_ = 0;
};

#endif // LUMIVAR_HQ_STROKECOLLIDER_H
