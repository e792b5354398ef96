#include <Lumivar/edges/GaussMap.h>

#include <Lumivar/edges/SilhouetteCore.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const SbVec3f kCorners[8] = {{-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1},
                             {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}};
// Cube edges as corner pairs, and each cube face's edges in test order.
const int kCubeEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 0}, {5, 1},
                               {6, 2}, {7, 3}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
const int kFaceEdges[6][4] = {{0, 1, 2, 3}, {0, 4, 5, 8},  {1, 5, 6, 9},
                              {2, 6, 7, 10}, {3, 7, 4, 11}, {8, 9, 10, 11}};

// Crossing points closer than this are one point (a circle through a corner).
constexpr double kSamePoint = 1e-6;
// Relative distance (to |h| |p|) within which a chord end lies on a clipping
// plane: some single-precision rounding steps.
constexpr double kOnPlane = 1e-6;
// An arc piece is a candidate when it comes this close (2-D cube-face units)
// to the line of the view circle's chord. Far above the rounding of the arcs
// (about 1e-6), far below a cell; the side test decides candidates.
constexpr double kBand = 1e-4;
// Margins of the rasterised chords and arcs: together they cover the band,
// so a crossing on a cell border is found from either cell.
constexpr double kChordMargin = 2e-4;
constexpr double kArcMargin = 1e-6;

double dot(const SbVec3f &a, const SbVec3f &b)
{
  return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
}

int cellCoordinate(double u)
{
  const double c = (u + 1.0) * GaussMap::kHalfGrid;
  if (!(c > 0.0))
    return 0; // also NaN
  if (c >= GaussMap::kGridSize - 1)
    return GaussMap::kGridSize - 1;
  return int(c);
}

} // namespace

GaussMap::GaussMap()
{
}

void GaussMap::reset(int objects, bool large)
{
  objects_.clear();
  objects_.resize(size_t(std::max(objects, 0)));
  large_ = large;
}

bool GaussMap::isBuilt(int slot) const
{
  return slot >= 0 && size_t(slot) < objects_.size() && objects_[size_t(slot)].built;
}

double GaussMap::planeParameter(const SbVec3f &p0, const SbVec3f &p1, const SbVec3f &n,
                                const SbVec3f &q)
{
  const float denominator = float(dot(n, p1 - p0));
  if (denominator == 0.0f)
    return std::numeric_limits<double>::quiet_NaN();
  return dot(n, q - p0) / denominator;
}

void GaussMap::greatCircleOnCube(const SbVec3f &n, Chord chords[6])
{
  SbVec3f point[12];
  bool crossed[12];
  for (int j = 0; j < 12; ++j) {
    const SbVec3f &a = kCorners[kCubeEdges[j][0]], &b = kCorners[kCubeEdges[j][1]];
    const double t = planeParameter(a, b, n, SbVec3f(0, 0, 0));
    crossed[j] = t >= 0.0 && t <= 1.0;
    if (crossed[j])
      for (int k = 0; k < 3; ++k)
        point[j][k] = float(a[k] + t * (double(b[k]) - a[k]));
  }
  for (int face = 0; face < 6; ++face) {
    SbVec3f distinct[4];
    int count = 0;
    for (int j : kFaceEdges[face]) {
      if (!crossed[j])
        continue;
      bool seen = false;
      for (int k = 0; k < count; ++k)
        seen = seen || double((distinct[k] - point[j]).length()) < kSamePoint;
      if (!seen)
        distinct[count++] = point[j];
    }
    Chord &chord = chords[face];
    chord = Chord();
    double best = -1.0;
    for (int i = 0; i < count; ++i)
      for (int k = i + 1; k < count; ++k) {
        const double d = (distinct[k] - distinct[i]).length();
        if (d > best) {
          best = d;
          chord.exists = true;
          chord.p = distinct[i];
          chord.q = distinct[k];
        }
      }
  }
}

