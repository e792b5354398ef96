#include <Lumivar/lines/SegmentChains.h>

#include <Lumivar/stroke/PolylineWalk.h>

#include <algorithm>

std::vector<ChainEntry> chainSegments(const int32_t *entries, int32_t count, int32_t numCoords)
{
  std::vector<ChainEntry> out;
  auto entryAt = [&](int32_t p) { return p >= 0 && p < count ? entries[p] : -1; };
  auto isSegment = [&](int32_t s, int32_t t) {
    return t - s == 2 && entries[s] >= 0 && entries[s] < numCoords && entries[s + 1] >= 0 &&
           entries[s + 1] < numCoords;
  };

  // Per coordinate: the positions of the far ends of the first two segments
  // that touch it; a third segment makes it a junction.
  int32_t largest = -1;
  walkPolylines(entries, count, [&](int32_t s, int32_t t) {
    if (isSegment(s, t))
      largest = std::max({largest, entries[s], entries[s + 1]});
  });
  std::vector<int32_t> firstEnd(largest + 1, -1);
  std::vector<int32_t> secondEnd(largest + 1, -1);
  std::vector<char> joinable(largest + 1, 1);
  std::vector<char> unconsumed(count, 0);
  auto record = [&](int32_t coord, int32_t farEnd) {
    if (firstEnd[coord] == -1)
      firstEnd[coord] = farEnd;
    else if (secondEnd[coord] == -1)
      secondEnd[coord] = farEnd;
    else
      joinable[coord] = 0;
  };
  walkPolylines(entries, count, [&](int32_t s, int32_t t) {
    for (int32_t q = s; q < t; ++q)
      unconsumed[q] = 1;
    if (isSegment(s, t)) {
      record(entries[s], s + 1);
      record(entries[s + 1], s);
    }
  });

  // From the segment (cur, other) on to the next segment at cur's
  // coordinate: cur becomes that segment's far end, other its end at the
  // coordinate. FALSE when the chain stops there.
  auto step = [&](int32_t &cur, int32_t &other) {
    unconsumed[cur] = 0;
    unconsumed[other] = 0;
    const int32_t coord = entries[cur];
    const int32_t e = firstEnd[coord] == other ? secondEnd[coord] : firstEnd[coord];
    if (e < 0)
      return false;
    cur = e;
    other = entryAt(e + 1) != -1 ? e + 1 : e - 1;
    return unconsumed[other] && joinable[entries[other]];
  };

  std::vector<int32_t> backward;
  walkPolylines(entries, count, [&](int32_t s, int32_t t) {
    if (t == s)
      return;
    const ChainEntry separator{-1, terminatorSource(t, count)};
    if (!isSegment(s, t)) {
      for (int32_t q = s; q < t; ++q)
        out.push_back({entries[q], q});
      out.push_back(separator);
      return;
    }
    if (!unconsumed[s])
      return;
    backward.clear();
    int32_t cur = s;
    int32_t other = s + 1;
    do
      backward.push_back(cur);
    while (step(cur, other));
    for (auto p = backward.rbegin(); p != backward.rend(); ++p)
      out.push_back({entries[*p], *p});
    cur = s + 1;
    other = s;
    do
      out.push_back({entries[cur], cur});
    while (step(cur, other));
    out.push_back(separator);
  });
  return out;
}
