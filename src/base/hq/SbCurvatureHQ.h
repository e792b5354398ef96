#ifndef LUMIVAR_HQ_SBCURVATUREHQ_H
#define LUMIVAR_HQ_SBCURVATUREHQ_H

#include <Lumivar/hq/SbHeModelHQ.h>

#include <Inventor/SbLinear.h>

#include <vector>

// Principal curvatures and directions at one vertex. Positive curvature
// bends away from the vertex normal (a convex bump with outward normals).
struct CurvatureInfoHQ {
  SbVec3f maxDirection{0, 0, 0}; // unit, belongs to maxCurvature
  SbVec3f minDirection{0, 0, 0}; // unit, belongs to minCurvature
  float maxCurvature = 0.0f;
  float minCurvature = 0.0f;
  // No principal directions found (umbilic, flat, singular or non-finite
  // fit, no triangles): both curvatures 0, directions a tangent frame.
  bool degenerate = false;
};

// Per-vertex principal curvatures of a half-edge model, from a quadratic
// patch fitted to each vertex's ring of neighbours. `records[id]` belongs to
// the model vertex with that id; `modelStamp` is the stamp of that model,
// `stamp` changes with every computation.
class SbCurvatureHQ {
public:
  static Pool &infoPool;

  std::vector<CurvatureInfoHQ *> records;
  int stamp = 0;
  int modelStamp = 0;

  // Empty, with fresh values for both stamps (matching no model).
  SbCurvatureHQ();
  ~SbCurvatureHQ();
  SbCurvatureHQ(const SbCurvatureHQ &) = delete;
  SbCurvatureHQ &operator=(const SbCurvatureHQ &) = delete;

  // One record per vertex id 0..maxVertexId of the model; prints the
  // progress line "SbCurvatureHQ::from: ...". Needs a linked model (normals).
  void from(const SbHeModelHQ &model);
  // Frees the records and renews both stamps; an empty one is left as is.
  void clear();
  // Fits the patch at one vertex (position, unit normal, ring) and fills
  // the record; any failure gives the degenerate fallback record.
  static void estimateVertex(const SbHeModelHQ::Vertex &vertex, CurvatureInfoHQ &record);
};

#endif // LUMIVAR_HQ_SBCURVATUREHQ_H
