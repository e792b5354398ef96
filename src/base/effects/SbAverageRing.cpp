/*
 * A running mean over the last `size` samples, kept in a fixed ring. reset clamps the size to at
 * least 1, so the modulo in add never divides by zero.
 */
#include <Lumivar/effects/SbAverageRing.h>

#include <algorithm>

namespace lmv {

SbAverageRing::SbAverageRing(int size)
{
  reset(size);
}

void SbAverageRing::reset(int size)
{
  samples.assign(static_cast<size_t>(std::clamp(size, 1, kMaxSize)), 0.0);
  writePos = 0;
  sampleCount = 0;
}

double SbAverageRing::add(double sample)
{
  samples[writePos] = sample;
  writePos = (writePos + 1) % this->size();
  sampleCount = std::min(sampleCount + 1, this->size());
  double sum = 0.0;
  for (int i = 0; i < sampleCount; ++i)
    sum += samples[i];
  // writePos starts at 0, so the first sampleCount slots hold exactly the samples written; with
  // size 3, feeding 3, 6, 9, 12 returns 3, 4.5, 6, 9.
  return sum / sampleCount;
}

} // namespace lmv
