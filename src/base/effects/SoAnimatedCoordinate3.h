#ifndef LUMIVAR_EFFECTS_SOANIMATEDCOORDINATE3_H
#define LUMIVAR_EFFECTS_SOANIMATEDCOORDINATE3_H

#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// A coordinate node whose points are blended between key frames by the
// time elapsed since `startTime`. `keyPoints` holds the frames one after
// another, m = keyPoints / keyTimes points each; `keyTimes` gives each
// frame's phase within a cycle of `cycleInterval` seconds. Shapes after the
// node read the m blended points as the current coordinates.
class SoAnimatedCoordinate3 : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoAnimatedCoordinate3);

public:
  static void initClass(void);
  SoAnimatedCoordinate3(void);

  SoMFVec3f keyPoints;
  SoMFFloat keyTimes;
  SoSFFloat cycleInterval;
  SoSFTime startTime;
  SoSFTime currentTime;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void getBoundingBox(SoGetBoundingBoxAction *action);
  virtual void pick(SoPickAction *action);

  // Point j of frame k blended by w towards frame k + 1 (w 0: frame k).
  // Precondition: the points read lie inside `keyPoints`.
  SbVec3f interpolatePoint(int j, int k, float w) const;
  // m: the number of points of one key frame (all key points when there
  // are no key times).
  int pointsPerFrame(void) const;

protected:
  virtual ~SoAnimatedCoordinate3();

private:
  // Recomputes `points` for the current time; FALSE when there is nothing
  // to publish (no key points).
  bool update(void);

  SoMFVec3f points;  // the blended points, published as coordinates
  // Counts last reported as not splitting into whole frames.
  int reportedPoints = -1;
  int reportedTimes = -1;
};

#endif // LUMIVAR_EFFECTS_SOANIMATEDCOORDINATE3_H