void GaussMap::clipToHalfSpace(const SbVec3f &h, Chord &chord)
{
  if (!chord.exists)
    return;
  const double a = dot(h, chord.p), b = dot(h, chord.q);
  // Chord ends are single-precision points: an end that a clip (by this
  // plane or the same plane again, as for an edge between opposite face
  // normals) put on the plane may come out a rounding step behind it. Such
  // an end counts as on the plane; a longer arc only adds candidates, which
  // the side test decides.
  const double onPlane =
      kOnPlane * std::sqrt(dot(h, h)) * std::max(std::sqrt(dot(chord.p, chord.p)),
                                                 std::sqrt(dot(chord.q, chord.q)));
  if (a >= -onPlane && b >= -onPlane)
    return;
  if (!(a > 0.0) && !(b > 0.0)) {
    chord = Chord();
    return;
  }
  // The ends lie on both sides: the crossing is inside the chord, whatever
  // the rounding of t says.
  const double t =
      std::min(1.0, std::max(0.0, planeParameter(chord.p, chord.q, h, SbVec3f(0, 0, 0))));
  SbVec3f x;
  for (int k = 0; k < 3; ++k)
    x[k] = float(chord.p[k] + t * (double(chord.q[k]) - chord.p[k]));
  (a > 0.0 ? chord.q : chord.p) = x;
}

SbVec2f GaussMap::cubeFaceCoordinates(const SbVec3f &point, int face)
{
  switch (face) {
  case 0:
  case 5:
    return SbVec2f(point[0], point[2]);
  case 1:
  case 3:
    return SbVec2f(point[0], point[1]);
  case 2:
  case 4:
    return SbVec2f(point[1], point[2]);
  default:
    std::printf("Error: Cube has only 6 faces\n");
    return SbVec2f(0, 0);
  }
}

int GaussMap::rasterizeSegment(std::vector<int> &out, const SbVec2f &a, const SbVec2f &b,
                               double margin)
{
  out.clear();
  const double ax = a[0], ay = a[1], dx = double(b[0]) - ax, dy = double(b[1]) - ay;
  const int c0 = cellCoordinate(std::min(ax, double(b[0])) - margin);
  const int c1 = cellCoordinate(std::max(ax, double(b[0])) + margin);
  for (int c = c0; c <= c1; ++c) {
    // The part of the segment over column c, widened by the margin.
    double t0 = 0.0, t1 = 1.0;
    if (std::fabs(dx) > 1e-12) {
      t0 = (c / kHalfGrid - 1.0 - margin - ax) / dx;
      t1 = ((c + 1) / kHalfGrid - 1.0 + margin - ax) / dx;
      if (t0 > t1)
        std::swap(t0, t1);
      t0 = std::max(t0, 0.0);
      t1 = std::min(t1, 1.0);
      if (t0 > t1)
        continue;
    }
    const double y0 = ay + t0 * dy, y1 = ay + t1 * dy;
    const int r0 = cellCoordinate(std::min(y0, y1) - margin);
    const int r1 = cellCoordinate(std::max(y0, y1) + margin);
    for (int r = r0; r <= r1; ++r)
      out.push_back(c * kGridSize + r);
  }
  const int count = int(out.size());
  out.push_back(-1);
  return count;
}

