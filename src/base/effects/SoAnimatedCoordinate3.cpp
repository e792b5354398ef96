/*
 * Publishes key-frame-blended coordinates. Render, callback, bounding-box and pick traversals all
 * run doAction, which calls update: the elapsed time becomes a phase in the cycle, findKey picks a
 * frame and a weight, and each of the m points of that frame is blended towards the next. The
 * result goes into the private `points` field and from there into the coordinate element.
 */
#include <Lumivar/effects/SoAnimatedCoordinate3.h>

#include <Lumivar/effects/KeySearch.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoPickAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoGLCoordinateElement.h>

#include <cstdio>

SO_NODE_SOURCE(SoAnimatedCoordinate3);

void SoAnimatedCoordinate3::initClass(void)
{
  SO_NODE_INIT_CLASS(SoAnimatedCoordinate3, SoNode, "Node");
  SO_ENABLE(SoCallbackAction, SoCoordinateElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoCoordinateElement);
  SO_ENABLE(SoPickAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoGLCoordinateElement);
}

SoAnimatedCoordinate3::SoAnimatedCoordinate3(void)
{
  SO_NODE_CONSTRUCTOR(SoAnimatedCoordinate3);
  SO_NODE_ADD_FIELD(keyPoints, (SbVec3f(0.0f, 0.0f, 0.0f)));
  SO_NODE_ADD_FIELD(keyTimes, (0.0f));
  SO_NODE_ADD_FIELD(cycleInterval, (0.0f));
  SO_NODE_ADD_FIELD(startTime, (0.0));
  SO_NODE_ADD_FIELD(currentTime, (0.0));
}

SoAnimatedCoordinate3::~SoAnimatedCoordinate3()
{
}

// Integer division: 10 key points over 3 key times give 3 points per frame, and the tenth point is
// never read.
int SoAnimatedCoordinate3::pointsPerFrame(void) const
{
  // Without key times all key points form one frame.
  return keyPoints.getNum() / (keyTimes.getNum() > 0 ? keyTimes.getNum() : 1);
}

SbVec3f SoAnimatedCoordinate3::interpolatePoint(int j, int k, float w) const
{
  const int m = pointsPerFrame();
  const SbVec3f &from = keyPoints[j + k * m];
  // Weight 0 never reads frame k + 1, which is what keeps the single frame used when there are no
  // key times inside `keyPoints`.
  if (w == 0.0f)
    return from;
  return from + (keyPoints[j + (k + 1) * m] - from) * w;
}

bool SoAnimatedCoordinate3::update(void)
{
  const int pointCount = keyPoints.getNum();
  if (pointCount == 0)
    return false;
  const int frames = keyTimes.getNum() > 0 ? keyTimes.getNum() : 1;
  const int perFrame = pointsPerFrame();
  // The warning prints only when the counts differ from those last reported, so a scene rendered
  // every frame warns once per change of counts.
  if (pointCount % frames != 0 &&
      (pointCount != reportedPoints || keyTimes.getNum() != reportedTimes)) {
    std::printf("SoAnimatedCoordinate3: %d key points do not make %d whole key frames;"
                " using %d points per frame\n",
                pointCount, frames, perFrame);
    reportedPoints = pointCount;
    reportedTimes = keyTimes.getNum();
  }

  // With no key times, frame 0 is shown unblended at any time.
  lmv::KeyPosition at = {0, 0.0f};
  if (keyTimes.getNum() > 0) {
    const double elapsed = (currentTime.getValue() - startTime.getValue()).getValue();
    const float phase = static_cast<float>(lmv::cyclePhase(elapsed, cycleInterval.getValue()));
    at = lmv::findKey(keyTimes.getValues(0), keyTimes.getNum(), phase);
  }

  // Resized to m each time, so points from an earlier, larger frame are not published.
  points.setNum(perFrame);
  SbVec3f *out = points.startEditing();
  for (int j = 0; j < perFrame; ++j)
    out[j] = interpolatePoint(j, at.key, at.weight);
  points.finishEditing();
  return true;
}

void SoAnimatedCoordinate3::doAction(SoAction *action)
{
  // With no key points, the coordinates already in the state stay in force.
  if (!update())
    return;
  SoCoordinateElement::set3(action->getState(), this, points.getNum(), points.getValues(0));
}

void SoAnimatedCoordinate3::GLRender(SoGLRenderAction *action)
{
  // These calls are qualified, so they run this class's doAction even if a subclass overrides it.
  SoAnimatedCoordinate3::doAction(action);
}

void SoAnimatedCoordinate3::callback(SoCallbackAction *action)
{
  SoAnimatedCoordinate3::doAction(action);
}

void SoAnimatedCoordinate3::getBoundingBox(SoGetBoundingBoxAction *action)
{
  SoAnimatedCoordinate3::doAction(action);
}

void SoAnimatedCoordinate3::pick(SoPickAction *action)
{
  SoAnimatedCoordinate3::doAction(action);
}
