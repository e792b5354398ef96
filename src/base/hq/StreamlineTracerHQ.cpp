/*
 * Traces evenly spaced streamlines over a half-edge triangle model along a per-vertex line field
 * and fills the public outputs. compute seeds a line at each triangle centroid, in descending
 * triangle id, that no kept line lies near. It then drains a queue of side seeds spawned beside
 * each kept line, so neighbours are traced before the next centroid. traceStreamline grows two
 * branches from a seed in alternating steps, taking each step's direction from stepAlongFlow over
 * sampleFlowAhead and moving triangles with crossEdge. Kept lines add their segments to the shared
 * collider, and computeTapers reads that collider once all lines exist. begin must set the model,
 * field and parameters before any step is called on its own.
 */
#include <Lumivar/hq/StreamlineTracerHQ.h>

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/ProgressMeter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace strokegeom;

// Every seed taken by newSeed goes back to this pool when compute pops it, in clearSeeds, or when
// its line is dropped for being too short.
Pool &StreamlineTracerHQ::seedPool = hqpool::streamlinerSeeds;

namespace {

const float kDegreesPerRadian = 57.29577951308232f;
// The largest finite float: stands for no limit in bendLimit and maxLength while keeping remaining
// -= l finite.
const float kNoLimit = 3.4028235e38f;
// Walks over triangles (sampling ahead, probing for side seeds) cross at
// most this many edges; a branch that crosses this many edges in a row
// within one step's length is circling a vertex and stops.
const int kMaxCrossings = 64;

// x, or lo when x is below lo or NaN.
float atLeast(float x, float lo)
{
  // The comparison is false for NaN, so NaN falls through to lo; e.g. atLeast(NaN, 0.001f) is
  // 0.001f.
  return x >= lo ? x : lo;
}

// A triangle with a unit normal; one without (no area, non-finite corners)
// is treated as a border and never seeds.
bool usable(const SbHeModelHQ::Triangle *T)
{
  if (!T || !T->corners[0] || !T->corners[1] || !T->corners[2] || !T->edge)
    return false;
  // A zero or NaN normal fails both comparisons, so a degenerate triangle is never usable.
  const float n = T->normal.sqrLength();
  return n > 0.5f && n < 1.5f;
}

SbVec3f reflect(const SbVec3f &D, const SbVec3f &m)
{
  // With m the unit bisector of two adjacent normals n0 and n1, this mirror maps n0 to -n1 and
  // keeps the shared edge's direction. A direction in the old triangle's plane therefore lands in
  // the new one's, and mirroring again undoes it.
  return D - m * (2.0f * D.dot(m));
}

// Degrees between two unit directions, plus 90 when they point apart.
float turnDegrees(const SbVec3f &from, const SbVec3f &to)
{
  const float dot = from.dot(to);
  // Clamping keeps a rounded dot such as 1.0000001 from giving NaN. Example: dot 0.5 gives 60; dot
  // -0.5 gives 120 + 90 = 210, so a reversal weighs heavily on the bend budget.
  float degrees = std::acos(std::clamp(dot, -1.0f, 1.0f)) * kDegreesPerRadian;
  if (dot < 0.0f)
    degrees += 90.0f;
  return degrees;
}

} // namespace

// The three edges of the triangle a walk stands in: half-edges, end points
// and inward unit edge normals.
struct StreamlineTracerHQ::EdgeFrame {
  const Triangle *T = nullptr;
  const HalfEdge *e[3] = {nullptr, nullptr, nullptr};
  SbVec3f origin[3], target[3], m[3];
  int count = 0;

  EdgeFrame() = default;
  explicit EdgeFrame(const Triangle *triangle) { set(triangle); }

  // Edge k runs from corner k to h->vertex, following next around the triangle. m[k] = normal x
  // edge, and exitSearch relies on its sign: a direction with m . D < 0 heads out through edge k.
  // count stops below 3 when a half-edge or its vertex is missing; only the edges found are then
  // tested.
  void set(const Triangle *triangle)
  {
    T = triangle;
    count = 0;
    const HalfEdge *h = T->edge;
    for (int k = 0; k < 3 && h && h->vertex; ++k, h = h->next) {
      e[k] = h;
      origin[k] = T->corners[k]->position;
      target[k] = h->vertex->position;
      m[k] = normalized(crossOf(T->normal, target[k] - origin[k]));
      ++count;
    }
  }
};

