// The HQ pipeline's ground on the demo's large sample model (torus 400 x
// 160: 64000 vertices, 128000 triangles): vertices per second of building
// the winged-edge mesh from strips, of building the half-edge model from
// that mesh (rebuilding a model, as the generator node does, and building a
// new one), and of fitting the principal curvatures on the model.

#include "StripInput.h"

#include <Lumivar/hq/SbCurvatureHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

const lvmodels::Part &largestPart()
{
  static const lvmodels::Part part = [] {
    const lvmodels::Part *largest = nullptr;
    static std::vector<lvmodels::Model> models = lvmodels::sampleModels();
    for (const lvmodels::Model &model : models)
      for (const lvmodels::Part &p : model.parts)
        if (!largest || p.points.size() > largest->points.size())
          largest = &p;
    return *largest;
  }();
  return part;
}

const lvbench::StripInput &input()
{
  static const lvbench::StripInput in = [] {
    SoDB::init();
    return lvbench::StripInput(largestPart());
  }();
  return in;
}

std::unique_ptr<WingedEdgeMesh> buildMesh()
{
  auto mesh = std::make_unique<WingedEdgeMesh>();
  input().addTo(*mesh, 0);
  return mesh;
}

void countVertices(benchmark::State &state, int vertices)
{
  state.counters["vertices"] = vertices;
  state.counters["vertices/s"] =
      benchmark::Counter(double(vertices) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Sends standard output (the progress lines) to /dev/null while alive.
class QuietStdout {
public:
  QuietStdout()
  {
    fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout()
  {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

private:
  int saved_;
};

void wingedEdgeBuild(benchmark::State &state)
{
  input();
  int vertices = 0;
  for (auto _ : state) {
    auto mesh = buildMesh();
    vertices = mesh->getNumVertices();
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
  countVertices(state, vertices);
}

void halfEdgeBuild(benchmark::State &state)
{
  auto mesh = buildMesh();
  SbHeModelHQ model;
  for (auto _ : state) {
    model.build(*mesh);
    benchmark::DoNotOptimize(model.halfEdges.data());
    state.PauseTiming();
    model.clear(); // freeing is not part of building
    state.ResumeTiming();
  }
  countVertices(state, mesh->getNumVertices());
}

// The same on a new model each time: its record memory is fresh.
void halfEdgeBuildNewModel(benchmark::State &state)
{
  auto mesh = buildMesh();
  for (auto _ : state) {
    auto model = std::make_unique<SbHeModelHQ>();
    model->build(*mesh);
    benchmark::DoNotOptimize(model->halfEdges.data());
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  countVertices(state, mesh->getNumVertices());
}

void curvatureFit(benchmark::State &state)
{
  auto mesh = buildMesh();
  SbHeModelHQ model;
  model.build(*mesh);
  SbCurvatureHQ curvature;
  {
    QuietStdout quiet;
    for (auto _ : state) {
      curvature.from(model);
      benchmark::DoNotOptimize(curvature.records.data());
    }
  }
  int degenerate = 0;
  for (const CurvatureInfoHQ *record : curvature.records)
    degenerate += record->degenerate;
  state.counters["degenerate"] = degenerate;
  countVertices(state, int(model.vertices.size()));
}

} // namespace

BENCHMARK(wingedEdgeBuild)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(halfEdgeBuild)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(halfEdgeBuildNewModel)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(curvatureFit)->MinTime(2.0)->Unit(benchmark::kMillisecond);
