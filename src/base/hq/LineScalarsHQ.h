#ifndef LUMIVAR_HQ_LINESCALARSHQ_H
#define LUMIVAR_HQ_LINESCALARSHQ_H

#include <Lumivar/hq/ScalarProgramHQ.h>

#include <Inventor/SbLinear.h>

#include <cstdint>
#include <vector>

// The per-line-vertex scalar computation of the HQ thickness and density
// nodes, apart from the traversal state: the line set, the view and the
// surface under each line vertex come in as plain values.

// The `method` and `apply` codes of the thickness and density nodes.
struct LineScalarModesHQ {
  enum Method { PARSER = 0, CONSTANT = 1, CURVATURE = 2, DEPTH = 3, LIGHT = 4, RIM = 5 };
  enum Apply { REPLACE = 0, ADD = 1, SUB = 2, MUL = 3, SCREEN = 4, MIN = 5, MAX = 6 };
};

// The current line set: indices into coords, -1 ends a polyline. One
// triangle and (optionally) one taper value per non-negative index entry.
struct LineScalarSetHQ {
  const SbVec3f *coords = nullptr;
  int numCoords = 0;
  const int32_t *indices = nullptr;
  int numIndices = 0;
  int numTriangles = 0;
  const float *taper = nullptr;
  int numTaper = 0;
  // The view volume's matrix (SbViewVolume::getMatrix): view and light
  // directions come from it.
  SbMatrix viewMatrix = SbMatrix::identity();
};

// The surface under the line vertices.
class LineSurfaceHQ {
public:
  virtual ~LineSurfaceHQ() {}
  // The interpolated unit normal (zero when unknown; only when wantNormal)
  // and curvature sum H = kmax + kmin (only when wantCurvature) of line
  // vertex k, which lies at point on its triangle (the k-th of the list).
  virtual void sample(int k, const SbVec3f &point, bool wantNormal, bool wantCurvature,
                      SbVec3f &normal, float &curvatureSum) const = 0;
  // The point's depth between near (0) and far (1) plane.
  virtual float normalizedDepth(const SbVec3f &point) const = 0;
};

// Computes one scalar per line vertex with `method` (PARSER runs `program`)
// times `value` and combines it into `input` by `apply`. An input of the
// line-vertex count n is combined in place when workInPlace is set (result
// 0); otherwise `result` gets n values (result 1). A shorter input reads
// its missing entries as 1.0; a missing or longer one is replaced. Returns
// 2 when the line set, the indices or the triangle count do not fit, 3 for
// an unknown method; `input` and `result` are then untouched.
int computeLineScalarsHQ(const ScalarProgramHQ &program, int method, int apply,
                         bool workInPlace, float value, float *input, int inputCount,
                         const LineScalarSetHQ &lines, const LineSurfaceHQ &surface,
                         std::vector<float> &result);

#endif // LUMIVAR_HQ_LINESCALARSHQ_H
