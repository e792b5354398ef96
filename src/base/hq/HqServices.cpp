#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/HqServices.h>

#include <chrono>
#include <cstdio>

// Construction order matters: the pools are built in this order before main
// and destroyed in the reverse order at exit, each printing its leak warning
// then. Keep every pool and the clock origin in this one file.
namespace hqpool {
Pool lineShapeVertices("SoLineShapeHQ::pool");
Pool lineOutputVertices("SoLineOutputHQ::pool");
Pool contourLines("ContourLineHQ::pool");
Pool contourArcs("ContourArcHQ::pool");
Pool colliderSegments("StrokeCollider::segPool");
Pool streamlinerSeeds("SoStreamlinerHQ::seedPool");
Pool heModelHalfEdges("SbHeModelHQ::hePool");
Pool heModelVertices("SbHeModelHQ::vtxPool");
Pool heModelTriangles("SbHeModelHQ::triPool");
} // namespace hqpool

namespace {
const std::chrono::steady_clock::time_point clockOrigin = std::chrono::steady_clock::now();
} // namespace

namespace hqpool {
Pool curvatureInfos(nullptr);
Pool flowFieldDirections(nullptr);
} // namespace hqpool

ProgressHookHQ *progressHookHQ = nullptr;
void *progressHookDataHQ = nullptr;
int traceDepthHQ = 0;

namespace {
unsigned stampCounter = 0; // unsigned: wrapping is defined
} // namespace

Pool::Pool(const char *name) : liveCount_(0), name_(name)
{
}

Pool::~Pool()
{
  if (liveCount_ > 0) {
    printf("Warning: %s leaked memory (%i element%s)!\n", name_ ? name_ : "a pool", liveCount_,
           liveCount_ > 1 ? "s" : "");
    fflush(stdout);
  }
}

void nextStampHQ(int &stamp)
{
  stamp = static_cast<int>(stampCounter);
  ++stampCounter;
}

double hqTimeMs()
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clockOrigin)
      .count();
}
