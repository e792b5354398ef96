#ifndef LUMIVAR_EDGES_LINESETINDICES_H
#define LUMIVAR_EDGES_LINESETINDICES_H

#include <cstdint>

// Prints "<node>: coordinate index <index> is outside 0..<numCoords - 1>,
// the strip ends there".
void reportBadLineSetIndex(const char *node, int32_t index, int32_t numCoords);

// Copies the index list of a line set for a node that appends coordinates
// after the line set's own: there an index outside 0 .. numCoords - 1 would
// name an appended coordinate, so it ends its polyline instead (the -1
// that closed the polyline is not repeated), and the first such index is
// reported. emit(index, source position) receives every index kept and
// every -1. Returns true when the copy ends inside a polyline.
template <class Emit>
bool copyLineSetIndices(const int32_t *indices, int32_t count, int32_t numCoords,
                        const char *node, Emit emit)
{
  bool open = false; // indices copied since the last -1
  bool cut = false;  // a bad index ended the polyline
  bool reported = false;
  for (int32_t d = 0; d < count; ++d) {
    const int32_t index = indices[d];
    if (index == -1) {
      if (!cut)
        emit(-1, d);
      open = cut = false;
    } else if (index < 0 || index >= numCoords) {
      if (!reported)
        reportBadLineSetIndex(node, index, numCoords);
      reported = true;
      if (open)
        emit(-1, d);
      open = false;
      cut = true;
    } else {
      emit(index, d);
      open = true;
      cut = false;
    }
  }
  return open;
}

#endif // LUMIVAR_EDGES_LINESETINDICES_H
