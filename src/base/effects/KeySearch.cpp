/*
 * Key lookup for interpolation by a linear scan. With keys {0, 0.5, 1} and phase 0.75, i = 2 is
 * the first key above the phase, giving key 1 and weight 0.5.
 */
#include <Lumivar/effects/KeySearch.h>

#include <cmath>

namespace lmv {

KeyPosition findKey(const float *keys, int count, float phase)
{
  if (count <= 1 || keys[0] >= phase)
    return {0, 0.0f};
  for (int i = 1; i < count; ++i) {
    // keys[i - 1] <= phase < keys[i] here, so the span is never empty.
    if (keys[i] > phase)
      return {i - 1, (phase - keys[i - 1]) / (keys[i] - keys[i - 1])};
  }
  return {count - 1, 0.0f};
}

double cyclePhase(double seconds, double cycleInterval)
{
  if (!(cycleInterval > 0.0))
    return 0.0;
  const double cycles = seconds / cycleInterval;
  if (!std::isfinite(cycles))
    return 0.0;
  // For example, 7 s in a 3 s cycle gives 2.333 - 2 = 0.333.
  return cycles - std::trunc(cycles);
}

} // namespace lmv
