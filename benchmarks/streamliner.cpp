// Streamlines on the demo's large sample model (a torus of 128000
// triangles) along its circles about the axis, at two separations: points
// per second and the time of one computation. Halving the separation
// roughly quadruples the points; a steady rate shows that the collider
// keeps the computation close to linear in them.

#include "StripInput.h"

#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/StreamlineTracerHQ.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<SbHeModelHQ> largeModel()
{
  SoDB::init();
  const auto mesh = lvbench::meshOf(lvmodels::sampleModels().back());
  auto model = std::make_unique<SbHeModelHQ>();
  model->build(*mesh);
  return model;
}

void streamlines(benchmark::State &state)
{
  static std::unique_ptr<SbHeModelHQ> model = largeModel();
  // The circles about the torus axis: one of its principal directions.
  std::vector<SbVec3f> field(model->vertices.size());
  for (const SbHeModelHQ::Vertex *v : model->vertices)
    field[size_t(v->id)] = SbVec3f(-v->position[1], v->position[0], 0.0f);
  StreamlineTracerHQ::Settings settings;
  settings.separation = float(state.range(0)) / 1000.0f;
  settings.probe = settings.separation * 1.2f;
  const SbVec3f extent = model->bboxMax - model->bboxMin;
  const float L = std::max(extent[0], std::max(extent[1], extent[2]));
  const StreamlineTracerHQ::Parameters parameters = StreamlineTracerHQ::scaled(settings, L);
  StreamlineTracerHQ tracer;
  size_t points = 0;
  for (auto _ : state) {
    tracer.compute(*model, field, parameters);
    points = tracer.points.size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = double(points);
  state.counters["lines"] = double(tracer.lineCount);
  state.counters["points/s"] =
      benchmark::Counter(double(points) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// Separation in thousandths of the model's largest extent.
BENCHMARK(streamlines)->Arg(20)->Arg(10)->MinTime(2.0)->Unit(benchmark::kMillisecond);
