// Per-vertex curvature of a winged-edge object: the mesh side of the
// measures (rings, face centroids, per-object passes); the fit and the shape
// formulas are in Curvature.cpp.

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Lumivar/mesh/Curvature.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>

#include "MeshMath.h"

#include <Inventor/SbViewVolume.h>

#include <algorithm>
#include <cmath>

namespace {

// Positions of the other ends of v's edges, walking round v from edges[0].
std::vector<SbVec3f> ringOf(const WEVertex &v)
{
  // The first entry comes from edges[0] and the rest from walkAround, which stops when the walk
  // returns to edges[0]. A broken or non-manifold ring ends early, so the ring can have fewer
  // points than v has edges.
  std::vector<SbVec3f> ring;
  if (v.edges.empty())
    return ring;
  ring.reserve(v.edges.size());
  const WEEdge *first = v.edges[0];
  ring.push_back(first->otherVertex(&v)->position);
  v.walkAround(first, [&](const WEEdge *e) {
    ring.push_back(e->otherVertex(&v)->position);
    return true;
  });
  return ring;
}

// These combine the pair (k1, k2) that getPrincipalCurvatures gives, with k1 >= k2. Each must keep
// the Measure signature, because principalMeasure hands them out alongside the lmesh shape
// formulas.
double maxCurvature(double k1, double) { return k1; }
double minCurvature(double, double k2) { return k2; }
double meanCurvature(double k1, double k2) { return (k1 + k2) / 2.0; }
double gaussCurvature(double k1, double k2) { return k1 * k2; }
double maxAbsCurvature(double k1, double k2) { return std::max(std::fabs(k1), std::fabs(k2)); }
double minAbsCurvature(double k1, double k2) { return std::min(std::fabs(k1), std::fabs(k2)); }

typedef double (*Measure)(double k1, double k2);

double measureAt(const WEVertex &v, Measure measure)
{
  // The ring is fitted again on every call; nothing is cached between measures.
  double k1 = 0.0, k2 = 0.0;
  v.getPrincipalCurvatures(k1, k2);
  return measure(k1, k2);
}

// The measure of (k1, k2) that a CurvatureMode computes, or null.
Measure principalMeasure(int mode)
{
  // CURV_AVERAGE, CURV_SING_INDEX, CURV_SILHOUETTE_INDEX and unknown modes get null.
  // computeCurvature then falls through to its later branches.
  switch (mode) {
  case SoGenerateWingedEdge::CURV_MIN: return minCurvature;
  case SoGenerateWingedEdge::CURV_MAX: return maxCurvature;
  case SoGenerateWingedEdge::CURV_MEAN: return meanCurvature;
  case SoGenerateWingedEdge::CURV_GAUSS: return gaussCurvature;
  case SoGenerateWingedEdge::CURV_MAXABS: return maxAbsCurvature;
  case SoGenerateWingedEdge::CURV_MINABS: return minAbsCurvature;
  case SoGenerateWingedEdge::CURV_SHAPE_INDEX: return lmesh::shapeIndex;
  case SoGenerateWingedEdge::CURV_MODIFIED_SHAPE_INDEX: return lmesh::modifiedShapeIndex;
  case SoGenerateWingedEdge::CURV_SCALED_MODIFIED_SHAPE_INDEX:
    return lmesh::scaledModifiedShapeIndex;
  case SoGenerateWingedEdge::CURV_FOLD_INDEX: return lmesh::foldIndex;
  default: return nullptr;
  }
}

// Every write into values[] or the per-index tables is guarded by this. Records with negative or
// too-large indices are skipped, so no write goes past the numVertices entries.
bool hasIndex(const WEVertex *v, int count)
{
  return v->index >= 0 && v->index < count;
}

// How far the principal curvatures of each vertex differ from those
// interpolated (inverse squared distance over the vertex and its ring) half
// a mean edge length away along its principal directions. threshold >= 0:
// 2 when all eight differences are below it, 1 when the four along one
// direction are, else 0; threshold < 0: the largest difference.
void singularityIndex(const WingedEdgeObject &object, double *values, double threshold)
{
  double length = 0.0;
  for (const WEEdge &e : object.edges)
    length += (e.vertex2->position - e.vertex1->position).length();
  // h is half the mean edge length: two edges of lengths 2 and 4 give 6 / (2 * 2) = 1.5. Without
  // edges h is 0, so every probe lands on the vertex itself.
  const double h = object.edges.empty() ? 0.0 : length / (2.0 * double(object.edges.size()));

  const int count = object.numVertices;
  // The tables are sized by numVertices, with a negative count clamped to zero.
  std::vector<double> K1(size_t(std::max(count, 0)), 0.0), K2(K1);
  std::vector<SbVec3f> D1(K1.size(), SbVec3f(0, 0, 0)), D2(D1);
  // Every vertex is fitted once up front, because its curvatures are read again by each
  // neighbour's interpolation.
  for (const WEVertex &v : object.vertices)
    if (hasIndex(&v, count))
      v.computePrincipalCurvatures(K1[size_t(v.index)], K2[size_t(v.index)], D1[size_t(v.index)],
                                   D2[size_t(v.index)]);

  std::vector<const WEVertex *> samples;
  for (const WEVertex &v : object.vertices) {
    if (!hasIndex(&v, count))
      continue;
    const size_t i = size_t(v.index);
    samples.clear();
    for (const WEEdge *e : v.edges) {
      const WEVertex *other = e->otherVertex(&v);
      if (hasIndex(other, count))
        samples.push_back(other);
    }
    // v is always a sample, so weights below can never stay zero.
    samples.push_back(&v);

    const SbVec3f step1 = D1[i] * float(h), step2 = D2[i] * float(h);
    const SbVec3f probes[4] = {v.position + step1, v.position - step1, v.position + step2,
                               v.position - step2};
    bool below[4] = {true, true, true, true};
    double largest = 0.0;
    for (int p = 0; p < 4; ++p) {
      double weights = 0.0, sum1 = 0.0, sum2 = 0.0;
      for (const WEVertex *s : samples) {
        const double distance2 = (s->position - probes[p]).sqrLength();
        const size_t k = size_t(s->index);
        // An inverse squared weight would be infinite here, so this sample's curvatures are taken
        // outright. With h = 0 this is how each probe ends, on v or on a ring vertex at the same
        // spot.
        if (distance2 == 0.0) { // the probe sits on this sample
          sum1 = K1[k];
          sum2 = K2[k];
          weights = 1.0;
          break;
        }
        weights += 1.0 / distance2;
        sum1 += K1[k] / distance2;
        sum2 += K2[k] / distance2;
      }
      const double diff1 = std::fabs(K1[i] - sum1 / weights);
      const double diff2 = std::fabs(K2[i] - sum2 / weights);
      // With threshold < 0 no difference counts as below, but then value keeps largest anyway.
      // With threshold 0 nothing is below, so the result is 0.
      below[p] = diff1 < threshold && diff2 < threshold;
      largest = std::max(largest, std::max(diff1, diff2));
    }
    double value = largest;
    // Example: the probes at +d1 and -d1 are below the threshold, but one along d2 is not; the
    // result is 1.
    if (threshold >= 0.0) {
      if (below[0] && below[1] && below[2] && below[3])
        value = 2.0;
      else if ((below[0] && below[1]) || (below[2] && below[3]))
        value = 1.0;
      else
        value = 0.0;
    }
    values[i] = value;
  }
}

// Angle (radians, 0 to pi/2) between each vertex normal and the line of
// sight through the vertex; pi/2 marks silhouette vertices.
void silhouetteIndex(const WingedEdgeObject &object, double *values, const SbViewVolume &viewVolume)
{
  const SbVec3f direction = lmesh::normalized(viewVolume.getProjectionDirection());
  // An orthographic view sights every vertex along the one projection direction. A perspective
  // view uses the ray from the sight point at distance 0 to the vertex.
  const bool orthographic = viewVolume.getProjectionType() == SbViewVolume::ORTHOGRAPHIC;
  const SbVec3f eye = viewVolume.getSightPoint(0.0f);
  for (const WEVertex &v : object.vertices) {
    if (!hasIndex(&v, object.numVertices))
      continue;
    const SbVec3f sight = orthographic ? direction : lmesh::normalized(v.position - eye);
    // fabs folds back-facing normals onto front-facing ones, keeping the angle within 0 to pi/2.
    // The min keeps rounding above 1 out of acos's domain.
    const double cosine = std::fabs(double(lmesh::normalized(v.normal).dot(sight)));
    values[v.index] = std::acos(std::min(1.0, cosine));
  }
}

} // namespace