// One half of a line: traceStreamline starts two from the seed in opposite directions and advances
// them in turn.
struct StreamlineTracerHQ::Branch {
  SbVec3f position, direction;
  const Triangle *triangle = nullptr;
  EdgeFrame frame;
  float length = 0.0f;
  // Branch length at which the next pair of side seeds is due, one separation after the last.
  float nextSeed = 0.0f;
  bool active = true;
  // Consecutive steps that ended on an edge, and their length.
  int crossings = 0;
  float crossingLength = 0.0f;
};

StreamlineTracerHQ::Parameters StreamlineTracerHQ::scaled(const Settings &s, float L)
{
  Parameters p;
  // Beyond the model's diagonal every line is near every other one; a
  // larger separation only loses the capsule tests' precision (or becomes
  // infinite).
  p.separation = std::min(atLeast(s.separation * L, 0.001f), atLeast(2.0f * L, 0.001f));
  p.separationSq = p.separation * p.separation;
  // Keeping the probe distance above the separation keeps the tapers' divisor (probe - separation)
  // at 0.001 or more.
  p.probeDistance = atLeast(s.probe * L, p.separation + 0.001f);
  p.probeDistanceSq = p.probeDistance * p.probeDistance;
  // A sharp edge of 115 degrees gives cos(65 degrees), about 0.4226. An edge is crossed while the
  // normals' dot is at least that, i.e. while the normals differ by at most 65 degrees.
  p.sharpCosine = s.sharpEdge > 1e-6f
                      ? float(std::cos((180.0 - double(s.sharpEdge)) * 0.017453292519943295))
                      : -2.0f;
  p.bendLimit = s.maxBend > 1e-6f ? s.maxBend : kNoLimit;
  p.minLength = s.minLength > 1e-6f ? s.minLength * L : 1e-6f;
  // The maximum stays just above the minimum, so a line can always reach the length needed to be
  // kept.
  p.maxLength = s.maxLength > 1e-6f ? atLeast(s.maxLength * L, p.minLength + 1e-6f) : kNoLimit;
  // With the default step the lines would be traced in steps of 1e-6 world
  // units and never get anywhere: derive the step from the separation.
  p.step = s.stepSize > 1e-6f ? atLeast(s.stepSize * L, 1e-6f) : p.separation * 0.25f;
  // Every step ends at the triangle's edge anyway: a step beyond the whole
  // model (up to infinity) goes just as far.
  p.step = std::min(p.step, std::max(L, p.separation));
  // Segments below a fixed floor would never be stored with small steps;
  // a long step must not raise it above the scale of the separation.
  p.minSegmentLength = 0.01f * std::min(p.step, p.separation);
  p.extent = L;
  p.taper = s.taper;
  return p;
}

StreamlineTracerHQ::Seed *StreamlineTracerHQ::newSeed(const SbVec3f &position,
                                                      const SbVec3f &direction,
                                                      const Triangle *triangle)
{
  Seed *seed = seedPool.allocate<Seed>();
  seed->position = position;
  seed->direction = direction;
  seed->triangle = triangle;
  return seed;
}

StreamlineTracerHQ::StreamlineTracerHQ() = default;

StreamlineTracerHQ::~StreamlineTracerHQ()
{
  clearSeeds();
}

// Releases the seeds of both queues, so the pool's count drops back by every seed still waiting.
void StreamlineTracerHQ::clearSeeds()
{
  for (Seed *seed : seedQueue_)
    seedPool.release(seed);
  seedQueue_.clear();
  for (Seed *seed : sideSeeds_)
    seedPool.release(seed);
  sideSeeds_.clear();
}

void StreamlineTracerHQ::clearOutput()
{
  points.clear();
  indices.clear();
  triangles.clear();
  tapers.clear();
  lineCount = 0;
  segmentCount = 0;
  limitReached = false;
}

