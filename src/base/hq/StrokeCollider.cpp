/*
 * Answers how near a point, ray or plane comes to stored stroke segments, each segment standing
 * for a capsule around it. addSegment takes a segment from the shared pool, plus a short cross
 * segment at a bend, and files it in every grid cell its pieces touch; each cell of the
 * open-addressed table_ heads a list through entries_, newest first, and usedSlots_ lists the
 * cells holding any. Queries gather candidates by cell, visit each segment once through its mark,
 * prefilter by bounding sphere and keep segments whose triangle counts for the query's triangle.
 * clear returns the segments to the pool, and moveInto hands them to another collider.
 */
#include <Lumivar/hq/StrokeCollider.h>

#include <Lumivar/hq/HqPools.h>

#include <algorithm>
#include <cmath>

using namespace strokegeom;

// Every collider allocates from and releases to this one pool, so segments handed over by moveInto
// go back to the pool they came from.
Pool &StrokeCollider::segPool = hqpool::colliderSegments;

namespace {

// Cell coordinates lie within +-kCellRange so that three fit one key.
const int32_t kCellRange = (1 << 20) - 1;
// Cells along the model's largest extent, at most.
const float kCellsPerExtent = 1024.0f;

float largestMagnitude(const SbVec3f &a, const SbVec3f &b)
{
  float m = 0.0f;
  for (int k = 0; k < 3; ++k)
    m = std::max(m, std::max(std::fabs(a[k]), std::fabs(b[k])));
  return m;
}

// Squared distance from points to the segment a-b, plain arithmetic (a
// cheap test before the exact ones). The segment's terms are worked out
// once per query; a point query (a = b) skips the projection.
class SegmentDistance {
public:
  SegmentDistance(const SbVec3f &a, const SbVec3f &b)
      : a_{a[0], a[1], a[2]}, ab_{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
        abSq_(ab_[0] * ab_[0] + ab_[1] * ab_[1] + ab_[2] * ab_[2])
  {
  }
  float operator()(const float p[3]) const
  {
    const float ap[3] = {p[0] - a_[0], p[1] - a_[1], p[2] - a_[2]};
    if (!(abSq_ > 0.0f)) // t = 0: the distance to a
      return ap[0] * ap[0] + ap[1] * ap[1] + ap[2] * ap[2];
    // t is p's projection onto the segment, clamped to 0 at a and 1 at b, so points beyond either
    // end measure to that end.
    float t = (ab_[0] * ap[0] + ab_[1] * ap[1] + ab_[2] * ap[2]) / abSq_;
    t = std::min(std::max(t, 0.0f), 1.0f);
    const float d[3] = {ap[0] - t * ab_[0], ap[1] - t * ab_[1], ap[2] - t * ab_[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  }

private:
  float a_[3];
  float ab_[3];
  float abSq_;
};

} // namespace

StrokeCollider::StrokeCollider(float separation, float minSegmentLength, float extent)
    : separation_(separation), separationSq_(separation * separation),
      minLengthSq_(minSegmentLength * minSegmentLength)
{
  // segmentNear reaches sqrt(s^2 + 1e-6) from the segment's line and 0.001
  // beyond its ends, rayHit's end caps sqrt(s^2 + 1e-6): within s + 0.002.
  margin_ = std::fabs(separation) + 0.002f;
  if (!std::isfinite(margin_))
    margin_ = 3.4e38f;
  // Segments are filed in the cells they pass through and queries look a
  // capsule's reach around them: cells of two reaches keep both few.
  cell_ = 2.0f * margin_;
  // With separation 0.5 and extent 2000, margin_ is 0.502 and cells start 1.004 wide, then widen
  // to 2000 / 1024 = 1.953 so the model spans at most 1024 cells.
  if (std::isfinite(extent) && extent / kCellsPerExtent > cell_)
    cell_ = extent / kCellsPerExtent;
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
  // Used cells only get their list heads reset; their keys stay, still occupying slots and
  // counting toward growth.
  for (uint32_t slot : usedSlots_)
    table_[slot].first = -1;
  usedSlots_.clear();
  entries_.clear();
}

inline int32_t StrokeCollider::cellOf(float x) const
{
  // Floors in double, then clamps so the coordinate fits 21 bits; NaN fails both tests and lands
  // on -kCellRange. x = -0.5 with cell 1 gives -1.
  const double c = std::floor(double(x) / double(cell_));
  if (!(c > -kCellRange))
    return -kCellRange;
  if (!(c < kCellRange))
    return kCellRange;
  return int32_t(c);
}

inline uint64_t StrokeCollider::keyOf(int32_t i, int32_t j, int32_t k)
{
  // The low 21 two's-complement bits of each coordinate, i in bits 0-20, j in 21-41, k in 42-62;
  // bit 63 stays clear, so no key equals kNoKey.
  const uint64_t mask = (uint64_t(1) << 21) - 1;
  return (uint64_t(uint32_t(i)) & mask) | ((uint64_t(uint32_t(j)) & mask) << 21) |
         ((uint64_t(uint32_t(k)) & mask) << 42);
}

namespace {

const uint64_t kNoKey = ~uint64_t(0); // keys use 63 bits

size_t slotOf(uint64_t key, size_t mask)
{
  key ^= key >> 29;
  key *= 0xbf58476d1ce4e5b9ull;
  key ^= key >> 32;
  return size_t(key) & mask;
}

} // namespace

StrokeCollider::Cell &StrokeCollider::cellFor(uint64_t key)
{
  // Grows once one more key would pass half full, from 1024 by doubling, so sizes stay powers of
  // two and every probe meets an empty slot. Rehashing moves cells, so a Cell reference from an
  // earlier call is stale.
  if (2 * (tableUsed_ + 1) > table_.size()) {
    // Grow to keep the table at most half full.
    std::vector<Cell> old(std::max<size_t>(table_.size() * 2, 1024), Cell{kNoKey, -1});
    old.swap(table_);
    const size_t mask = table_.size() - 1;
    usedSlots_.clear();
    for (const Cell &cell : old) {
      if (cell.key == kNoKey)
        continue;
      size_t slot = slotOf(cell.key, mask);
      while (table_[slot].key != kNoKey)
        slot = (slot + 1) & mask;
      table_[slot] = cell;
      if (cell.first >= 0)
        usedSlots_.push_back(uint32_t(slot));
    }
  }
  const size_t mask = table_.size() - 1;
  size_t slot = slotOf(key, mask);
  // Linear probing ends on the key or on the first empty slot, which it claims with an empty list.
  while (table_[slot].key != key) {
    if (table_[slot].key == kNoKey) {
      table_[slot].key = key;
      ++tableUsed_;
      break;
    }
    slot = (slot + 1) & mask;
  }
  return table_[slot];
}

inline int32_t StrokeCollider::firstAt(uint64_t key) const
{
  if (table_.empty())
    return -1;
  const size_t mask = table_.size() - 1;
  for (size_t slot = slotOf(key, mask);; slot = (slot + 1) & mask) {
    if (table_[slot].key == key)
      return table_[slot].first;
    if (table_[slot].key == kNoKey)
      return -1;
  }
}

void StrokeCollider::file(uint64_t key, StrokeSegmentHQ *segment, const Triangle *triangle)
{
  Cell &cell = cellFor(key);
  // A segment files all its cells before the next segment is filed, so a repeat of it in a cell
  // can only be at the head; checking the head files it once per cell.
  if (cell.first >= 0 && entries_[size_t(cell.first)].segment == segment)
    return;
  if (cell.first < 0)
    usedSlots_.push_back(uint32_t(&cell - table_.data()));
  entries_.push_back({segment, triangle, segment->line, cell.first});
  // New entries go to the head, so each cell's list runs newest first.
  cell.first = int32_t(entries_.size() - 1);
}

template <class Visit>
void StrokeCollider::forEachInBox(const SbVec3f &lo, const SbVec3f &hi, Visit visit) const
{
  // Rounding of the tests at these coordinates.
  const float slack = 1e-6f * largestMagnitude(lo, hi) + 1e-7f;
  CellCoord from, to;
  double cells = 1.0;
  for (int k = 0; k < 3; ++k) {
    from[k] = cellOf(lo[k] - slack);
    to[k] = cellOf(hi[k] + slack);
    cells *= double(to[k]) - double(from[k]) + 1.0;
  }
  // A box spanning 100 x 100 x 100 = 1e6 cells with 300 used cells walks those 300 and tests each
  // key's coordinates instead.
  if (cells > double(usedSlots_.size())) {
    // A box of more cells than hold segments: walk those instead.
    for (uint32_t slot : usedSlots_) {
      const uint64_t key = table_[slot].key;
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        // Sign-extends the 21-bit field: -1 is stored as 2097151, at least 2^20, and 2097151 -
        // 2097152 gives -1 back.
        int32_t c = int32_t((key >> (21 * k)) & ((uint64_t(1) << 21) - 1));
        if (c >= (1 << 20))
          c -= 1 << 21;
        inside = c >= from[k] && c <= to[k];
      }
      for (int32_t e = inside ? table_[slot].first : -1; e >= 0; e = entries_[size_t(e)].next) {
        if (visit(entries_[size_t(e)]))
          return;
      }
    }
    return;
  }
  for (int32_t i = from[0]; i <= to[0]; ++i) {
    for (int32_t j = from[1]; j <= to[1]; ++j) {
      for (int32_t k = from[2]; k <= to[2]; ++k) {
        for (int32_t e = firstAt(keyOf(i, j, k)); e >= 0; e = entries_[size_t(e)].next) {
          if (visit(entries_[size_t(e)]))
            return;
        }
      }
    }
  }
}

template <class Visit>
void StrokeCollider::forEachNearSegment(const SbVec3f &a, const SbVec3f &b, float reach,
                                        int64_t belowLine, Visit visit)
{
  beginQuery();
  // In pieces no longer than a cell, so that a long slanted segment meets
  // the cells along it rather than its whole bounding box.
  const float length = lengthOf(b - a);
  // Pieces of at most a cell's length, capped at 4096: 3.5 cells long gives 4 pieces; zero length
  // gives one piece from a to b.
  const int pieces = int(std::min(std::ceil(length / cell_), 4096.0f));
  const float slack = 1e-6f * largestMagnitude(a, b) + 1e-6f * reach + 1e-7f;
  const SegmentDistance distanceSq(a, b);
  for (int p = 0; p < std::max(pieces, 1); ++p) {
    const SbVec3f from = a + (b - a) * (float(p) / float(std::max(pieces, 1)));
    const SbVec3f to = p + 1 >= pieces ? b : a + (b - a) * (float(p + 1) / float(pieces));
    SbVec3f lo, hi;
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(from[k], to[k]) - reach;
      hi[k] = std::max(from[k], to[k]) + reach;
    }
    forEachInBox(lo, hi, [&](const Entry &entry) {
      // Lines at or after belowLine are skipped, so a query sees only earlier lines; INT64_MAX
      // lets all through.
      if (entry.line >= belowLine)
        return false;
      StrokeSegmentHQ &segment = *entry.segment;
      if (segment.mark == queryMark_)
        return false;
      segment.mark = queryMark_;
      // Skip a segment whose bounding sphere stays beyond the reach.
      const float middle[3] = {(segment.start[0] + segment.end[0]) * 0.5f,
                               (segment.start[1] + segment.end[1]) * 0.5f,
                               (segment.start[2] + segment.end[2]) * 0.5f};
      const float within = reach + 0.5f * segment.length + slack;
      if (distanceSq(middle) > within * within)
        return false;
      visit(entry);
      return false;
    });
  }
}

void StrokeCollider::beginQuery()
{
  // Marks are compared for equality, so after the counter wraps an old mark could match; resetting
  // all to 0 and restarting at 1 prevents that.
  if (++queryMark_ == 0) { // wrapped: forget every old mark
    for (StrokeSegmentHQ *segment : segments_)
      segment->mark = 0;
    queryMark_ = 1;
  }
}

int StrokeCollider::partOf(const Triangle *T) const
{
  // Expects a non-negative id, an index into the lazily grown parts_ cache, where -1 means
  // unlabelled.
  const size_t id = size_t(T->id);
  if (id >= parts_.size())
    parts_.resize(id + 1, -1);
  if (parts_[id] >= 0)
    return parts_[id];
  // Collect the part over shared edges, then label it by its smallest id
  // (the same in every collider).
  std::vector<const Triangle *> part;
  // Depth-first flood across twin half-edges, at most three edges per triangle; edges without a
  // twin and triangles with negative ids are not crossed. Marking each reached triangle before
  // pushing it keeps it from being pushed twice.
  partStack_.assign(1, T);
  parts_[id] = int(id);
  while (!partStack_.empty()) {
    const Triangle *c = partStack_.back();
    partStack_.pop_back();
    part.push_back(c);
    const HalfEdge *e = c->edge;
    for (int k = 0; k < 3 && e; ++k, e = e->next) {
      const Triangle *f = e->twin ? e->twin->triangle : nullptr;
      if (!f || f->id < 0)
        continue;
      if (size_t(f->id) >= parts_.size())
        parts_.resize(size_t(f->id) + 1, -1);
      if (parts_[size_t(f->id)] >= 0)
        continue;
      parts_[size_t(f->id)] = int(id);
      partStack_.push_back(f);
    }
  }
  // Relabels with the part's smallest id, so whichever triangle starts the flood the part gets the
  // same label.
  int label = int(id);
  for (const Triangle *c : part)
    label = std::min(label, c->id);
  for (const Triangle *c : part)
    parts_[size_t(c->id)] = label;
  return label;
}

inline bool StrokeCollider::counts(const Triangle *T, const Triangle *from) const
{
  if (T == from)
    return true;
  // Triangles facing apart are the two sides of a thin wall or fold.
  if (T->normal.dot(from->normal) < -0.5f)
    return false;
  // Otherwise the two triangles must lie in one connected part.
  return partOf(T) == partOf(from);
}

StrokeSegmentHQ *StrokeCollider::newSegment(const SbVec3f &a, const SbVec3f &b, int line)
{
  StrokeSegmentHQ *segment = segPool.allocate<StrokeSegmentHQ>();
  segment->start = a;
  segment->end = b;
  segment->length = lengthOf(a - b);
  segment->line = line;
  segments_.push_back(segment);
  return segment;
}

bool StrokeCollider::addSegment(const Triangle *jointTriangle, const Triangle *segmentTriangle,
                                const SbVec3f &a, const SbVec3f &b, int line,
                                const SbVec3f *before)
{
  if (!isFinite(a) || !isFinite(b) || !segmentTriangle)
    return false;
  // Rejects segments below the minimum length, of zero length, or of NaN length, which fails the
  // >= test.
  if (!((b - a).sqrLength() >= minLengthSq_) || (b - a).sqrLength() <= 0.0f)
    return false;
  registerSegment(segmentTriangle, newSegment(a, b, line));

  if (!before || !jointTriangle || !isFinite(*before))
    return true;
  // u points along the new segment and w back toward the previous point; c1 is normal to their
  // plane, c2 lies in it across u, c3 across w.
  const SbVec3f u = normalized(b - a);
  const SbVec3f w = normalized(*before - a);
  if (std::fabs(u.dot(w)) > 0.999f)
    return true; // nearly straight: the capsules overlap without a gap
  const SbVec3f c1 = crossOf(u, w);
  const SbVec3f c2 = crossOf(u, c1);
  const SbVec3f c3 = crossOf(c1, w);
  // The cross segment spans a - k to a + k, centred on the joint along c3 - c2, and is filed under
  // jointTriangle.
  const SbVec3f k = (c3 - c2) * (0.5f * separation_ + 1e-6f);
  // 4|k|^2 is the cross segment's squared length; when it is too short the joint is skipped, but
  // the main segment stays and true is returned.
  if (!(4.0f * k.sqrLength() >= minLengthSq_) || k.sqrLength() <= 0.0f)
    return true;
  registerSegment(jointTriangle, newSegment(a - k, a + k, line));
  return true;
}

void StrokeCollider::registerSegment(const Triangle *triangle, StrokeSegmentHQ *segment)
{
  if (!triangle || !segment)
    return;
  const float length = segment->length;
  // The same piece split as forEachNearSegment, but boxes get no reach: segments are filed only
  // where they pass, and queries add the reach.
  const int pieces = int(std::min(std::ceil(length / cell_), 4096.0f));
  const SbVec3f &a = segment->start, &b = segment->end;
  for (int p = 0; p < std::max(pieces, 1); ++p) {
    const SbVec3f from = a + (b - a) * (float(p) / float(std::max(pieces, 1)));
    const SbVec3f to = p + 1 >= pieces ? b : a + (b - a) * (float(p + 1) / float(pieces));
    const float slack = 1e-6f * largestMagnitude(from, to) + 1e-7f;
    CellCoord lo, hi;
    for (int k = 0; k < 3; ++k) {
      lo[k] = cellOf(std::min(from[k], to[k]) - slack);
      hi[k] = cellOf(std::max(from[k], to[k]) + slack);
    }
    for (int32_t i = lo[0]; i <= hi[0]; ++i) {
      for (int32_t j = lo[1]; j <= hi[1]; ++j) {
        for (int32_t k = lo[2]; k <= hi[2]; ++k)
          file(keyOf(i, j, k), segment, triangle);
      }
    }
  }
}

void StrokeCollider::moveInto(StrokeCollider &other)
{
  // This list runs newest first; copying and reversing gives oldest first, and pushing those onto
  // the head of other's list leaves the newest at the head, ahead of other's own entries.
  for (uint32_t slot : usedSlots_) {
    // Oldest first, as they were filed here.
    const size_t mark = other.entries_.size();
    for (int32_t e = table_[slot].first; e >= 0; e = entries_[size_t(e)].next)
      other.entries_.push_back(entries_[size_t(e)]);
    std::reverse(other.entries_.begin() + std::ptrdiff_t(mark), other.entries_.end());
    Cell &cell = other.cellFor(table_[slot].key);
    if (cell.first < 0)
      other.usedSlots_.push_back(uint32_t(&cell - other.table_.data()));
    for (size_t e = mark; e < other.entries_.size(); ++e) {
      other.entries_[e].next = cell.first;
      cell.first = int32_t(e);
    }
    table_[slot].first = -1;
  }
  usedSlots_.clear();
  entries_.clear();
  for (StrokeSegmentHQ *segment : segments_)
    segment->mark = 0; // marks of this collider's queries mean nothing there
  // other now owns the segments and releases them on its clear; this collider keeps its keys with
  // empty lists.
  other.segments_.insert(other.segments_.end(), segments_.begin(), segments_.end());
  segments_.clear();
}

bool StrokeCollider::anySegmentNear(const Triangle *triangle, const SbVec3f &point) const
{
  if (!triangle || !isFinite(point))
    return false;
  // The point's own cell first: a near segment is most often there.
  const SegmentDistance distanceSq(point, point);
  auto isNear = [&](const Entry &entry) {
    const StrokeSegmentHQ &segment = *entry.segment;
    const float middle[3] = {(segment.start[0] + segment.end[0]) * 0.5f,
                             (segment.start[1] + segment.end[1]) * 0.5f,
                             (segment.start[2] + segment.end[2]) * 0.5f};
    const float within = margin_ + 0.5f * segment.length;
    return distanceSq(middle) <= within * within &&
           segmentNear(point, *entry.segment) && counts(triangle, entry.triangle);
  };
  const uint64_t own = keyOf(cellOf(point[0]), cellOf(point[1]), cellOf(point[2]));
  for (int32_t e = firstAt(own); e >= 0; e = entries_[size_t(e)].next) {
    if (isNear(entries_[size_t(e)]))
      return true;
  }
  const SbVec3f reach(margin_, margin_, margin_);
  bool near = false;
  forEachInBox(point - reach, point + reach, [&](const Entry &entry) {
    near = isNear(entry);
    return near;
  });
  return near;
}

bool StrokeCollider::firstHit(const Triangle *T, const SbVec3f &P, const SbVec3f &D, float &l)
{
  if (!T || !isFinite(P) || !isFinite(D) || !(l > 0.0f) || usedSlots_.empty())
    return false;
  // A capsule the ray enters before l holds a point of the ray within its
  // reach of the segment.
  bool hit = false;
  // The ray is the segment P to P + D*l, an infinite l clamped so the box stays finite, with
  // margin_ as reach; each counted hit nearer than l shrinks l, so on true l holds the nearest.
  forEachNearSegment(P, P + D * std::min(l, 3.4e38f), margin_, INT64_MAX,
                     [&](const Entry &entry) {
    float distance;
    SbVec3f normal;
    if (rayHit(P, D, *entry.segment, distance, normal) && distance < l &&
        counts(T, entry.triangle)) {
      l = distance;
      hit = true;
    }
  });
  return hit;
}

template <class Visit>
void StrokeCollider::nearbySegments(const Triangle *T, const SbVec3f &P, float radius,
                                    int64_t belowLine, Visit visit)
{
  if (!T || !isFinite(P) || !(radius >= 0.0f) || usedSlots_.empty())
    return;
  // Crossings count up to 0.001 beyond a segment's ends.
  forEachNearSegment(P, P, std::min(radius, 3.4e38f) + 0.002f, belowLine,
                     [&](const Entry &entry) {
    if (counts(T, entry.triangle))
      visit(*entry.segment);
  });
}

float StrokeCollider::nearestDistanceSphere(const Triangle *T, const SbVec3f &P, float radius,
                                            int line)
{
  // Starts at radius, which comes back when nothing is closer; line serves as belowLine, so only
  // earlier lines are measured.
  float best = radius;
  nearbySegments(T, P, radius, line, [&](const StrokeSegmentHQ &segment) {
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
  // height is the start's signed distance along D from the plane, c the cosine between segment and
  // D, g the distance along the segment to the crossing: height -2 with c = 0.5 gives g = 4,
  // accepted if the segment is at least 3.999 long.
  const float height = D.dot(segment.start - P);
  if (std::fabs(c) > 1e-6f) {
    const float g = -height / c;
    if (!(g >= -0.001f && g <= segment.length + 0.001f))
      return false;
    offset = segment.start + u * g - P;
    distance = lengthOf(offset);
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
  nearbySegments(T, P, radius, line, [&](const StrokeSegmentHQ &segment) {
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
  const SbVec3f side = crossOf(D, T->normal);
  float left = radius, right = radius;
  // Takes segments of every line except line itself, earlier or later; side = D x normal splits
  // crossings by the sign of side . offset, each side keeping its nearest distance.
  nearbySegments(T, P, radius, INT64_MAX, [&](const StrokeSegmentHQ &segment) {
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
  // Each side defaults to radius: radius 1 with only a left crossing at 0.3 gives (0.3 + 1) / 2 =
  // 0.65.
  return (left + right) * 0.5f;
}