lmesh::PrincipalCurvatures lmesh::fitPrincipalCurvatures(const WEVertex &v)
{
  return fitPrincipalCurvatures(v.position, v.normal, ringOf(v));
}

void WEVertex::computePrincipalCurvatures(double &k1, double &k2, SbVec3f &d1, SbVec3f &d2) const
{
  const lmesh::PrincipalCurvatures fit = lmesh::fitPrincipalCurvatures(*this);
  k1 = fit.k1;
  k2 = fit.k2;
  d1 = fit.d1;
  d2 = fit.d2;
}

void WEVertex::getPrincipalCurvatures(double &k1, double &k2) const
{
  SbVec3f d1, d2;
  // Only the curvatures are wanted here; the directions are thrown away.
  computePrincipalCurvatures(k1, k2, d1, d2);
}

double WEVertex::getMaxCurvature() const { return measureAt(*this, maxCurvature); }
double WEVertex::getMinCurvature() const { return measureAt(*this, minCurvature); }
double WEVertex::getMaxAbsCurvature() const { return measureAt(*this, maxAbsCurvature); }
double WEVertex::getMinAbsCurvature() const { return measureAt(*this, minAbsCurvature); }
double WEVertex::getMeanCurvature() const { return measureAt(*this, meanCurvature); }
double WEVertex::getGaussCurvature() const { return measureAt(*this, gaussCurvature); }

