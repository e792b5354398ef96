#ifndef LUMIVAR_STROKE_POLYLINEWALK_H
#define LUMIVAR_STROKE_POLYLINEWALK_H

#include <cstdint>

// Calls fn(s, t) for each polyline of an index list (-1 ends a polyline):
// its vertices stand at positions s .. t-1 and its terminator at t, where
// t == count for a last polyline that lacks its -1. Empty polylines (two -1
// in a row) are passed too, with s == t.
template <class Fn>
void walkPolylines(const int32_t *entries, int32_t count, Fn fn)
{
  for (int32_t s = 0; s < count;) {
    int32_t t = s;
    while (t < count && entries[t] != -1)
      ++t;
    fn(s, t);
    s = t + 1;
  }
}

// Source position to record for the terminator of a polyline found by
// walkPolylines: the -1's own position, or -1 when the list lacks it.
inline int32_t terminatorSource(int32_t t, int32_t count)
{
  return t < count ? t : -1;
}

#endif // LUMIVAR_STROKE_POLYLINEWALK_H
