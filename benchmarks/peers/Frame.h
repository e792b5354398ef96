#ifndef LUMIVAR_BENCHMARKS_FRAME_H
#define LUMIVAR_BENCHMARKS_FRAME_H

// A demo-like frame on the software GL: the generator node builds the mesh
// from the triangles, then per frame the mesh is drawn for depth, the
// silhouette node extracts its edges for the current view, and the line
// pipeline concatenates them, removes the hidden parts and displays them.
// The camera orbits the model so every frame has a new view.

#include "PeerInput.h"

#include <string>
#include <vector>

namespace peers {

struct FrameResult {
  bool ok = false;
  double msPerFrame = 0;   // wall time, frames without stage markers
  double cpuMsPerFrame = 0; // process CPU time over the same frames
  double medianMs = 0;      // median wall time of those frames
  // Wall time per stage from a second run whose markers wait for GL after
  // each stage, so GL work lands in the stage that caused it.
  std::vector<std::pair<std::string, double>> stages;
};

FrameResult runFrames(const Soup &soup, int frames);

} // namespace peers

#endif // LUMIVAR_BENCHMARKS_FRAME_H
