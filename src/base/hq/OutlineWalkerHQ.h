#ifndef LUMIVAR_HQ_OUTLINEWALKERHQ_H
#define LUMIVAR_HQ_OUTLINEWALKERHQ_H

#include <Lumivar/hq/LineVertexListHQ.h>

#include <vector>

// Walks an HQ vertex list (buildLineVertexListHQ) and hands its pieces to a
// subclass: solid stretches as start cap, joins and end cap, sparse
// stretches (density below highBound) and isolated vertices as dots. The
// outline builder turns the pieces into closed outlines, the line shape into
// triangle strips.
//
// Dot spacing: a dot of radius w is followed by the next at
// max(1, spacing(density) x w) pixels, the density taken over the step;
// dots keep minDistance x halfWidth away from a solid stretch.
class OutlineWalkerHQ {
public:
  OutlineWalkerHQ();
  explicit OutlineWalkerHQ(const OutlineParamsHQ &params);
  virtual ~OutlineWalkerHQ();

  // The settings of the next walk. Without a spacing function the dots are
  // minDistance radii apart.
  void setParams(const OutlineParamsHQ &params);

  // Walks the whole list; it ends with a null.
  void walk(const std::vector<LineVertexHQ *> &list);

  const OutlineParamsHQ &params() const { return params_; }

  // The sparse stretch that starts at list position `start`: dots from the
  // densest record outwards. Returns the number of positions advanced: to
  // the end of the polyline or to the first record of the next solid pair.
  int splitRuns(const std::vector<LineVertexHQ *> &list, int start);
  // Dots along the records from..to (step +1 or -1), from the densest
  // record outwards.
  void stippleRun(const std::vector<LineVertexHQ *> &list, int from, int to, int step);

  // lower <= x <= upper after moving x by one period towards the range.
  static bool angleInRange(float x, float lower, float upper, float period);

  // The kind of join at C between P and N (0 .. 6), from where the tangent
  // angles of P and C lie in each other's ranges: 3 arcs on both sides, 4
  // an arc on the u1 side, 5 on the u2 side, 6 none, 2 a reversal, 1 the
  // disk of P around C, 0 nothing.
  static int joinCase(const LineVertexHQ &P, const LineVertexHQ &C);
  // The mitre offset from C's centre on the side whose directions are Pu
  // (of P) and Cu (of C): where the two tangents on that side meet. False
  // when they meet outside their pieces or the offset is undefined.
  static bool mitreOffset(const SbVec2f &Pu, const SbVec2f &Cu, const LineVertexHQ &P,
                          const LineVertexHQ &C, const LineVertexHQ &N, SbVec2f &M);

protected:
  // Solid stretch from p (whose successor is q): its start cap.
  virtual void startStretch(const LineVertexHQ &p, const LineVertexHQ &q) = 0;
  // The join at cur between prev and next.
  virtual void join(const LineVertexHQ &prev, const LineVertexHQ &cur,
                    const LineVertexHQ &next) = 0;
  // The end cap at q (predecessor p); the stretch is complete.
  virtual void endStretch(const LineVertexHQ &p, const LineVertexHQ &q) = 0;
  // A filled disk; centre is a record position or an interpolation of two.
  virtual void dot(const SbVec3f &centre, float radius) = 0;

private:
  float densityAt(const LineVertexHQ &a, const LineVertexHQ &b, float t) const;
  float stepDensity(const std::vector<LineVertexHQ *> &list, int j, int to, int step, float pos,
                    float s) const;
  void emitAt(const std::vector<LineVertexHQ *> &list, int j, float len, float pos, int step);

  OutlineParamsHQ params_;
};

#endif // LUMIVAR_HQ_OUTLINEWALKERHQ_H
