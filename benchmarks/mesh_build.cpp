// Building a winged-edge mesh from triangle strips: triangles per second for
// tori of growing size. The size 400 is the demo's large sample model
// (128000 triangles); a constant rate over the sizes shows linear building.

#include "../examples/Varlo/models/SampleModels.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <benchmark/benchmark.h>

namespace {

struct Input {
  SoMFVec3f coordinates, normals;
  SoMFInt32 coordIndex, normalIndex, stripLengths;
};

void fill(const lvmodels::Part &part, Input &in)
{
  for (const lvmodels::Vec3 &p : part.points)
    in.coordinates.set1Value(in.coordinates.getNum(), SbVec3f(p[0], p[1], p[2]));
  for (const lvmodels::Vec3 &n : part.normals)
    in.normals.set1Value(in.normals.getNum(), SbVec3f(n[0], n[1], n[2]));
  int length = 0;
  for (int32_t index : part.coordIndex) {
    if (index < 0) {
      in.stripLengths.set1Value(in.stripLengths.getNum(), length);
      length = 0;
      continue;
    }
    in.coordIndex.set1Value(in.coordIndex.getNum(), index);
    in.normalIndex.set1Value(in.normalIndex.getNum(), index);
    ++length;
  }
}

void buildTorus(benchmark::State &state)
{
  SoDB::init();
  const int around = int(state.range(0));
  const lvmodels::Part part = lvmodels::torus(1.0f, 0.4f, around, around * 2 / 5);
  Input in;
  fill(part, in);
  const double triangles = double(lvmodels::triangleCount(part));
  for (auto _ : state) {
    auto *mesh = new WingedEdgeMesh;
    mesh->addObjectFromStrips(0, in.coordinates, in.coordIndex, in.normals, in.normalIndex,
                              in.stripLengths);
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
