#ifndef LUMIVAR_EFFECTS_SBAVERAGERING_H
#define LUMIVAR_EFFECTS_SBAVERAGERING_H

#include <vector>

namespace lmv {

// A running average over the last `size` samples: a ring that overwrites
// its oldest sample once it is full.
class SbAverageRing {
public:
  // The most samples a ring holds: the size often comes from a scene file,
  // and a running average of frame times needs no more.
  static constexpr int kMaxSize = 4096;

  // A ring of `size` samples (clamped to 1 .. kMaxSize), empty.
  explicit SbAverageRing(int size = 20);

  // Empties the ring and gives it `size` samples (clamped to 1 .. kMaxSize).
  void reset(int size);
  int size(void) const { return static_cast<int>(samples.size()); }
  // Samples stored, at most size().
  int count(void) const { return sampleCount; }

  // Stores `sample` over the oldest one and returns the mean of the
  // samples stored.
  double add(double sample);

private:
  std::vector<double> samples;
  int writePos = 0;
  int sampleCount = 0;
};

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SBAVERAGERING_H
