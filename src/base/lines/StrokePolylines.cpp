/*
 * Turns a stroke's read list into projected, visible polylines for vector output, and reports
 * whether the stroke carries lines of edge kind 0. visibleStrokePieces goes through each run of
 * the read list, projects every vertex with the caller's function and cuts pieces at hidden
 * vertices, bad indices and points without a place, recording in flags which of these occurred.
 */
#include <Lumivar/lines/StrokePolylines.h>

#include <Lumivar/stroke/PolylineWalk.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSVisibility.h>
#include <Lumivar/stroke/SoStroke.h>

#include <algorithm>

StrokePieces visibleStrokePieces(const SoStroke &stroke, const StrokeProjection &project)
{
  StrokePieces result;
  const SoMFInt32 &list = stroke.readList();
  const int32_t count = list.getNum();
  const int32_t *entries = list.getValues(0);
  const int32_t numCoords = stroke.coords.getNum();
  const SbVec3f *coords = stroke.coords.getValues(0);

  const SoGSVisibility *visibility = stroke.findAttribute<SoGSVisibility>();
  const int32_t numValues = visibility ? visibility->values.getNum() : 0;
  // A position the attribute has no value for is drawn.
  auto visible = [&](int32_t position) {
    // The position test comes first, so a missing attribute (numValues 0) never indexes values and
    // leaves every vertex visible.
    return position >= numValues || visibility->values[position] != 0;
  };

  StegoPolyline piece;
  auto endPiece = [&]() {
    if (piece.size() >= 2)
      result.polylines.push_back(std::move(piece));
    piece.clear();
  };
  // Example with A visible, B hidden, C and D visible: A starts a piece, B closes it as (A, B), C
  // starts a new piece and D extends it to (C, D), which the run's end emits.
  walkPolylines(entries, count, [&](int32_t s, int32_t t) {
    for (int32_t q = s; q < t; ++q) {
      const int32_t index = entries[q];
      StegoPoint p;
      if (index < 0 || index >= numCoords) {
        result.badIndex = true;
        endPiece();
        continue;
      }
      const PointPlace place = project(coords[index], p);
      if (place != PointPlace::ON_PAGE) {
        if (place == PointPlace::NON_FINITE)
          result.nonFinite = true;
        else
          result.beforeNearPlane = true;
        endPiece();
        continue;
      }
      // The point ends the segment from a visible vertex, and starts the
      // next one when it is visible itself.
      if (!piece.empty())
        piece.push_back(p);
      if (!visible(q))
        endPiece();
      else if (piece.empty())
        piece.push_back(p);
    }
    endPiece();
  });
  return result;
}

bool strokeHoldsLineSet(const SoStroke &stroke)
{
  const SoGSEdgeID *kinds = stroke.findAttribute<SoGSEdgeID>();
  if (!kinds)
    return false;
  const SoMFInt32 &list = stroke.readList();
  // Only the positions that both lists cover are checked.
  const int32_t count = std::min(list.getNum(), kinds->values.getNum());
  for (int32_t q = 0; q < count; ++q)
    if (list[q] != -1 && kinds->values[q] == 0)
      return true;
  return false;
}
