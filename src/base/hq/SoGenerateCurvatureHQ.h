#ifndef LUMIVAR_HQ_SOGENERATECURVATUREHQ_H
#define LUMIVAR_HQ_SOGENERATECURVATUREHQ_H

#include <Lumivar/hq/SbCurvatureHQ.h>

#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSubNode.h>

// Group that computes the principal curvatures of the current half-edge
// model (again only when the model's stamp changes) and publishes them in
// SoCurvatureElementHQ for its children and the nodes after it. Without a
// model it publishes null and keeps the records.
class SoGenerateCurvatureHQ : public SoGroup {
  typedef SoGroup inherited;
  SO_NODE_HEADER(SoGenerateCurvatureHQ);

public:
  static void initClass(void);
  SoGenerateCurvatureHQ(void);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  const SbCurvatureHQ &getCurvature() const { return curvature; }

protected:
  virtual ~SoGenerateCurvatureHQ();

private:
  void updateState(SoAction *action);

  SbCurvatureHQ curvature;
};

#endif // LUMIVAR_HQ_SOGENERATECURVATUREHQ_H