void StreamlineTracerHQ::begin(const SbHeModelHQ &model, const std::vector<SbVec3f> &flow,
                               const Parameters &parameters)
{
  model_ = &model;
  flow_ = &flow;
  p_ = parameters;
}

SbVec3f StreamlineTracerHQ::flowAt(const SbHeModelHQ::Vertex *vertex) const
{
  // A null vertex or an id outside flow gives a zero direction.
  if (!vertex || !flow_ || vertex->id < 0 || size_t(vertex->id) >= flow_->size())
    return SbVec3f(0, 0, 0);
  return (*flow_)[size_t(vertex->id)];
}

const StreamlineTracerHQ::Triangle *StreamlineTracerHQ::across(const HalfEdge *e)
{
  // A degenerate neighbour fails usable and so ends walks just as a border does.
  if (!e || !e->twin || !usable(e->twin->triangle))
    return nullptr;
  return e->twin->triangle;
}

// Only an edge whose inward normal faces against D (m . D < -1e-6) can be exited. For it, t solves
// m . (P + tD - target) = 0. Example: P 0.3 inside the edge (m . (target - P) = -0.3) and D
// straight out (m . D = -1) give t = 0.3, which replaces an l of 0.5. A t of zero or less means P
// is on the edge; callers treat that as stuck.
int StreamlineTracerHQ::exitSearch(const EdgeFrame &frame, const SbVec3f &P, const SbVec3f &D,
                                   float &l)
{
  int exit = -1;
  for (int k = 0; k < frame.count; ++k) {
    const float md = frame.m[k].dot(D);
    if (md < -1e-6f) {
      const float t = frame.m[k].dot(frame.target[k] - P) / md;
      if (t <= l) { // a later edge wins a tie
        l = t;
        exit = k;
      }
    }
  }
  return exit;
}

const StreamlineTracerHQ::Triangle *StreamlineTracerHQ::nextTriangle(const EdgeFrame &frame,
                                                                     int k, const SbVec3f &D)
{
  // cross(normal, edge) is the edge's inward normal. When D has a non-negative component along it,
  // the walk is heading back into T, not out.
  if (crossOf(frame.T->normal, frame.target[k] - frame.origin[k]).dot(D) >= 0.0f)
    return frame.T;
  return across(frame.e[k]);
}

void StreamlineTracerHQ::interpolateFlowAligned(const SbVec3f &P, SbVec3f &D, const Triangle *T)
{
  float u, v;
  T->barycentric(P, u, v);
  const float w0 = 1.0f - u - v;
  const SbVec3f a0 = alignTo(D, flowAt(T->corners[0]));
  const SbVec3f a1 = alignTo(D, flowAt(T->corners[1]));
  const SbVec3f a2 = alignTo(D, flowAt(T->corners[2]));
  // At the first corner (u + v = 0) the inner weight is free: take the mean.
  const float inner = std::fabs(u + v) > 1e-6f ? v / (v + u) : 0.5f;
  const SbVec3f f = slerpDirection(slerpDirection(a1, a2, inner), a0, w0);
  D = tangentDirection(f, T->normal);
}

SbVec3f StreamlineTracerHQ::interpolateFlow(const SbVec3f &P, const Triangle *T)
{
  float u, v;
  T->barycentric(P, u, v);
  const float w0 = 1.0f - u - v;
  SbVec3f p[3];
  for (int i = 0; i < 3; ++i)
    p[i] = tangentDirection(flowAt(T->corners[i]), T->normal);
  // Align to the corner of smallest weight.
  int k;
  // Example: u = 0.5, v = 0.1, w0 = 0.4. Here w0 < u and w0 >= v, so k = 2, and corners 0 and 1
  // are flipped if they point against corner 2.
  if (w0 >= u)
    k = u < v ? 1 : 2;
  else
    k = w0 >= v ? 2 : 0;
  for (int i = 0; i < 3; ++i) {
    if (i != k && p[i].dot(p[k]) < 0.0f)
      p[i] = -p[i];
  }
  const float inner = std::fabs(u + v) > 1e-6f ? v / (v + u) : 0.5f;
  return slerpDirection(slerpDirection(p[1], p[2], inner), p[0], w0);
}

