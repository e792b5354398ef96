#ifndef LUMIVAR_LINES_SEGMENTCHAINS_H
#define LUMIVAR_LINES_SEGMENTCHAINS_H

#include <cstdint>
#include <vector>

// One entry of a rewritten index list: a coordinate index (-1 for a
// separator) and the read position it comes from (-1: none).
struct ChainEntry {
  int32_t index;
  int32_t source;
};

// Joins the two-vertex polylines (segments) of an index list (-1 ends a
// polyline) into chains, through coordinates where exactly two segments
// meet; a chain stops at a coordinate shared by three or more segments, and
// a closed ring becomes one polyline that starts and ends on one coordinate.
// Polylines of one or of three and more vertices, and segments with an
// index outside 0 .. numCoords-1, are copied unchanged; empty polylines are
// dropped. Each chain ends with the terminator of the segment it started
// from. Runs in time linear in count + numCoords.
std::vector<ChainEntry> chainSegments(const int32_t *entries, int32_t count, int32_t numCoords);

#endif // LUMIVAR_LINES_SEGMENTCHAINS_H
