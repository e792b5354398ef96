#ifndef LUMIVAR_HQ_LINEVERTEXLISTHQ_H
#define LUMIVAR_HQ_LINEVERTEXLISTHQ_H

#include <Lumivar/hq/LineVertexHQ.h>
#include <Lumivar/hq/Pool.h>

#include <Inventor/SbLinear.h>

#include <cstdint>
#include <functional>
#include <vector>

// The drawing settings an HQ outline is built with, taken from the current
// line settings. Widths and distances in true pixels; densities 0 .. 1.
struct OutlineParamsHQ {
  float lineWidth = 4.0f;   // full width for thickness 1
  float maxWidth = 4.0f;    // upper limit of the full width (thickness lists only)
  float tolerance = 2.0f;   // merge: squared distance and twice the width difference
  float highBound = 1.0f;   // density at or above which lines are solid
  float minDistance = 2.0f; // gap between dots and solid stretches, in dot radii
  bool rebalance = true;    // spread the dots between two solid ends evenly
  // Dot spacing in dot radii for a density (the settings' coverage table).
  std::function<float(float)> spacing;
};

class SbLineSettingsHQ;

// The outline settings of HQ line settings; spacing reads `settings`, which
// must outlive the result.
OutlineParamsHQ outlineParamsOf(const SbLineSettingsHQ &settings);

// One line-index entry on its way into an outline.
struct LinePointHQ {
  int vertex = -1;   // the line vertex number k (counts non-negative entries); -1 ends a polyline
  SbVec2f screen;    // true pixels from the window centre
  SbVec3f position;  // what the records carry (see LineVertexHQ)
};

// The line-index list as outline points. project(coordinateIndex, screen,
// position) returns false for a point that cannot be drawn (at or behind the
// eye, not finite). Such a point, an index outside 0 .. numCoords - 1 and
// the end of a list that lacks its final -1 all end the polyline there;
// vertex numbers still count every non-negative entry, so per-vertex lists
// stay aligned. badIndices (optional) receives the number of bad indices.
std::vector<LinePointHQ> gatherLinePointsHQ(
    const int32_t *indices, int numIndices, int numCoords,
    const std::function<bool(int32_t, SbVec2f &, SbVec3f &)> &project, int *badIndices = nullptr);

// Per-vertex lists of a line set (one value per non-negative line index);
// null or count 0 means no list. Missing entries of a short list read 1.
struct LineValuesHQ {
  const float *thickness = nullptr;
  int numThickness = 0;
  const float *density = nullptr;
  int numDensity = 0;

  bool hasThickness() const { return thickness && numThickness > 0; }
  bool hasDensity() const { return density && numDensity > 0; }
  // The value of line vertex k; a short or missing list reads 1.
  float thicknessAt(int k) const { return k < numThickness ? thickness[k] : 1.0f; }
  float densityAt(int k) const { return k < numDensity ? density[k] : 1.0f; }
};

// A line set assembled piece by piece, as the line cut and the visibility
// split make it: every added point becomes the next line vertex, and the
// thickness and density lists follow the points where the source line set
// has them (inserted ends bring their interpolated values). values() points
// into this object.
class LinePiecesHQ {
public:
  LinePiecesHQ() = default;
  LinePiecesHQ(const LinePiecesHQ &) = delete;
  LinePiecesHQ &operator=(const LinePiecesHQ &) = delete;

  // Empties the pieces; lists are kept for those that `source` has.
  void start(const LineValuesHQ &source);
  void add(const SbVec3f &position, const SbVec2f &screen, float thickness, float density);
  // Ends the open piece, if any.
  void endPiece();
  // Ends the last piece (the line set then ends with -1) and hands out the lists.
  void finish();

  const std::vector<LinePointHQ> &points() const { return points_; }
  const LineValuesHQ &values() const { return values_; }

private:
  std::vector<LinePointHQ> points_;
  int count_ = 0; // vertices added
  std::vector<float> thickness_;
  std::vector<float> density_;
  LineValuesHQ values_;
  bool hasThickness_ = false;
  bool hasDensity_ = false;
};

// Builds the vertex list of an outline: one record per kept line vertex,
// null entries ending polylines and stretches. Close vertices of nearly
// equal width and density merge; a segment whose width crosses zero or
// whose density crosses highBound gets an extra record at the crossing.
// The list always ends with a null. Records come from the pool: release
// them with releaseLineVertexListHQ.
void buildLineVertexListHQ(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                           const OutlineParamsHQ &params, Pool &pool,
                           std::vector<LineVertexHQ *> &list);

// Releases every record of the list to the pool and empties the list.
void releaseLineVertexListHQ(std::vector<LineVertexHQ *> &list, Pool &pool);

#endif // LUMIVAR_HQ_LINEVERTEXLISTHQ_H
