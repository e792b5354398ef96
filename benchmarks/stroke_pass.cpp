// One modifier pass over a stroke of n vertices that inserts a vertex into
// every segment (n - 1 insertions) and drops every fourth vertex, with a
// priority, a thickness and a texture-parameter attribute attached, then the
// remap that makes the attributes follow. "vertices/s" is written entries per
// second; the time per written entry must not grow with n.

#include <Lumivar/Lumivar.h>
#include <Lumivar/stroke/SoGSPriority.h>
#include <Lumivar/stroke/SoGSTexParameter.h>
#include <Lumivar/stroke/SoGSThickness.h>
#include <Lumivar/stroke/SoStroke.h>

#include <Inventor/SoDB.h>

#include <benchmark/benchmark.h>

namespace {

template <class A, class T>
void attach(SoStroke &stroke, int32_t n, T vertex, T separator)
{
  A *attribute = new A;
  for (int32_t p = 0; p < n; ++p)
    attribute->values.set1Value(p, vertex);
  attribute->values.set1Value(n, separator);
  stroke.addAttribute(attribute);
}

void strokePass(benchmark::State &state)
{
  SoDB::init();
  Lumivar::init();
  const int32_t n = int32_t(state.range(0));
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SoStroke stroke;
    stroke.ownsAttributes = true;
    for (int32_t p = 0; p < n; ++p) {
      stroke.addCoord(SbVec3f(float(p), 0.0f, 0.0f));
      stroke.addIndex(p, p, -2);
    }
    stroke.addIndex(-1, n, -2);
    attach<SoGSPriority>(stroke, n, 0, -1);
    attach<SoGSThickness>(stroke, n, 1.0f, -1.0f);
    attach<SoGSTexParameter>(stroke, n, 0.5f, -1.0f);
    state.ResumeTiming();

    stroke.swapIndexLists();
    for (int32_t p = 0; p < n; ++p) {
      if (p % 4 != 3 || p + 1 == n)
        stroke.addIndex(stroke.getIndex(p), p, -2);
      if (p + 1 < n)
        stroke.addIndex(stroke.addCoord(SbVec3f(p + 0.5f, 0.0f, 0.0f)), -1, -2);
    }
    stroke.addIndex(-1, n, -2);
    stroke.finishPass();
    stroke.updateAttributes();
    written += stroke.readList().getNum();
  }
  state.counters["vertices/s"] =
      benchmark::Counter(double(written), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(strokePass)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