// Walks straight along D for distance, folding D over each crossed edge and recording the fold
// normals. It stops at a border, a sharp edge, a stall, the distance, or kMaxCrossings. The field
// is read there aligned with the folded D, and the folds are undone in reverse order to bring the
// result back into the starting plane.
SbVec3f StreamlineTracerHQ::sampleFlowAhead(const Triangle *T, const SbVec3f &start,
                                            const SbVec3f &direction, float distance)
{
  SbVec3f P = start, D = direction;
  EdgeFrame frame(T);
  SbVec3f turns[kMaxCrossings];
  int turnCount = 0;
  float travelled = 0.0f;
  for (int crossing = 0; crossing < kMaxCrossings; ++crossing) {
    float l = distance - travelled;
    const int exit = exitSearch(frame, P, D, l);
    // P already lies on the edge it would leave by, so the walk ends there.
    if (exit >= 0 && !(l > 0.0f))
      break;
    const SbVec3f moved = P + D * l;
    if (moved == P || !isFinite(moved))
      break;
    P = moved;
    travelled += l;
    if (exit < 0)
      break; // the whole distance inside T
    const Triangle *next = nextTriangle(frame, exit, D);
    // next == T means D turns back into the same triangle, which would loop without progress.
    if (!next || next == T)
      break;
    const Triangle *old = T;
    T = next;
    // At a sharp edge the walk stops on the edge point, and the field is read on the triangle just
    // entered.
    if (old->normal.dot(T->normal) + 1e-6f < p_.sharpCosine)
      break;
    const SbVec3f m = normalized(old->normal + T->normal);
    D = reflect(D, m);
    // One slot is used per loop pass, so at most kMaxCrossings, the array's size.
    turns[turnCount++] = m;
    frame.set(T);
    if (!(travelled < distance))
      break;
  }
  interpolateFlowAligned(P, D, T);
  while (turnCount > 0)
    D = normalized(reflect(D, turns[--turnCount]));
  return D;
}

SbVec3f StreamlineTracerHQ::stepAlongFlow(const Triangle *T, const SbVec3f &P, const SbVec3f &D,
                                          float h)
{
  // Samples reach at most twice the probe distance; e.g. probe 0.24 caps h at 0.48.
  h = std::min(h, 2.0f * p_.probeDistance);
  const SbVec3f k1 = sampleFlowAhead(T, P, D, h * 0.5f);
  const SbVec3f k2 = sampleFlowAhead(T, P, k1, h * 0.5f);
  const SbVec3f k3 = sampleFlowAhead(T, P, k2, h);
  // Runge-Kutta weights 1, 2, 2, 1, with D itself as the first stage: k1 is sampled half a step
  // along D, k2 half a step along k1, k3 a full step along k2.
  const SbVec3f sum = normalized(D + (k1 + k2) * 2.0f + k3);
  return tangentDirection(sum, T->normal);
}

// The new direction slerps the field at the edge's endpoints by t (0 at the origin, 1 at
// e->vertex), each aligned with D folded into the neighbour. The branch stops with T null at a
// border, without an origin vertex, or when the field points back through the edge. Bend gains
// only the angle between the folded direction and the field, not the fold itself.
void StreamlineTracerHQ::crossEdge(float t, const HalfEdge *e, SbVec3f &P, SbVec3f &D,
                                   const Triangle *&T, float &bend)
{
  const Triangle *old = T;
  T = across(e);
  if (!T)
    return;
  const SbHeModelHQ::Vertex *origin = e->origin();
  if (!origin) {
    T = nullptr;
    return;
  }
  const SbVec3f m = normalized(old->normal + T->normal);
  const SbVec3f d = reflect(D, m);
  const SbVec3f f =
      slerpDirection(alignTo(d, flowAt(origin)), alignTo(d, flowAt(e->vertex)), t);
  D = tangentDirection(f, T->normal);
  const SbVec3f edge = e->vertex->position - origin->position;
  if (crossOf(T->normal, edge).dot(D) > 0.0f) {
    T = nullptr; // the field turns the line straight back through the edge
    return;
  }
  bend += turnDegrees(d, D);
  // P is rebuilt from the edge's endpoints so that it lies on the shared edge.
  P = origin->position + edge * t;
}

