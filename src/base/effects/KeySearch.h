#ifndef LUMIVAR_EFFECTS_KEYSEARCH_H
#define LUMIVAR_EFFECTS_KEYSEARCH_H

namespace lmv {

// Where a phase falls in a key list: blend key `key` towards key `key` + 1
// by `weight` (weight 0: key `key` alone).
struct KeyPosition {
  int key;
  float weight;
};

// Key search of the key-frame nodes and interpolators over `count` >= 1 keys
// in ascending order. A phase at or before the first key gives key 0, one at
// or past the last key gives the last key (no wrap back to the first), each
// with weight 0; otherwise the two keys around the phase and the weight in
// [0, 1) between them. `count` <= 0 gives key 0, weight 0.
KeyPosition findKey(const float *keys, int count, float phase);

// Phase of a time within a repeating cycle: the fraction of
// seconds / cycleInterval, truncated towards zero (a time before the start
// gives a negative phase). A cycle at or below 0 gives phase 0.
double cyclePhase(double seconds, double cycleInterval);

} // namespace lmv

#endif // LUMIVAR_EFFECTS_KEYSEARCH_H