std::uint64_t GaussMap::nextVisitStamp()
{
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

bool GaussMap::insertEdgeArc(WEEdge *e, Object &target, std::vector<std::vector<int>> *cells)
{
  const SbVec3f axis = e->vertex2->position - e->vertex1->position;
  if (axis == SbVec3f(0, 0, 0))
    return false;
  Chord chords[6];
  greatCircleOnCube(axis, chords);
  // The two half-spaces keep the arc between the face normals (or its
  // antipode, which meets a great circle exactly when the arc does).
  const SbVec3f h = e->face1->normal.cross(axis), m = axis.cross(e->face2->normal);
  bool placed = false;
  for (int face = 0; face < 6; ++face) {
    Chord &chord = chords[face];
    clipToHalfSpace(h, chord);
    clipToHalfSpace(m, chord);
    if (!chord.exists)
      continue;
    CubeFace &cubeFace = target.faces[face];
    const Arc arc{e, cubeFaceCoordinates(chord.p, face), cubeFaceCoordinates(chord.q, face)};
    if (cells) {
      rasterizeSegment(cellBuffer_, arc.a0, arc.a1, kArcMargin);
      std::vector<int> &pairs = (*cells)[size_t(face)];
      for (size_t k = 0; k + 1 < cellBuffer_.size(); ++k) {
        pairs.push_back(cellBuffer_[k]);
        pairs.push_back(int(cubeFace.arcs.size()));
      }
    }
    cubeFace.arcs.push_back(arc);
    placed = true;
  }
  return placed;
}

void GaussMap::build(Object &target, WingedEdgeObject &object)
{
  target.built = true;
  ++builds_;
  // Per cube face, (cell, arc) pairs while the arcs are inserted.
  std::vector<std::vector<int>> cells(large_ ? 6 : 0);
  for (WEEdge &e : object.edges) {
    if (!e.face1 || !e.face2 || !e.vertex1 || !e.vertex2)
      continue;
    // Equal normals lie on one side in every view.
    if (e.face1->normal == e.face2->normal)
      continue;
    if (!insertEdgeArc(&e, target, large_ ? &cells : nullptr))
      target.unplaced.push_back(&e);
  }
  if (!large_)
    return;
  for (int face = 0; face < 6; ++face) {
    CubeFace &cubeFace = target.faces[face];
    const std::vector<int> &pairs = cells[size_t(face)];
    cubeFace.cellStart.assign(kCellsPerFace + 1, 0);
    for (size_t k = 0; k < pairs.size(); k += 2)
      ++cubeFace.cellStart[size_t(pairs[k]) + 1];
    for (int c = 0; c < kCellsPerFace; ++c)
      cubeFace.cellStart[size_t(c) + 1] += cubeFace.cellStart[size_t(c)];
    cubeFace.cellArcs.resize(pairs.size() / 2);
    std::vector<int> next(cubeFace.cellStart.begin(), cubeFace.cellStart.end() - 1);
    for (size_t k = 0; k < pairs.size(); k += 2)
      cubeFace.cellArcs[size_t(next[size_t(pairs[k])]++)] = cubeFace.arcs[size_t(pairs[k + 1])];
    cubeFace.arcs = std::vector<Arc>();
  }
}

void GaussMap::search(int slot, WingedEdgeObject &object, const SbVec3f &direction,
                      std::vector<WEEdge *> &found)
{
  if (slot < 0)
    return;
  if (size_t(slot) >= objects_.size())
    objects_.resize(size_t(slot) + 1);
  Object &target = objects_[size_t(slot)];
  if (!target.built)
    build(target, object);

  Chord chords[6];
  greatCircleOnCube(direction, chords);
  for (int face = 0; face < 6; ++face) {
    const Chord &chord = chords[face];
    if (!chord.exists)
      continue;
    const SbVec2f a = cubeFaceCoordinates(chord.p, face), b = cubeFaceCoordinates(chord.q, face);
    // Signed distances to the chord's line, scaled by |g|.
    const double gx = -(double(b[1]) - a[1]), gy = double(b[0]) - a[0];
    const double band = kBand * std::sqrt(gx * gx + gy * gy);
    auto nearLine = [&](const Arc &arc) {
      const double d0 = gx * (double(arc.a0[0]) - a[0]) + gy * (double(arc.a0[1]) - a[1]);
      const double d1 = gx * (double(arc.a1[0]) - a[0]) + gy * (double(arc.a1[1]) - a[1]);
      return std::min(d0, d1) <= band && std::max(d0, d1) >= -band;
    };
    const CubeFace &cubeFace = target.faces[face];
    if (!large_) {
      for (const Arc &arc : cubeFace.arcs)
        if (nearLine(arc) && silhouette::changesSide(*arc.edge, direction))
          found.push_back(arc.edge);
      continue;
    }
    // Each edge once per cube face, although its arc may lie in several
    // of the cells along the chord.
    const std::uint64_t stamp = nextVisitStamp();
    rasterizeSegment(cellBuffer_, a, b, kChordMargin);
    for (size_t k = 0; k + 1 < cellBuffer_.size(); ++k) {
      const int cell = cellBuffer_[k];
      for (int i = cubeFace.cellStart[size_t(cell)]; i < cubeFace.cellStart[size_t(cell) + 1]; ++i) {
        const Arc &arc = cubeFace.cellArcs[size_t(i)];
        if (!nearLine(arc) || arc.edge->visitStamp == stamp)
          continue;
        arc.edge->visitStamp = stamp;
        if (silhouette::changesSide(*arc.edge, direction))
          found.push_back(arc.edge);
      }
    }
  }
  for (WEEdge *e : target.unplaced)
    if (silhouette::changesSide(*e, direction))
      found.push_back(e);
}
