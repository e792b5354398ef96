#ifndef LUMIVAR_EDGES_LINESETINDICES_H
#define LUMIVAR_EDGES_LINESETINDICES_H

#include <Inventor/SbBasic.h>
#include <Inventor/SbVec3f.h>

#include <cstdint>

// What copyLineSetIndices met: whether the copy ends inside a polyline, and
// the first index outside the coordinates, if any.
struct LineSetCopy {
  bool open = false;
  bool bad = false;
  int32_t firstBadIndex = 0;
};

// Copies the index list of a line set for a node that appends coordinates
// after the line set's own: there an index outside 0 .. numCoords - 1 would
// name an appended coordinate, so it ends its polyline instead (the -1
// that closed the polyline is not repeated). emit(index, source position)
// receives every index kept and every -1.
template <class Emit>
LineSetCopy copyLineSetIndices(const int32_t *indices, int32_t count, int32_t numCoords, Emit emit)
{
  LineSetCopy result;
  bool cut = false; // a bad index ended the polyline
  for (int32_t d = 0; d < count; ++d) {
    const int32_t index = indices[d];
    if (index == -1) {
      if (!cut)
        emit(-1, d);
      result.open = cut = false;
    } else if (index < 0 || index >= numCoords) {
      if (!result.bad)
        result.firstBadIndex = index;
      result.bad = true;
      if (result.open)
        emit(-1, d);
      result.open = false;
      cut = true;
    } else {
      emit(index, d);
      result.open = true;
      cut = false;
    }
  }
  return result;
}

// The console line of a line set's bad index, printed once for as long as
// the same line set comes back: a node meets it again in every frame. A new
// or edited line set (another node setting it, other indices or
// coordinates), or one that was sound in between, is reported again.
class BadLineSetIndexReport {
public:
  // Prints "<node>: coordinate index <index> is outside 0..<numCoords - 1>,
  // the strip ends there" when the copy met a bad index and this line set
  // is not the one reported last; a copy without one forgets that line set.
  // setter is the node id the line set's element holds.
  void update(const char *node, const LineSetCopy &copy, SbUniqueId setter,
              const int32_t *indices, int32_t count, const SbVec3f *coords, int32_t numCoords);

private:
  bool reported = false;
  uint64_t reportedLineSet = 0; // a hash of the line set reported last
};

#endif // LUMIVAR_EDGES_LINESETINDICES_H
