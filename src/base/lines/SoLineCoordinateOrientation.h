#ifndef LUMIVAR_LINES_SOLINECOORDINATEORIENTATION_H
#define LUMIVAR_LINES_SOLINECOORDINATEORIENTATION_H

#include <Lumivar/stroke/SoLineModifier.h>

class SoPickAction;

// Writes each vertex's screen direction along its polyline into the
// stroke's SoGSOrientation (pixel space): the unnormalised difference to
// the neighbour at polyline ends, the sum of the two unit directions
// inside, (0, 0) for a single vertex, (-1, -1) at separators. The index
// lists are not changed.
class SoLineCoordinateOrientation : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLineCoordinateOrientation);

public:
  static void initClass(void);
  SoLineCoordinateOrientation(void);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void pick(SoPickAction *action);

protected:
  virtual ~SoLineCoordinateOrientation();
};

#endif // LUMIVAR_LINES_SOLINECOORDINATEORIENTATION_H
