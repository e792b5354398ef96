#ifndef LUMIVAR_HQ_STROKECOLLIDER_H
#define LUMIVAR_HQ_STROKECOLLIDER_H

// The spatial index that keeps streamlines apart. It owns the traced line
// segments and files each one in the cells of a uniform grid that it passes
// through; a query looks at the cells within a capsule's reach of its point
// (or its ray), so its cost follows the lines near it, not the size of the
// triangles. A segment counts only for queries on the same connected
// part of the model and on a triangle that does not face away from the
// segment's (the other side of a thin wall keeps its own lines). All lengths
// are world units; one collider serves one model at a time.

#include <cstddef> // before the model header, which uses size_t

#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/StrokeGeometry.h>

#include <cstdint>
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
  // relative to its step). extent: the model's largest extent, which bounds
  // the number of grid cells along it (0: cells of about the separation).
  explicit StrokeCollider(float separation, float minSegmentLength = 1e-3f, float extent = 0.0f);
  ~StrokeCollider();
  StrokeCollider(const StrokeCollider &) = delete;
  StrokeCollider &operator=(const StrokeCollider &) = delete;

  // Deletes every segment and empties the cells.
  void clear();

  float separation() const { return separation_; }
  size_t segmentCount() const { return segments_.size(); }
  const std::vector<StrokeSegmentHQ *> &segments() const { return segments_; }

  // Stores the segment a-b of line `line`, filed from segmentTriangle (the
  // triangle it lies on). With `before` (the line's point preceding a) a
  // short joint segment across the bend at a, filed from jointTriangle,
  // closes the gap the two capsules leave on the outer side of the bend.
  // Non-finite points and segments below the minimum length add nothing;
  // returns whether the segment a-b was stored.
  bool addSegment(const Triangle *jointTriangle, const Triangle *segmentTriangle,
                  const SbVec3f &a, const SbVec3f &b, int line, const SbVec3f *before);
  // Files the segment (owned by this collider), lying on triangle, in every
  // grid cell it passes through.
  void registerSegment(const Triangle *triangle, StrokeSegmentHQ *segment);
  // Moves every segment with its cell entries into `other` (a kept line's
  // collider into the streamliner's, same separation and extent); this
  // collider is left empty.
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
  // Is any segment that counts for the triangle near the point on it?
  bool anySegmentNear(const Triangle *triangle, const SbVec3f &point) const;
  // Where the ray P + t D (D unit, P on T) first enters a capsule that counts
  // for T, when that is before l: l becomes that distance and the result is
  // true.
  bool firstHit(const Triangle *T, const SbVec3f &P, const SbVec3f &D, float &l);

  // Nearest-line distances from point P on triangle T, at most `radius`,
  // over the segments that count for T. Sphere and plane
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
  // A segment filed in a cell, with the triangle it lies on and its line
  // (so that a query by line skips it without reading the segment); the
  // entries of one cell form a list through `next` (-1 ends it).
  struct Entry {
    StrokeSegmentHQ *segment;
    const Triangle *triangle;
    int32_t line;
    int32_t next;
  };
  // A slot of the open-addressing cell table: a key and its first entry.
  struct Cell {
    uint64_t key;
    int32_t first;
  };
  typedef int32_t CellCoord[3];

  StrokeSegmentHQ *newSegment(const SbVec3f &a, const SbVec3f &b, int line);
  // The small helpers below are inline so that the queries inline them
  // (calls within the shared library would otherwise go through the PLT).
  // Grid cell of a coordinate, clamped to the range a key holds.
  inline int32_t cellOf(float x) const;
  static inline uint64_t keyOf(int32_t i, int32_t j, int32_t k);
  // The slot of a key, made when missing.
  Cell &cellFor(uint64_t key);
  // The first entry of a key's cell, or -1.
  inline int32_t firstAt(uint64_t key) const;
  // Adds an entry at the head of the key's cell, unless the segment already
  // heads it (one segment is filed cell by cell).
  void file(uint64_t key, StrokeSegmentHQ *segment, const Triangle *triangle);
  // Calls visit(entry) for the entries of every cell that overlaps the box
  // lo-hi (grown by a rounding margin), until visit returns true.
  template <class Visit>
  void forEachInBox(const SbVec3f &lo, const SbVec3f &hi, Visit visit) const;
  // The same for the cells within `reach` of the segment a-b, each entry
  // once per call (marks), over the segments of lines below belowLine.
  template <class Visit>
  void forEachNearSegment(const SbVec3f &a, const SbVec3f &b, float reach, int64_t belowLine,
                          Visit visit);
  // Calls visit(segment) once for every segment of a line below belowLine
  // that counts for T and may come within radius of P.
  template <class Visit>
  void nearbySegments(const Triangle *T, const SbVec3f &P, float radius, int64_t belowLine,
                      Visit visit);
  // Starts a query whose visits are told apart by the segments' marks.
  void beginQuery();
  // Does a segment on triangle `from` count for a query on triangle T?
  inline bool counts(const Triangle *T, const Triangle *from) const;
  // The smallest triangle id of T's connected part (over shared edges).
  int partOf(const Triangle *T) const;

  float separation_;
  float separationSq_;
  float minLengthSq_;
  float cell_;   // edge of a grid cell
  float margin_; // capsule reach: separation plus the tests' tolerances
  std::vector<StrokeSegmentHQ *> segments_;
  std::vector<Cell> table_;         // power-of-two size, empty key kNoKey
  size_t tableUsed_ = 0;            // slots holding a key
  std::vector<Entry> entries_;
  std::vector<uint32_t> usedSlots_; // slots whose cell has entries
  unsigned queryMark_ = 0;
  mutable std::vector<int> parts_; // by triangle id; -1 not yet known
  mutable std::vector<const Triangle *> partStack_;
};

#endif // LUMIVAR_HQ_STROKECOLLIDER_H
