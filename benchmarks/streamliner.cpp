// Streamlines on the demo's large sample model (a torus of 128000
// triangles) along its circles about the axis, at two separations: points
// per second and the time of one computation. Halving the separation
// roughly quadruples the points; a steady rate shows that the collider
// keeps the computation close to linear in them.
//
// The other cases time tessellations at both extremes with the field of
// the sample scene's chain (curvature, then the direction field with every
// vertex free): a torus of 800000 triangles, a cube of 12, and a small
// torus with a few huge triangles over far-off points; and long
// integration steps on the small torus.

#include "StripInput.h"

#include <Lumivar/hq/SbCurvatureHQ.h>
#include <Lumivar/hq/SbFlowFieldHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/StreamlineTracerHQ.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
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

float largestExtent(const SbHeModelHQ &model)
{
  const SbVec3f extent = model.bboxMax - model.bboxMin;
  return std::max(extent[0], std::max(extent[1], extent[2]));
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
  const StreamlineTracerHQ::Parameters parameters =
      StreamlineTracerHQ::scaled(settings, largestExtent(*model));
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

// A model and the direction field the sample scene's chain gives it.
struct ChainInput {
  SbHeModelHQ model;
  std::vector<SbVec3f> flow;
};

std::unique_ptr<ChainInput> chainInput(const std::vector<SbVec3f> &points,
                                       const std::vector<std::array<int, 3>> &triangles)
{
  auto input = std::make_unique<ChainInput>();
  SbHeModelHQ &model = input->model;
  for (size_t i = 0; i < points.size(); ++i)
    model.addVertex(points[i], int(i));
  for (size_t j = 0; j < triangles.size(); ++j)
    model.addTriangle(triangles[j][0], triangles[j][1], triangles[j][2], int(j));
  model.linkTwins();
  SbCurvatureHQ curvature;
  curvature.from(model);
  SbFlowFieldHQ field;
  field.build(&model, &curvature);
  field.select(&model, &curvature, SbFlowFieldHQ::SM_ALL, 0, 0);
  input->flow.assign(size_t(model.maxVertexId + 1), SbVec3f(0, 0, 0));
  for (size_t i = 0; i < input->flow.size() && i < field.records.size(); ++i) {
    if (field.records[i])
      input->flow[i] = field.records[i]->direction;
  }
  field.clear();
  return input;
}

// Torus about the z axis as points and triangles.
void torus(float R, float r, int around, int tube, std::vector<SbVec3f> &points,
           std::vector<std::array<int, 3>> &triangles)
{
  const int base = int(points.size());
  for (int i = 0; i < tube; ++i) {
    const double v = 2 * M_PI * i / tube;
    for (int j = 0; j < around; ++j) {
      const double u = 2 * M_PI * j / around;
      const double ring = R + r * std::cos(v);
      points.emplace_back(float(ring * std::cos(u)), float(ring * std::sin(u)),
                          float(r * std::sin(v)));
    }
  }
  auto at = [&](int i, int j) { return base + (i % tube) * around + (j % around); };
  for (int i = 0; i < tube; ++i) {
    for (int j = 0; j < around; ++j) {
      triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      triangles.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  }
}

std::unique_ptr<ChainInput> torusInput(int around, int tube)
{
  std::vector<SbVec3f> points;
  std::vector<std::array<int, 3>> triangles;
  torus(1.0f, 0.4f, around, tube, points, triangles);
  return chainInput(points, triangles);
}

std::unique_ptr<ChainInput> cubeInput()
{
  const std::vector<SbVec3f> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const std::vector<std::array<int, 3>> triangles = {
      {0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
      {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  return chainInput(points, triangles);
}

// The small torus with 70 far-off points that a few huge triangles use.
std::unique_ptr<ChainInput> farPointsInput()
{
  std::vector<SbVec3f> points;
  std::vector<std::array<int, 3>> triangles;
  torus(1.0f, 0.4f, 48, 24, points, triangles);
  const int base = int(points.size());
  unsigned seed = 12345u;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xffff) / 65535.0f * 2.0f - 1.0f;
  };
  for (int k = 0; k < 70; ++k)
    points.emplace_back(10.0f * next(), 10.0f * next(), 10.0f * next());
  for (int k = 0; k + 2 < 70; k += 3)
    triangles.push_back({base + k, base + k + 1, base + k + 2});
  return chainInput(points, triangles);
}

void traceChain(benchmark::State &state, const ChainInput &input, float separation,
                float stepSize = -1.0f)
{
  StreamlineTracerHQ::Settings settings;
  settings.separation = separation;
  settings.probe = separation * 1.2f;
  settings.stepSize = stepSize;
  const StreamlineTracerHQ::Parameters parameters =
      StreamlineTracerHQ::scaled(settings, largestExtent(input.model));
  StreamlineTracerHQ tracer;
  for (auto _ : state) {
    tracer.compute(input.model, input.flow, parameters);
    benchmark::DoNotOptimize(tracer.points.data());
  }
  state.counters["points"] = double(tracer.points.size());
  state.counters["lines"] = double(tracer.lineCount);
}

void chainTorus800k(benchmark::State &state)
{
  static std::unique_ptr<ChainInput> input = torusInput(1000, 400);
  traceChain(state, *input, 0.02f);
}

void chainCube(benchmark::State &state)
{
  static std::unique_ptr<ChainInput> input = cubeInput();
  traceChain(state, *input, float(state.range(0)) / 1000.0f);
}

void chainTorusFarPoints(benchmark::State &state)
{
  static std::unique_ptr<ChainInput> input = farPointsInput();
  traceChain(state, *input, 0.02f);
}

// Step in thousandths of the largest extent; 0 stands for 1e30.
void chainTorusLongStep(benchmark::State &state)
{
  static std::unique_ptr<ChainInput> input = torusInput(48, 24);
  const float step = state.range(0) == 0 ? 1e30f : float(state.range(0)) / 1000.0f;
  traceChain(state, *input, 0.02f, step);
}

} // namespace

// Separation in thousandths of the model's largest extent.
BENCHMARK(streamlines)->Arg(20)->Arg(10)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(chainTorus800k)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(chainCube)->Arg(20)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(chainTorusFarPoints)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(chainTorusLongStep)->Arg(100)->Arg(500)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
