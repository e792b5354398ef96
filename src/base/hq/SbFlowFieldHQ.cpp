/*
 * Keeps one FlowDirectionHQ per vertex id, taken from a shared pool, and edits only the records
 * not marked fixed. rotate, relax, unify and optimize first call isBuiltFor, which also ensures
 * that records[i] and model->vertices[i] exist for every id up to maxVertexId. unify, optimize and
 * the tension selections share the per-half-edge angles from computeEdgeAngles, which are built
 * from the current directions through frameAngle; relax measures the same differences itself, ring
 * by ring. Every rotation goes through turn, which also resets crossDirection. An edit renews
 * stamp only when some record actually turned or swapped.
 */
#include <Lumivar/hq/SbFlowFieldHQ.h>

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/HqServices.h>
#include <Lumivar/hq/LbfgsbDriver.h>
#include <Lumivar/hq/ProgressMeter.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

// clear() returns every record to this pool.
Pool &SbFlowFieldHQ::vertexPool = hqpool::flowFieldDirections;

namespace {

const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;
// Weight of a vertex with no neighbourhood to measure (selection mode 2).
const float kNoNeighbourhood = FLT_MAX;

float edgeAngle(const SbFlowFieldHQ::EdgeAngles &angles, const SbHeModelHQ::HalfEdge *h)
{
  const auto found = angles.find(h);
  return found == angles.end() ? 0.0f : found->second;
}

// An edge by its two vertex ids, whichever way it is walked.
uint64_t edgeKey(const SbHeModelHQ::Vertex &a, const SbHeModelHQ::Vertex &b)
{
  // The smaller id goes in the high half, so both walking directions give the same key: ids 7 and
  // 3 give (3 << 32) | 7.
  const uint32_t lo = static_cast<uint32_t>(std::min(a.id, b.id));
  const uint32_t hi = static_cast<uint32_t>(std::max(a.id, b.id));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

} // namespace

SbFlowFieldHQ::SbFlowFieldHQ()
{
  nextStampHQ(stamp);
  nextStampHQ(modelStamp);
}

SbFlowFieldHQ::~SbFlowFieldHQ()
{
  clear();
}

void SbFlowFieldHQ::clear()
{
  if (records.empty())
    return;
  for (FlowDirectionHQ *record : records)
    vertexPool.release(record);
  records.clear();
  nextStampHQ(modelStamp);
  nextStampHQ(stamp);
}

bool SbFlowFieldHQ::isBuiltFor(const SbHeModelHQ *model) const
{
  // Besides the stamp, records and vertices must both hold exactly maxVertexId + 1 entries, which
  // the edits rely on when they index records[i] and model->vertices[i] by id.
  return model && modelStamp == model->stamp &&
         records.size() == static_cast<size_t>(model->maxVertexId + 1) &&
         model->vertices.size() == records.size();
}

// --- frames and angles ---

float SbFlowFieldHQ::frameAngle(const Vertex &origin, const Vertex &target, const SbVec3f &v)
{
  const SbVec3f &normal = origin.normal;
  const SbVec3f d = origin.position - target.position;
  // The tangent part of the edge. If the neighbour lies along the normal it stays zero, and
  // atan2(0, 0) then gives angle 0.
  SbVec3f t = d - normal * d.dot(normal);
  const float length = t.length();
  if (length > 0.0f)
    t /= length;
  if (origin.id < target.id)
    t.negate();
  const SbVec3f b = t.cross(normal);
  return std::atan2(b.dot(v), t.dot(v));
}

float SbFlowFieldHQ::reduceHalfTurn(float delta)
{
  if (!std::isfinite(delta))
    return 0.0f;
  // Differences of two atan2 values lie within [-2 pi, 2 pi]; larger ones
  // are brought near the range first so the loops stay short.
  if (std::fabs(delta) > 4.0f * kPi)
    delta = std::remainder(delta, kPi);
  // Steps of pi leave the line unchanged: 2.0 becomes 2.0 - pi = -1.14, and -3.0 becomes 0.14.
  if (delta < -kHalfPi) {
    while (delta < -kHalfPi)
      delta += kPi;
  } else {
    while (delta > kHalfPi)
      delta -= kPi;
  }
  return delta;
}

SbVec3f SbFlowFieldHQ::rotateAboutAxis(const SbVec3f &v, const SbVec3f &axis, float alpha)
{
  const float c = std::cos(alpha);
  const float s = std::sin(alpha);
  // Rodrigues' formula: the part along the axis is kept, and the part across it turns by alpha.
  return v * c + axis.cross(v) * s + axis * (axis.dot(v) * (1.0f - c));
}

bool SbFlowFieldHQ::turn(FlowDirectionHQ &record, const SbVec3f &normal, float alpha)
{
  // A vertex without a tangent plane (zero normal) keeps its direction: the
  // rotation would only shrink it.
  if (normal.sqrLength() == 0.0f || !std::isfinite(alpha))
    return false;
  record.direction = rotateAboutAxis(record.direction, normal, alpha);
  // After any turn, crossDirection is direction x normal and no longer a principal direction.
  record.crossDirection = record.direction.cross(normal);
  return true;
}

void SbFlowFieldHQ::computeEdgeAngles(const SbHeModelHQ *model, EdgeAngles &angles) const
{
  angles.clear();
  if (!model)
    return;
  angles.reserve(model->halfEdges.size());
  for (const Triangle *triangle : model->triangles) {
    HalfEdge *h = triangle ? triangle->edge : nullptr;
    for (int k = 0; k < 3 && h; ++k, h = h->next) {
      // Already set as the twin of an earlier half-edge.
      if (angles.count(h))
        continue;
      const Vertex *origin = h->origin();
      const Vertex *target = h->vertex;
      // Half-edges with an endpoint beyond the records get no entry, so they read as 0.
      if (!origin || !target || static_cast<size_t>(origin->id) >= records.size() ||
          static_cast<size_t>(target->id) >= records.size())
        continue;
      const float a = frameAngle(*origin, *target, records[origin->id]->direction);
      const float c = frameAngle(*target, *origin, records[target->id]->direction);
      const float delta = reduceHalfTurn(c - a);
      angles[h] = delta;
      // Seen from the other end, the difference changes sign.
      if (h->twin)
        angles[h->twin] = -delta;
    }
  }
}

double SbFlowFieldHQ::localEnergy(const Vertex &vertex, const std::vector<double> &theta,
                                  const EdgeAngles &angles) const
{
  double sum = 0.0;
  for (SbHeModelHQ::RingWalk walk(vertex); walk.current(); walk.advance()) {
    const HalfEdge *h = walk.current();
    const double turn = theta[h->vertex->id] - theta[vertex.id];
    // Each term lies in [0, 2] and peaks when the turn matches the edge angle modulo pi; the minus
    // sign makes a lower energy a better fit.
    sum += 1.0 + std::cos(2.0 * (edgeAngle(angles, h) - turn));
  }
  return -sum;
}

// --- edits ---

void SbFlowFieldHQ::rotate(const SbHeModelHQ *model, float degrees)
{
  // The negated comparison also turns away a NaN angle.
  if (!isBuiltFor(model) || !(std::fabs(degrees) >= 1e-6f) || !std::isfinite(degrees))
    return;
  // Degrees to radians (pi / 180).
  const float alpha = degrees * 0.017453292f;
  bool changed = false;
  for (int i = 0; i <= model->maxVertexId; ++i)
    if (!records[i]->fixed)
      changed |= turn(*records[i], model->vertices[i]->normal, alpha);
  if (changed)
    nextStampHQ(stamp);
}

void SbFlowFieldHQ::relax(const SbHeModelHQ *model)
{
  if (!isBuiltFor(model))
    return;
  const size_t n = records.size();
  std::vector<float> alpha(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    if (records[i]->fixed)
      continue;
    const Vertex &vertex = *model->vertices[i];
    double sum = 0.0;
    int count = 0;
    for (SbHeModelHQ::RingWalk walk(vertex); walk.current(); walk.advance()) {
      const Vertex &target = *walk.current()->vertex;
      const float a = frameAngle(vertex, target, records[i]->direction);
      const float c = frameAngle(target, vertex, records[target.id]->direction);
      // Example: ring edge angles 0.2 and 0.4 give alpha 0.3, so the direction turns by -0.3.
      sum += reduceHalfTurn(c - a);
      ++count;
    }
    alpha[i] = count ? static_cast<float>(sum / count) : 0.0f;
  }
  // Turning by -alpha raises the direction's frame angles by alpha.
  bool changed = false;
  for (size_t i = 0; i < n; ++i)
    if (std::fabs(alpha[i]) > 1e-6f)
      changed |= turn(*records[i], model->vertices[i]->normal, -alpha[i]);
  if (changed)
    nextStampHQ(stamp);
}

void SbFlowFieldHQ::unify(const SbHeModelHQ *model)
{
  if (!isBuiltFor(model))
    return;
  const size_t n = records.size();
  std::vector<double> theta(n, 0.0);
  EdgeAngles angles;
  computeEdgeAngles(model, angles);
  for (size_t i = 0; i < n; ++i) {
    if (records[i]->fixed)
      continue;
    const Vertex &vertex = *model->vertices[i];
    const double e0 = localEnergy(vertex, theta, angles);
    // Tries a quarter turn. theta keeps earlier decisions, so later vertices in id order see the
    // flips already chosen, while the edge angles stay as they were computed before the loop.
    theta[i] = 1.5707963267948966;
    const double e1 = localEnergy(vertex, theta, angles);
    // A tie keeps the direction.
    if (!(e1 < e0))
      theta[i] = 0.0;
  }
  bool changed = false;
  for (size_t i = 0; i < n; ++i) {
    if (theta[i] > 1e-6) {
      // Swapping the two perpendicular tangent vectors is a quarter turn up to sign.
      std::swap(records[i]->direction, records[i]->crossDirection);
      changed = true;
    }
  }
  if (changed)
    nextStampHQ(stamp);
}

void SbFlowFieldHQ::optimize(const SbHeModelHQ *model, float cost)
{
  if (!isBuiltFor(model) || model->vertices.empty())
    return;
  const size_t count = records.size();
  // variableOf maps a vertex id to its optimisation variable (-1 when fixed); vertexOf maps back.
  std::vector<int> variableOf(count, -1);
  std::vector<int> vertexOf;
  for (size_t i = 0; i < count; ++i) {
    if (!records[i]->fixed) {
      variableOf[i] = static_cast<int>(vertexOf.size());
      vertexOf.push_back(static_cast<int>(i));
    }
  }
  const int n = static_cast<int>(vertexOf.size());
  if (n == 0)
    return;

  EdgeAngles angles;
  computeEdgeAngles(model, angles);
  // The rings of the free vertices, flattened: the neighbour's variable
  // (-1: fixed, angle 0) and the edge angle, per outgoing half-edge.
  std::vector<int> ringStart(n + 1, 0);
  std::vector<int> ringVariable;
  std::vector<double> ringAngle;
  for (int i = 0; i < n; ++i) {
    // ringStart marks each variable's slice of the flat arrays: rings of 5 and 6 half-edges give
    // ringStart {0, 5, 11}.
    ringStart[i] = static_cast<int>(ringVariable.size());
    for (SbHeModelHQ::RingWalk walk(*model->vertices[vertexOf[i]]); walk.current();
         walk.advance()) {
      const HalfEdge *h = walk.current();
      ringVariable.push_back(variableOf[h->vertex->id]);
      ringAngle.push_back(edgeAngle(angles, h));
    }
  }
  ringStart[n] = static_cast<int>(ringVariable.size());

  // Each g(i) takes only the terms of i's own ring, although an edge
  // between two free vertices enters f from both ends.
  const double weight = cost;
  auto evaluate = [&](const std::vector<double> &x, std::vector<double> &g) {
    double f = 0.0;
    for (int i = 0; i < n; ++i) {
      const double b = x[i];
      double gi = 0.0;
      for (int k = ringStart[i]; k < ringStart[i + 1]; ++k) {
        // A fixed neighbour never turns, so its angle is 0.
        const double a = ringVariable[k] >= 0 ? x[ringVariable[k]] : 0.0;
        const double phi = 2.0 * (a - b);
        const double twist = 2.0 * ringAngle[k] - phi;
        f -= weight * (std::cos(phi) + 1.0) + (std::cos(twist) + 1.0);
        // The derivative of this ring's terms with respect to b, using dphi/db = -2 and dtwist/db
        // = 2.
        gi += 2.0 * std::sin(twist) - 2.0 * weight * std::sin(phi);
      }
      g[i] = gi;
    }
    return f;
  };

  LbfgsbDriver driver(n, 8);
  // factr scales machine precision in the relative energy-reduction stopping test; pgtol 0
  // switches off the projected-gradient test.
  driver.factr = 1.0e7;
  driver.pgtol = 0.0;
  driver.iprint = 0;
  // Energy at the starting x, before any iteration.
  const double first = evaluate(driver.x, driver.g);
  if (!std::isfinite(first))
    return;
  double last = first;
  driver.reset();
  // Reverse communication: EVALUATE asks for f and g at driver.x, and NEW_ITERATE reports an
  // accepted step. Any other answer ends the run, and CONVERGED ends it without a message.
  for (;;) {
    const int step = driver.iterate();
    if (step == LbfgsbDriver::EVALUATE) {
      // last always holds the most recently evaluated energy.
      driver.f = last = evaluate(driver.x, driver.g);
      continue;
    }
    if (step == LbfgsbDriver::NEW_ITERATE) {
      if (driver.iterations() >= MAX_OPTIMIZE_ITERATIONS) {
        printf("SbFlowFieldHQ::optimize: stopped after %i iterations\n", driver.iterations());
        break;
      }
      continue;
    }
    if (step != LbfgsbDriver::CONVERGED)
      printf("SbFlowFieldHQ::optimize: l-bfgs-b failed!\n");
    break;
  }
  lastIterations_ = driver.iterations();

  bool changed = false;
  for (int i = 0; i < n; ++i)
    if (std::fabs(driver.x[i]) > 1e-6)
      changed |= turn(*records[vertexOf[i]], model->vertices[vertexOf[i]]->normal,
                      static_cast<float>(driver.x[i]));
  if (changed) {
    nextStampHQ(stamp);
    printf("SbFlowFieldHQ::optimize: %i iterations, %.1f -> %.1f\n", driver.iterations(), first,
           last);
  }
  fflush(stdout);
}

// --- selection weights ---

void SbFlowFieldHQ::selectTensionGeo(const SbHeModelHQ *model, float radius,
                                     ProgressMeter &progress)
{
  const SbVec3f extent = model->bboxMax - model->bboxMin;
  // Example: extent (2, 1, 0.5) and radius 0.1 give a sphere of radius 0.2, so r2 = 0.04.
  const float largest = std::max(extent[0], std::max(extent[1], extent[2]));
  const float r2 = (largest * radius) * (largest * radius);
  EdgeAngles angles;
  computeEdgeAngles(model, angles);

  std::vector<const Triangle *> stack;
  std::unordered_set<uint64_t> handled;
  for (size_t i = 0; i < records.size(); ++i) {
    const Vertex &centre = *model->vertices[i];
    stack.clear();
    handled.clear();
    // Flood fill over triangles starting from the centre's fan; it crosses an edge into the twin's
    // triangle only when part of that edge lies inside the sphere.
    for (SbHeModelHQ::RingWalk walk(centre); walk.current(); walk.advance())
      if (walk.current()->triangle)
        stack.push_back(walk.current()->triangle);
    const bool hasTriangles = !stack.empty();
    double total = 0.0, tension = 0.0;
    while (!stack.empty()) {
      const Triangle *triangle = stack.back();
      stack.pop_back();
      const HalfEdge *h = triangle->edge;
      for (int k = 0; k < 3 && h; ++k, h = h->next) {
        const Vertex *origin = h->origin();
        // Each undirected edge counts once, even though a triangle may be pushed more than once.
        if (!origin || !handled.insert(edgeKey(*origin, *h->vertex)).second)
          continue;
        const float w =
            segmentSphereFraction(origin->position, h->vertex->position, centre.position, r2);
        if (!(w > 1e-6f))
          continue;
        if (h->twin && h->twin->triangle)
          stack.push_back(h->twin->triangle);
        total += w;
        // Weighted by the fraction of the edge inside the sphere, so the result is a
        // length-weighted mean of |edge angle|.
        tension += std::fabs(edgeAngle(angles, h)) * w;
      }
    }
    records[i]->weight =
        hasTriangles && total > 1e-6 ? static_cast<float>(tension / total) : kNoNeighbourhood;
    progress.step();
  }
}

void SbFlowFieldHQ::selectTensionRing(const SbHeModelHQ *model)
{
  EdgeAngles angles;
  computeEdgeAngles(model, angles);
  for (size_t i = 0; i < records.size(); ++i) {
    float sum = 0.0f;
    for (SbHeModelHQ::RingWalk walk(*model->vertices[i]); walk.current(); walk.advance())
      sum += std::fabs(edgeAngle(angles, walk.current()));
    records[i]->weight = sum;
  }
}

void SbFlowFieldHQ::setTolerance(float tolerance)
{
  if (records.empty())
    return;
  bool any = false;
  float largest = 0.0f;
  for (const FlowDirectionHQ *record : records) {
    const float w = record->weight;
    // If no weight qualifies, largest stays 0 and only negative weights end up fixed. A NaN weight
    // is never below the limit, so it stays free.
    if (std::isfinite(w) && w < kNoNeighbourhood && (!any || w > largest)) {
      largest = w;
      any = true;
    }
  }
  // Example: largest 2.0 and tolerance 0.25 give limit 0.5, so weight 0.3 is fixed and 0.7 stays
  // free.
  const float limit = largest * tolerance;
  for (FlowDirectionHQ *record : records)
    record->fixed = record->weight < limit;
}

float SbFlowFieldHQ::segmentSphereFraction(const SbVec3f &a, const SbVec3f &b, const SbVec3f &c,
                                           float r2)
{
  const float ca2 = (c - a).sqrLength();
  const float cb2 = (c - b).sqrLength();
  // Both ends inside: the whole segment counts.
  if (ca2 <= r2 && cb2 <= r2)
    return 1.0f;
  const float d = (b - a).length();
  if (!(d > 0.0f))
    return 0.0f;
  const SbVec3f u = (b - a) / d;
  // e is the position along ab closest to c, q2 the squared distance of c from the line, and g
  // half the chord the sphere cuts from it.
  const float e = (c - a).dot(u);
  // The closest point lies before a and a is outside, so the segment only moves away from c.
  if (e < 0.0f && ca2 > r2)
    return 0.0f;
  const float q2 = ca2 - e * e;
  if (q2 > r2)
    return 0.0f;
  const float g = std::sqrt(r2 - q2);
  // The chord [e - g, e + g] clipped to [0, d]. Example: a at c, b 2 away, r2 1: e is 0, g is 1,
  // and the fraction is (1 - 0) / 2 = 0.5.
  const float lo = std::min(std::max(e - g, 0.0f), d);
  if (e + g >= 0.0f)
    return (std::min(d, e + g) - lo) / d;
  // The chord ends before a; lo clamps to 0, so this gives 0.
  return -lo / d;
}
