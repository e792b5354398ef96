// Building and optimising the direction field on the demo's sample models:
// the half-edge model and curvature are prepared outside the timing; timed
// are build (which already optimises the umbilic vertices) and one
// optimisation of the whole field (every vertex free). Reported: seconds
// per 10k vertices and the minimiser's iterations.

#include "StripInput.h"

#include <Lumivar/hq/SbCurvatureHQ.h>
#include <Lumivar/hq/SbFlowFieldHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

void buildAndOptimize(benchmark::State &state)
{
  SoDB::init();
  const std::vector<lvmodels::Model> models = lvmodels::sampleModels();
  const lvmodels::Model &sample = models[state.range(0)];
  auto mesh = lvbench::meshOf(sample);
  SbHeModelHQ model;
  model.build(*mesh);
  SbCurvatureHQ curvature;
  curvature.from(model);
  const double vertices = double(model.vertices.size());
  int iterations = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SbFlowFieldHQ field;
    field.build(&model, &curvature);
    field.select(&model, &curvature, SbFlowFieldHQ::SM_ALL, 0, 0);
    field.optimize(&model, 0.0f);
    iterations = field.lastIterations();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetLabel(sample.name);
  state.counters["vertices"] = vertices;
  state.counters["iterations"] = iterations;
  state.counters["s/10k vertices"] = seconds / double(state.iterations()) * 1e4 / vertices;
}

} // namespace

BENCHMARK(buildAndOptimize)->DenseRange(0, 5)->Unit(benchmark::kSecond)->Iterations(1);
