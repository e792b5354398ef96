/*
 * Prints a line set's bad-index message once per line set. Each bad copy is fingerprinted by
 * hashing the setter id, the count, the indices, the coordinate count and the coordinates. The
 * message is printed only when that fingerprint differs from the last one printed, or when the
 * call before saw a sound copy.
 */
#include <Lumivar/edges/LineSetIndices.h>

#include <cstdio>

namespace {

// FNV-1a over the bytes of n values.
template <class T>
uint64_t hashValues(uint64_t hash, const T *values, int32_t n)
{
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(values);
  // A null pointer or a count of zero or less hashes no bytes, so the incoming hash is returned
  // unchanged.
  const size_t size = values && n > 0 ? size_t(n) * sizeof(T) : 0;
  for (size_t i = 0; i < size; ++i)
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

} // namespace

void BadLineSetIndexReport::update(const char *node, const LineSetCopy &copy, SbUniqueId setter,
                                   const int32_t *indices, int32_t count, const SbVec3f *coords,
                                   int32_t numCoords)
{
  // Clearing reported here makes the next bad copy print even when it hashes the same as the one
  // printed before.
  if (!copy.bad) {
    reported = false;
    return;
  }
  // Hashed only when there is something to report: sound line sets cost
  // nothing per frame.
  uint64_t lineSet = 14695981039346656037ull;
  lineSet = hashValues(lineSet, &setter, 1);
  lineSet = hashValues(lineSet, &count, 1);
  lineSet = hashValues(lineSet, indices, count);
  lineSet = hashValues(lineSet, &numCoords, 1);
  lineSet = hashValues(lineSet, coords, numCoords);
  if (reported && lineSet == reportedLineSet)
    return;
  reported = true;
  reportedLineSet = lineSet;
  std::printf("%s: coordinate index %d is outside 0..%d, the strip ends there\n", node,
              copy.firstBadIndex, numCoords - 1);
}
