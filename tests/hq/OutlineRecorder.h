#ifndef LUMIVAR_TESTS_HQ_OUTLINERECORDER_H
#define LUMIVAR_TESTS_HQ_OUTLINERECORDER_H

// Helpers for the outline builder tests: a builder that records what it
// emits, and line sets made from pixel points.

#include <Lumivar/hq/ContourOutlineHQ.h>

#include <cmath>
#include <vector>

namespace hqtest {

// The records of the tests' vertex lists.
inline Pool &vertexPool()
{
  static Pool pool("test vertex pool");
  return pool;
}

// Outline pieces alive.
inline int livePieces()
{
  return ContourLineHQ::pool.liveCount() + ContourArcHQ::pool.liveCount();
}

constexpr float kPi = 3.14159265358979323846f;

// One recorded outline piece.
struct Piece {
  bool arc = false;
  float x = 0, y = 0;                              // line: the point
  float cx = 0, cy = 0, radius = 0, start = 0, end = 0; // arc
};

struct Dot {
  SbVec2f centre;
  float radius;
};

// Records every outline (its pieces in head-to-tail order) and every dot.
class RecordingOutline : public ContourOutlineHQ {
public:
  std::vector<std::vector<Piece>> outlines;
  std::vector<Dot> dots;

  void outputContours() override
  {
    std::vector<Piece> pieces;
    for (ContourElementHQ *e = takeOutline(); e;) {
      Piece p;
      if (auto *arc = dynamic_cast<ContourArcHQ *>(e)) {
        p.arc = true;
        p.cx = arc->cx;
        p.cy = arc->cy;
        p.radius = arc->radius;
        p.start = arc->startAngle;
        p.end = arc->endAngle;
      } else if (auto *line = dynamic_cast<ContourLineHQ *>(e)) {
        p.x = line->x;
        p.y = line->y;
      }
      pieces.push_back(p);
      ContourElementHQ *following = e->next;
      e->release();
      e = following;
    }
    outlines.push_back(pieces);
  }
  void outputDot(const SbVec2f &centre, float radius) override { dots.push_back({centre, radius}); }
};

// Line points from pixel positions; a NaN point ends a polyline (-1).
inline std::vector<LinePointHQ> pointsOf(const std::vector<SbVec2f> &pixels)
{
  std::vector<LinePointHQ> points;
  int k = 0;
  for (const SbVec2f &p : pixels) {
    LinePointHQ lp;
    if (!std::isnan(p[0])) {
      lp.vertex = k++;
      lp.screen = p;
      lp.position.setValue(p[0], p[1], 0);
    }
    points.push_back(lp);
  }
  if (points.empty() || points.back().vertex >= 0)
    points.push_back(LinePointHQ());
  return points;
}

inline SbVec2f breakPoint()
{
  return SbVec2f(NAN, NAN);
}

// The dot spacing of round dots: pi / (2 density) radii, 2 at or above
// pi / 4 (the default line settings' lookup).
inline OutlineParamsHQ defaultParams()
{
  OutlineParamsHQ p;
  p.lineWidth = 4;
  p.maxWidth = 4;
  p.tolerance = 2;
  p.minDistance = 2;
  p.highBound = kPi / 4;
  p.rebalance = true;
  p.spacing = [](float y) {
    if (y >= kPi / 4)
      return 2.0f;
    if (y <= kPi / 200)
      return 100.0f;
    return kPi / (2 * y);
  };
  return p;
}

// Builds the vertex list of the points, walks it with a recorder (or any
// walker) and releases it.
inline void run(OutlineWalkerHQ &out, const std::vector<LinePointHQ> &points,
                const LineValuesHQ &values, const OutlineParamsHQ &params)
{
  std::vector<LineVertexHQ *> list;
  buildLineVertexListHQ(points, values, params, vertexPool(), list);
  out.setParams(params);
  out.walk(list);
  releaseLineVertexListHQ(list, vertexPool());
}

} // namespace hqtest

#endif
