// Building a winged-edge mesh from triangle strips: triangles per second for
// tori of growing size. The size 400 is the demo's large sample model
// (128000 triangles); a constant rate over the sizes shows linear building.

#include "StripInput.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <benchmark/benchmark.h>

namespace {

void buildTorus(benchmark::State &state)
{
  SoDB::init();
  const int around = int(state.range(0));
  const lvmodels::Part part = lvmodels::torus(1.0f, 0.4f, around, around * 2 / 5);
  const lvbench::StripInput in(part);
  const double triangles = double(lvmodels::triangleCount(part));
  for (auto _ : state) {
    auto *mesh = new WingedEdgeMesh;
    in.addTo(*mesh, 0);
    benchmark::DoNotOptimize(mesh->getNumFaces());
    state.PauseTiming();
    delete mesh;
    state.ResumeTiming();
  }
  state.counters["triangles"] = triangles;
  state.counters["triangles/s"] =
      benchmark::Counter(triangles * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(buildTorus)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
