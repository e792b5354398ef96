/*
 * Times the GL rendering of a group's children. GLRender stamps the clock before and after the
 * inherited traversal and feeds the difference to an average ring whose size follows
 * averageNumber.
 */
#include <Lumivar/effects/SoStopWatch.h>

#include <Lumivar/hq/HqServices.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <algorithm>
#include <cmath>
#include <iostream>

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
  // Example: factor 100 and a clock of 12.3456 ms give trunc(1234.56) / 100 = 12.34.
  return std::trunc(hqTimeMs() * perMs) / perMs;
}

void SoStopWatch::startTiming(void)
{
  const int requested = averageNumber.getValue();
  // The warning is printed once per distinct oversized value, not every frame.
  if (requested > SbAverageRing::kMaxSize && requested != reportedAverageNumber) {
    std::cerr << "SoStopWatch: averageNumber " << requested << " is too large, averaging the last "
              << SbAverageRing::kMaxSize << " frames" << std::endl;
    reportedAverageNumber = requested;
  }
  const int size = std::clamp(requested, 1, SbAverageRing::kMaxSize);
  // The ring is reset only when the clamped size changes, so an unchanged size keeps its samples
  // from frame to frame.
  if (size != samples.size())
    samples.reset(size);
  // The factor is fixed at start, so the stop reading truncates the same way even if the field
  // changes during traversal.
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