// Moves at most 2r per triangle until the straight distance from A passes r, then backs up along
// the last move to the point exactly r from A.
bool StreamlineTracerHQ::walkToProbe(const SbVec3f &A, const SbVec3f &direction, SbVec3f &P,
                                     const Triangle *&T)
{
  const float r = p_.probeDistance, rSq = p_.probeDistanceSq;
  SbVec3f D = direction;
  EdgeFrame frame(T);
  P = A;
  float travelled = 0.0f;
  for (int crossing = 0; crossing < kMaxCrossings; ++crossing) {
    float l = 2.0f * r;
    const int exit = exitSearch(frame, P, D, l);
    if (exit >= 0 && !(l > 0.0f))
      return false;
    const SbVec3f old = P;
    P = P + D * l;
    if (P == old || !isFinite(P))
      return false;
    travelled += l;
    if ((P - A).sqrLength() > rSq + 1e-6f) {
      // Back onto the sphere of radius r around A, along the last move.
      const SbVec3f o = A - old;
      const float q = o.dot(D), oSq = o.sqrLength();
      float along = 0.0f;
      if (!(q < 0.0f && oSq > rSq)) {
        const float cSq = oSq - q * q;
        if (cSq > rSq)
          return false;
        const float w = std::sqrt(rSq - cSq);
        along = oSq > rSq ? q - w : q + w;
      }
      P = old + D * along;
      return true;
    }
    if (exit < 0)
      return false;
    const Triangle *next = nextTriangle(frame, exit, D);
    if (!next || next == T || T->normal.dot(next->normal) + 1e-6f < p_.sharpCosine)
      return false;
    D = reflect(D, normalized(T->normal + next->normal));
    T = next;
    frame.set(T);
    // A walk that has gone 2r along the surface without getting r away in a straight line gives
    // up.
    if (!(travelled < 2.0f * r))
      return false;
  }
  return false;
}

void StreamlineTracerHQ::spawnSideSeeds(const SbVec3f &P, const SbVec3f &D, const Triangle *T,
                                        const StrokeCollider &collider,
                                        const StrokeCollider &lineCollider,
                                        std::deque<Seed *> &queue)
{
  // D x normal lies in T's plane across the line. Each side is walked the probe distance and
  // seeded with the line's own direction, which traceStreamline projects into the landing
  // triangle.
  const SbVec3f q = crossOf(D, T->normal);
  for (const SbVec3f &side : {q, -q}) {
    const Triangle *seedTriangle = T;
    SbVec3f X;
    if (walkToProbe(P, side, X, seedTriangle) && !collider.anySegmentNear(seedTriangle, X) &&
        !lineCollider.anySegmentNear(seedTriangle, X))
      queue.push_back(newSeed(X, D, seedTriangle));
  }
}

