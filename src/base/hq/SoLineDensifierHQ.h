#ifndef LUMIVAR_HQ_SOLINEDENSIFIERHQ_H
#define LUMIVAR_HQ_SOLINEDENSIFIERHQ_H

#include <Lumivar/hq/LineSthScalarEngineHQ.h>

#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

// Gives every line vertex of the current HQ line set a density:
// `value` times the scalar of `method` (PARSER: `parserExpression`),
// combined by `apply` into the list of SoLineDensityElementHQ. Without
// the HQ inputs (half-edge model, curvature, triangles) the list is emptied.
class SoLineDensifierHQ : public SoNode, public LineSthScalarEngineHQ {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoLineDensifierHQ);

public:
  static void initClass(void);
  SoLineDensifierHQ(void);

  SoSFFloat value;
  SoSFEnum method;
  SoSFEnum apply;
  SoSFBool workInPlace;
  SoSFString parserExpression;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineDensifierHQ();
};

#endif // LUMIVAR_HQ_SOLINEDENSIFIERHQ_H
