#ifndef LUMIVAR_EDGES_GAUSSMAP_H
#define LUMIVAR_EDGES_GAUSSMAP_H

// The Gauss map of a mesh for orthographic silhouette searches. Each
// two-faced edge maps to the arc between its two face normals on the unit
// sphere; the arcs are stored once, projected onto the six faces of the cube
// [-1, 1]^3 around the sphere (large meshes also in a 31 x 31 grid of cells
// per cube face). A search for a view direction d intersects the great
// circle of normals orthogonal to d with the stored arcs (for large meshes
// only through the cells that circle crosses) and decides each candidate
// with the orthographic brute-force side test, so it finds exactly the
// edges that test finds, ties included. Shared by the Gauss-map strategy
// and the stand-alone silhouette node.

#include <Inventor/SbLinear.h>

#include <cstdint>
#include <vector>

class WingedEdgeObject;
struct WEEdge;

class GaussMap {
public:
  static constexpr int kGridSize = 31;
  static constexpr int kCellsPerFace = kGridSize * kGridSize;
  static constexpr double kHalfGrid = 15.0;
  // Meshes with more faces than this are searched through the grids.
  static constexpr int kLargeMeshFaces = 40000;

  // The chord a great circle cuts from one cube face, if any.
  struct Chord {
    bool exists = false;
    SbVec3f p{0, 0, 0};
    SbVec3f q{0, 0, 0};
  };

  GaussMap();
  GaussMap(const GaussMap &) = delete;
  GaussMap &operator=(const GaussMap &) = delete;

  // Forgets every object; `objects` object slots; grids when `large`.
  void reset(int objects, bool large);
  bool isLarge() const { return large_; }
  // Number of objects whose arcs were built since construction.
  int buildCount() const { return builds_; }
  // True when the arcs of the object in `slot` are built.
  bool isBuilt(int slot) const;

  // Appends to `found` every edge of `object` (held in `slot`, its place in
  // the mesh) whose face normals lie on different sides of the plane
  // orthogonal to `direction` (silhouette::changesSide). Builds the object's
  // arcs first when that slot has none. An edge may be appended once per
  // cube face its arc meets the circle on.
  void search(int slot, WingedEdgeObject &object, const SbVec3f &direction,
              std::vector<WEEdge *> &found);

  // Per cube face (numbered as below) the chord of the great circle of
  // vectors orthogonal to n. Cube faces: 0 y=1 (x,z), 1 z=1 (x,y), 2 x=1
  // (y,z), 3 z=-1 (x,y), 4 x=-1 (y,z), 5 y=-1 (x,z), with their 2-D
  // coordinates in brackets. Crossing points of the cube edges that
  // coincide (a circle through a cube corner) are merged; a face keeps the
  // two farthest-apart distinct points, and has no chord with fewer.
  static void greatCircleOnCube(const SbVec3f &n, Chord chords[6]);
  // Keeps the part of the chord with h . x >= 0 (no chord when none).
  static void clipToHalfSpace(const SbVec3f &h, Chord &chord);
  // 2-D coordinates of a point of cube face `face`; prints an error line
  // and gives (0, 0) for a face number outside 0 to 5.
  static SbVec2f cubeFaceCoordinates(const SbVec3f &point, int face);
  // The grid cells (column * kGridSize + row, column and row = int((u + 1)
  // * kHalfGrid) clamped to the grid) that the segment a-b comes within
  // `margin` of, column by column, followed by -1. Returns their number.
  static int rasterizeSegment(std::vector<int> &out, const SbVec2f &a, const SbVec2f &b,
                              double margin = 0.0);
  // t = n . (q - p0) / (n . (p1 - p0)), the denominator rounded to single
  // precision; NaN when it is 0.
  static double planeParameter(const SbVec3f &p0, const SbVec3f &p1, const SbVec3f &n,
                               const SbVec3f &q);
  // A new value of the one process-wide 64-bit visit counter that every
  // grid search shares (edges start with WEEdge::visitStamp 0).
  static std::uint64_t nextVisitStamp();

private:
  // One piece of an edge's arc on one cube face, in 2-D coordinates.
  struct Arc {
    WEEdge *edge;
    SbVec2f a0, a1;
  };
  struct CubeFace {
    std::vector<Arc> arcs;      // in edge order (searched arc by arc)
    std::vector<int> cellStart; // kCellsPerFace + 1 offsets into cellArcs
    std::vector<Arc> cellArcs;  // large meshes: copies of the arcs, cell by
                                // cell, so a cell is read in one sweep
  };
  struct Object {
    bool built = false;
    CubeFace faces[6];
    // Edges whose arc could not be placed (a zero-length edge, an arc
    // lost to rounding): tested directly in every search.
    std::vector<WEEdge *> unplaced;
  };

  void build(Object &target, WingedEdgeObject &object);
  // Adds the pieces of e's arc; false when none could be placed.
  bool insertEdgeArc(WEEdge *e, Object &target, std::vector<std::vector<int>> *cells);

  std::vector<Object> objects_;
  bool large_ = false;
  int builds_ = 0;
  std::vector<int> cellBuffer_;
};

#endif // LUMIVAR_EDGES_GAUSSMAP_H
