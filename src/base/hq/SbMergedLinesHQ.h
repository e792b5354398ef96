#ifndef LUMIVAR_HQ_SBMERGEDLINESHQ_H
#define LUMIVAR_HQ_SBMERGEDLINESHQ_H

#include <Inventor/SbLinear.h>

#include <cstdint>
#include <vector>

// Line sets collected by SoLineMergerHQ: the points, the line indices (-1
// ends each polyline) and the per-line-vertex thickness and density lists
// of every stored and merged line set, joined in order.
class SbMergedLinesHQ {
public:
  SbMergedLinesHQ();
  ~SbMergedLinesHQ();

  // A line set as the traversal state holds it; null arrays with count 0
  // are empty.
  struct Lines {
    const SbVec3f *coords = nullptr;
    int numCoords = 0;
    const int32_t *indices = nullptr;
    int numIndices = 0;
    const float *thickness = nullptr;
    int numThickness = 0;
    const float *density = nullptr;
    int numDensity = 0;
  };

  // Replaces the contents by a copy of the lines (lists copied as they
  // are, without cutting or padding).
  void store(const Lines &lines);
  // Appends the lines: indices shifted past the stored points, -1 for any
  // negative index. A thickness (density) list that comes with the lines is
  // appended after the stored list was cut or padded with 1.0 to the stored
  // vertices, and the result is then fitted to the new vertex count; a list
  // that does not come along leaves the stored one as it is. The lines may
  // point into this record.
  void merge(const Lines &lines);

  std::vector<SbVec3f> coordinates;
  std::vector<int32_t> indices;
  std::vector<float> thickness;
  std::vector<float> density;
  // Number of non-negative entries in indices (stored line vertices).
  int count = 0;
};

#endif // LUMIVAR_HQ_SBMERGEDLINESHQ_H