void StreamlineTracerHQ::traceStreamline(const SbVec3f &position, const SbVec3f &direction,
                                         const Triangle *triangle, StrokeCollider &collider,
                                         int &lines)
{
  // lineCollider_ exists only inside compute; outside it nothing is traced.
  if (!usable(triangle) || !isFinite(position) || !lineCollider_)
    return;
  const SbVec3f d0 = tangentDirection(direction, triangle->normal);
  if (!(d0.sqrLength() >= 1e-6f))
    return; // the field stands perpendicular to the triangle

  const float s = p_.separation, h = p_.step;
  StrokeCollider &lineCollider = *lineCollider_;
  Branch branches[2];
  for (int b = 0; b < 2; ++b) {
    Branch &branch = branches[b];
    branch.position = position;
    branch.direction = b == 0 ? d0 : -d0;
    branch.triangle = triangle;
    branch.frame.set(triangle);
    // Each branch's first side seeds come one separation from the seed; the seed point's own pair
    // is spawned below.
    branch.nextSeed = s;
  }

  // base is the index of this line's first point in points. linePoints_ keeps this line's points
  // in creation order, while lineVertices_ orders their indices from branch 0's tip to branch 1's.
  // Example: base, then branch 0 adds base+1, branch 1 base+2, branch 0 base+3, giving base+3,
  // base+1, base, base+2.
  const int32_t base = int32_t(points.size());
  lineVertices_.clear();
  lineTriangles_.clear();
  linePoints_.clear();
  recent_.clear();
  lineVertices_.push_back(base);
  lineTriangles_.push_back(triangle);
  linePoints_.push_back(position);
  recent_.push_back({position, triangle});
  // sideSeeds_ keeps every candidate of this line until the line is kept or dropped.
  spawnSideSeeds(position, d0, triangle, collider, lineCollider, sideSeeds_);

  float remaining = p_.maxLength;
  float bend = 0.0f;
  for (;;) {
    for (int b = 0; b < 2; ++b) {
      Branch &branch = branches[b];
      if (!branch.active)
        continue;
      // Counts points already output plus this line's pending ones.
      if (points.size() + linePoints_.size() >= maxPoints) {
        limitReached = true;
        branches[0].active = branches[1].active = false;
        break;
      }
      const SbVec3f P = branch.position;
      SbVec3f &D = branch.direction;
      D = stepAlongFlow(branch.triangle, P, D, h);

      // How far this step goes: the step, the triangle's edge, other lines.
      float l = std::min(h, remaining);
      const int exit = exitSearch(branch.frame, P, D, l);
      const bool stuck = exit >= 0 && !(l > 0.0f);
      float edgeParameter = 0.0f;
      if (exit >= 0) {
        const SbVec3f edge = branch.frame.target[exit] - branch.frame.origin[exit];
        // The step end's position along the exit edge as a fraction from origin to target. It is
        // taken before the colliders may shorten l and is used only when nothing was hit.
        edgeParameter = (P + D * l - branch.frame.origin[exit]).dot(edge) / edge.sqrLength();
      }
      bool collision = false;
      if (!stuck) {
        // The line's own segments only when no other line is hit.
        collision = collider.firstHit(branch.triangle, P, D, l) ||
                    lineCollider.firstHit(branch.triangle, P, D, l);
      }
      const SbVec3f moved = P + D * l;
      if (stuck || moved == P || !isFinite(moved)) {
        branch.active = false;
        continue;
      }

      const float oldLength = branch.length;
      branch.length += l;
      // Side seeds fall every separation of branch length. Example: s = 0.2 and a step taking
      // length from 0.15 to 0.35 spawns one pair at P + D * 0.05, and nextSeed becomes 0.4.
      while (branch.nextSeed < branch.length) {
        spawnSideSeeds(P + D * (branch.nextSeed - oldLength), D, branch.triangle, collider,
                       lineCollider, sideSeeds_);
        branch.nextSeed += s;
      }

      // The new point, at this branch's end of the line.
      const int32_t index = base + int32_t(linePoints_.size());
      linePoints_.push_back(moved);
      // The last stored point at this branch's end and, when present, the stored point before it.
      const QueuedPoint &previous = b == 0 ? recent_.front() : recent_.back();
      const SbVec3f *before = nullptr;
      if (recent_.size() >= 2)
        before = &(b == 0 ? recent_[1] : recent_[recent_.size() - 2]).position;
      // A piece too short to store is joined to the next: the segment runs
      // from the last stored point, so every drawn piece is covered.
      const bool stored = lineCollider.addSegment(previous.triangle, branch.triangle,
                                                  previous.position, moved, lines, before);
      // Branch 0 grows the front, so the index list runs tip to tip. recent_ only takes a point
      // that addSegment stored, so the next segment starts at the last stored point.
      if (b == 0) {
        lineVertices_.push_front(index);
        lineTriangles_.push_front(branch.triangle);
        if (stored)
          recent_.push_front({moved, branch.triangle});
      } else {
        lineVertices_.push_back(index);
        lineTriangles_.push_back(branch.triangle);
        if (stored)
          recent_.push_back({moved, branch.triangle});
      }
      // Only the last position and the one before it at each end are read.
      if (recent_.size() > 4)
        recent_.erase(recent_.begin() + 2);
      // remaining is shared by both branches, so maxLength bounds the whole line.
      remaining -= l;
      branch.position = moved;

      if (collision) {
        branch.active = false;
      } else if (exit >= 0) {
        const Triangle *old = branch.triangle;
        crossEdge(edgeParameter, branch.frame.e[exit], branch.position, D, branch.triangle, bend);
        if (branch.triangle != old) {
          if (!branch.triangle || old->normal.dot(branch.triangle->normal) + 1e-6f < p_.sharpCosine)
            branch.active = false;
          if (branch.triangle) {
            branch.frame.set(branch.triangle);
            if (b == 0)
              lineTriangles_.front() = branch.triangle; // the point lies on both
          }
        }
        // Many edges within one step's length (a long step: within a
        // separation): circling a vertex.
        ++branch.crossings;
        branch.crossingLength += l;
        if (branch.crossings >= kMaxCrossings) {
          // Example: h = 0.05 and s = 0.2 stop a branch that made 64 edge crossings within 0.05;
          // otherwise counting restarts.
          if (branch.crossingLength < std::min(h, s))
            branch.active = false;
          branch.crossings = 0;
          branch.crossingLength = 0.0f;
        }
      } else {
        // The step ended inside the triangle: the field is read again at the new point. Its change
        // counts toward bend, and the run of crossings resets.
        const SbVec3f before = D;
        interpolateFlowAligned(branch.position, D, branch.triangle);
        bend += turnDegrees(before, D);
        branch.crossings = 0;
        branch.crossingLength = 0.0f;
      }
    }
    // Also ends when remaining is NaN.
    if (!(remaining > 1e-6f))
      break;
    // bend is shared by both branches, so the limit bounds the whole line's turning.
    if (!(bend < p_.bendLimit) || (!branches[0].active && !branches[1].active))
      break;
  }

  // Keep the line when it is long enough (NaN is not).
  if (branches[0].length + branches[1].length >= p_.minLength) {
    indices.insert(indices.end(), lineVertices_.begin(), lineVertices_.end());
    indices.push_back(-1);
    points.insert(points.end(), linePoints_.begin(), linePoints_.end());
    triangles.insert(triangles.end(), lineTriangles_.begin(), lineTriangles_.end());
    // The line's segments become obstacles for every later line, and its side seeds join the queue
    // behind those waiting.
    lineCollider.moveInto(collider);
    seedQueue_.insert(seedQueue_.end(), sideSeeds_.begin(), sideSeeds_.end());
    sideSeeds_.clear();
    ++lines;
  } else {
    // A dropped line leaves the outputs unchanged, since its points were only pending in
    // linePoints_.
    lineCollider.clear();
    for (Seed *seed : sideSeeds_)
      seedPool.release(seed);
    sideSeeds_.clear();
  }
}

