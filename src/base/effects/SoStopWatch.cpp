#include <Lumivar/effects/SoStopWatch.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

namespace {

// Milliseconds of the monotonic clock.
double clockMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

namespace lmv {

SO_NODE_SOURCE(SoStopWatch);

void SoStopWatch::initClass(void)
{
  SO_NODE_INIT_CLASS(SoStopWatch, SoGroup, "Group");
}

SoStopWatch::SoStopWatch(void)
{
  SO_NODE_CONSTRUCTOR(SoStopWatch);
  SO_NODE_ADD_FIELD(averageNumber, (20));
  SO_NODE_ADD_FIELD(factor, (100));
  SO_NODE_ADD_FIELD(label, ("time taken"));
}

SoStopWatch::~SoStopWatch()
{
}

double SoStopWatch::getTimeMs(int factor)
{
  // Truncated in floating point: exact wherever a 64-bit integer would be,
  // and without overflow for any clock value or factor.
  const double perMs = std::max(factor, 1);
  return std::trunc(clockMs() * perMs) / perMs;
}

void SoStopWatch::startTiming(void)
{
  const int size = std::max(averageNumber.getValue(), 1);
  if (size != samples.size())
    samples.reset(size);
  factorInUse = std::max(factor.getValue(), 1);
  startTime = getTimeMs(factorInUse);
}

void SoStopWatch::stopTiming(void)
{
  stopTime = getTimeMs(factorInUse);
  const double average = samples.add(stopTime - startTime);
  std::cout << label.getValue().getString() << ' ' << average;
}

void SoStopWatch::GLRender(SoGLRenderAction *action)
{
  // A cached frame would replay the children without timing them.
  SoCacheElement::invalidate(action->getState());
  startTiming();
  inherited::GLRender(action);
  stopTiming();
}

} // namespace lmv
