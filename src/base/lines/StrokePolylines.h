#ifndef LUMIVAR_LINES_STROKEPOLYLINES_H
#define LUMIVAR_LINES_STROKEPOLYLINES_H

#include <Lumivar/lines/LineSteganographyCoder.h>

#include <Inventor/SbLinear.h>

#include <functional>

class SoStroke;

// The drawing a stroke puts on paper, for the vector line output.

// Where a projected point lands: on the page, or nowhere because its
// projection is not finite (or too large for the page layout), or because
// it lies before the near plane or behind the eye.
enum class PointPlace { ON_PAGE, NON_FINITE, BEFORE_NEAR_PLANE };

// Maps a stroke coordinate to window coordinates, which are used only when
// the point lands on the page.
typedef std::function<PointPlace(const SbVec3f &, StegoPoint &)> StrokeProjection;

struct StrokePieces {
  StegoPolylines polylines;
  bool badIndex = false;        // an index outside the coordinates ended a piece
  bool nonFinite = false;       // a point with a non-finite projection ended a piece
  bool beforeNearPlane = false; // a point before the near plane ended a piece
};

// The visible pieces of the polylines of the stroke's read list, as
// polylines of projected points. A segment is drawn when its first vertex is
// visible (the stroke's visibility attribute holds 1, or anything but 0;
// every vertex is visible without the attribute): the hidden-line removal
// puts a vertex where a line goes behind or comes out, carrying the
// visibility of the stretch after it. A bad index or a point without a
// place ends the piece; pieces of a single point draw nothing and are left
// out.
StrokePieces visibleStrokePieces(const SoStroke &stroke, const StrokeProjection &project);

// True when the stroke holds lines taken over from the coordinate path: a
// vertex of edge kind 0 in its read list.
bool strokeHoldsLineSet(const SoStroke &stroke);

#endif // LUMIVAR_LINES_STROKEPOLYLINES_H