float StreamlineTracerHQ::taperSphere(const SbVec3f &point, const SbVec3f &, const Triangle *T,
                                      StrokeCollider &collider, int line)
{
  const float d = collider.nearestDistanceSphere(T, point, p_.probeDistance, line);
  // Example: separation 0.2, probe 0.24, d = 0.22 gives 0.02 / 0.04 = 0.5. Any d at or below 0.2
  // gives 1e-6 / 0.04 = 2.5e-5.
  return atLeast(d - p_.separation, 1e-6f) / (p_.probeDistance - p_.separation);
}

float StreamlineTracerHQ::taperPlane(const SbVec3f &point, const SbVec3f &direction,
                                     const Triangle *T, StrokeCollider &collider, int line)
{
  const float d = collider.nearestDistancePlane(T, point, direction, p_.probeDistance, line);
  return atLeast(d - p_.separation, 1e-6f) / (p_.probeDistance - p_.separation);
}

float StreamlineTracerHQ::taperPlaneAvg(const SbVec3f &point, const SbVec3f &direction,
                                        const Triangle *T, StrokeCollider &collider, int line)
{
  const float d = collider.nearestDistancePlaneAvg(T, point, direction, p_.probeDistance, line);
  return atLeast(d - p_.separation, 1e-6f) / (p_.probeDistance - p_.separation);
}

