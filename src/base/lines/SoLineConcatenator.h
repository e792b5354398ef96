#ifndef LUMIVAR_LINES_SOLINECONCATENATOR_H
#define LUMIVAR_LINES_SOLINECONCATENATOR_H

#include <Lumivar/stroke/SoLineModifier.h>

// Joins the two-vertex polylines of the current stroke that meet end to end
// into long polylines (only through coordinates where exactly two of them
// meet), then marks the ends of every polyline with priority 1 in the
// stroke's priority attribute. Longer polylines pass unchanged. Every
// vertex keeps its source position, so all attributes follow.
class SoLineConcatenator : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLineConcatenator);

public:
  static void initClass(void);
  SoLineConcatenator(void);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineConcatenator();
};

#endif // LUMIVAR_LINES_SOLINECONCATENATOR_H
