// Orthographic silhouette extraction per frame: brute force against the
// Gauss map, on the demo's sample sphere (3968 triangles) and its large
// sample model (128000 triangles), over a sweep of 64 view directions, with
// the repairs on as the silhouette node has them by default. "edges/s" is
// mesh edges examined per second of extraction; "silhouette" the mean number
// of edges found per view. The Gauss map is built before timing.

#include "StripInput.h"

#include <Lumivar/edges/SfCompSilOrthoBF.h>
#include <Lumivar/edges/SfCompSilOrthoElber.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SbViewVolume.h>
#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<WingedEdgeMesh> meshOf(const lvmodels::Part &part)
{
  auto mesh = std::make_unique<WingedEdgeMesh>();
  lvbench::StripInput(part).addTo(*mesh, 0);
  return mesh;
}

// Views along 64 directions spread evenly over the sphere.
std::vector<SbViewVolume> sweep()
{
  std::vector<SbViewVolume> views;
  const int count = 64;
  for (int k = 0; k < count; ++k) {
    const double z = 1.0 - (2.0 * k + 1.0) / count, r = std::sqrt(1.0 - z * z);
    const double phi = k * M_PI * (3.0 - std::sqrt(5.0));
    const SbVec3f d(float(r * std::cos(phi)), float(r * std::sin(phi)), float(z));
    SbViewVolume view;
    view.ortho(-2, 2, -2, 2, 1, 20);
    view.rotateCamera(SbRotation(SbVec3f(0, 0, -1), d));
    view.translateCamera(-10.0f * d);
    views.push_back(view);
  }
  return views;
}

template <class Strategy>
void extract(benchmark::State &state, const lvmodels::Part &part)
{
  SoDB::init();
  auto mesh = meshOf(part);
  const std::vector<SbViewVolume> views = sweep();
  const SbMatrix identity = SbMatrix::identity();
  Strategy strategy;
  WEEdgeList edges;
  for (const SbViewVolume &view : views) // builds the Gauss map
    strategy.compute(&view, &identity, mesh.get(), &edges, -1);
  size_t next = 0, found = 0;
  for (auto _ : state) {
    edges.clear();
    strategy.compute(&views[next], &identity, mesh.get(), &edges, -1);
    found += edges.size();
    next = (next + 1) % views.size();
  }
  const double frames = double(state.iterations());
  state.counters["edges/s"] =
      benchmark::Counter(double(mesh->getNumEdges()) * frames, benchmark::Counter::kIsRate);
  state.counters["views/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["silhouette"] = double(found) / frames;
}

const lvmodels::Part &sampleSphere()
{
  static const lvmodels::Part part = lvmodels::sampleModels()[0].parts[0];
  return part;
}

const lvmodels::Part &largeModel()
{
  static const lvmodels::Part part = lvmodels::sampleModels().back().parts[0];
  return part;
}

void bruteForceSphere(benchmark::State &state) { extract<SfCompSilOrthoBF>(state, sampleSphere()); }
void gaussMapSphere(benchmark::State &state) { extract<SfCompSilOrthoElber>(state, sampleSphere()); }
void bruteForceLarge(benchmark::State &state) { extract<SfCompSilOrthoBF>(state, largeModel()); }
void gaussMapLarge(benchmark::State &state) { extract<SfCompSilOrthoElber>(state, largeModel()); }

} // namespace

BENCHMARK(bruteForceSphere)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(gaussMapSphere)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(bruteForceLarge)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(gaussMapLarge)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