void StreamlineTracerHQ::computeTapers(StrokeCollider &collider)
{
  if (p_.taper != TM_SPHERE && p_.taper != TM_PLANE && p_.taper != TM_PLANE_AVG)
    return;
  tapers.reserve(triangles.size());
  int line = 0;
  size_t vertex = 0; // position in triangles (one per line vertex)
  // line counts lines in output order, the same number each line passed to addSegment as lines
  // while it was traced.
  for (size_t first = 0; first < indices.size(); ++line) {
    size_t end = first;
    while (end < indices.size() && indices[end] >= 0)
      ++end;
    const size_t n = end - first;
    auto at = [&](size_t i) { return points[size_t(indices[first + i])]; };
    for (size_t i = 0; i < n; ++i, ++vertex) {
      const Triangle *T = triangles[vertex];
      if (n == 1) {
        tapers.push_back(0.0f);
        continue;
      }
      SbVec3f D;
      // The direction is one-sided at a line's ends; inside a line it is the sum of the unit
      // directions of the two adjoining segments.
      if (i == 0)
        D = normalized(at(1) - at(0));
      else if (i + 1 == n)
        D = normalized(at(n - 1) - at(n - 2));
      else
        D = normalized(normalized(at(i) - at(i - 1)) + normalized(at(i + 1) - at(i)));
      D = tangentDirection(D, T->normal);
      switch (p_.taper) {
      case TM_SPHERE:
        tapers.push_back(taperSphere(at(i), D, T, collider, line));
        break;
      case TM_PLANE:
        tapers.push_back(taperPlane(at(i), D, T, collider, line));
        break;
      default:
        tapers.push_back(taperPlaneAvg(at(i), D, T, collider, line));
        break;
      }
    }
    // end + 1 skips the -1 that closes the line.
    first = end + 1;
  }
}

void StreamlineTracerHQ::compute(const SbHeModelHQ &model, const std::vector<SbVec3f> &flow,
                                 const Parameters &parameters)
{
  begin(model, flow, parameters);
  clearOutput();
  clearSeeds();
  // Bounded both by the largest triangle id and by the vector's size.
  const int triangleCount = std::min(model.maxTriangleId + 1, int(model.triangles.size()));

  ProgressMeter progress;
  progress.start("SoStreamlinerHQ", triangleCount, 4, 4);
  StrokeCollider collider(p_.separation, p_.minSegmentLength, p_.extent);
  lineCollider_.reset(new StrokeCollider(p_.separation, p_.minSegmentLength, p_.extent));
  for (int id = triangleCount - 1; id >= 0; --id) {
    const Triangle *T = model.triangles[size_t(id)];
    if (!limitReached && usable(T)) {
      const SbVec3f c = (T->corners[0]->position + T->corners[1]->position +
                         T->corners[2]->position) * 0.33333334f;
      // A centroid with a kept line near gets no seed.
      if (!collider.anySegmentNear(T, c)) {
        seedQueue_.push_back(newSeed(c, interpolateFlow(c, T), T));
        // Lines seeded beside a line are traced before the next centroid.
        while (!seedQueue_.empty()) {
          Seed *seed = seedQueue_.front();
          seedQueue_.pop_front();
          // Once the line limit is reached, seeds still queued are only released, and the outer
          // loop seeds no more centroids.
          if (size_t(lineCount) >= maxLines)
            limitReached = true;
          // Checked again: lines traced after the seed was spawned may now run near it.
          if (!limitReached && !collider.anySegmentNear(seed->triangle, seed->position))
            traceStreamline(seed->position, seed->direction, seed->triangle, collider, lineCount);
          seedPool.release(seed);
        }
      }
    }
    progress.step();
  }
  // Example: kept lines of 5 and 3 vertices give 8 - 2 = 6 segments.
  segmentCount = int(triangles.size()) - lineCount;
  // Tapers are computed after the last line, so every neighbour is in the collider.
  computeTapers(collider);
  collider.clear();
  lineCollider_.reset();
  progress.finish();
  if (limitReached)
    printf("SoStreamlinerHQ: stopped at %d lines with %d points, the limit of one computation\n",
           lineCount, int(points.size()));
}
