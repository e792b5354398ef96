#include <Lumivar/edges/LineSetIndices.h>

#include <cstdio>

void reportBadLineSetIndex(const char *node, int32_t index, int32_t numCoords)
{
  std::printf("%s: coordinate index %d is outside 0..%d, the strip ends there\n", node, index,
              numCoords - 1);
}