double WEVertex::computeCentroidCurvature(const std::vector<SbVec3f> &faceCentroids) const
{
  SbVec3f sum(0, 0, 0);
  int count = 0;
  // Faces missing from the centroid table, or with a bad index, are skipped. A face appears once
  // for each of its edges that meets v, so an interior face usually counts twice.
  auto add = [&](const WEFace *f) {
    if (f && f->index >= 0 && size_t(f->index) < faceCentroids.size()) {
      sum += faceCentroids[size_t(f->index)];
      ++count;
    }
  };
  for (const WEEdge *e : edges) {
    add(e->face1);
    add(e->face2);
  }
  if (count == 0)
    return 0.0;
  // offset is c - position, and its negated dot with the normal is (position - c) . n. Example:
  // position (0,0,1), c at the origin and normal (0,0,1) give 1.
  const SbVec3f offset = sum / float(count) - position;
  if (normal == SbVec3f(0, 0, 0))
    return offset.length();
  return -double(offset.dot(lmesh::normalized(normal)));
}

void WingedEdgeObject::computeCurvature(double *values, int mode, double threshold,
                                        const SbViewVolume &viewVolume) const
{
  // The centroids are computed once for the whole object, not once per vertex.
  if (mode == SoGenerateWingedEdge::CURV_AVERAGE) {
    const std::vector<SbVec3f> centroids = computeFaceCentroids();
    for (const WEVertex &v : vertices)
      if (hasIndex(&v, numVertices))
        values[v.index] = v.computeCentroidCurvature(centroids);
  } else if (const Measure measure = principalMeasure(mode)) {
    for (const WEVertex &v : vertices)
      if (hasIndex(&v, numVertices))
        values[v.index] = measureAt(v, measure);
  } else if (mode == SoGenerateWingedEdge::CURV_SING_INDEX) {
    singularityIndex(*this, values, threshold);
  } else if (mode == SoGenerateWingedEdge::CURV_SILHOUETTE_INDEX) {
    silhouetteIndex(*this, values, viewVolume);
  }
}

SbVec3f WEFace::computeCentroid() const
{
  SbVec3f sum(0, 0, 0);
  int count = 0;
  // The walk takes at most the face's edge count of steps. When it does not close, the corners met
  // so far still make up the mean.
  walk([&](const WEEdge *, const WEVertex *corner) {
    sum += corner->position;
    ++count;
  });
  return count > 0 ? sum / float(count) : sum;
}

std::vector<SbVec3f> WingedEdgeObject::computeFaceCentroids() const
{
  // A negative numFaces gives an empty table. Faces whose index falls outside it leave no
  // centroid.
  std::vector<SbVec3f> centroids(std::max(numFaces, 0), SbVec3f(0, 0, 0));
  for (const WEFace &f : faces)
    if (f.index >= 0 && f.index < numFaces)
      centroids[f.index] = f.computeCentroid();
  return centroids;
}
