#ifndef LUMIVAR_HQ_SOGENERATEHEMODELHQ_H
#define LUMIVAR_HQ_SOGENERATEHEMODELHQ_H

#include <Lumivar/hq/SbHeModelHQ.h>

#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSubNode.h>

// Group that builds the half-edge model of the current winged-edge mesh
// (rebuilt only when the mesh's modification stamp changes) and publishes
// it in SoHeModelElementHQ for its children and the nodes after it. Without
// a mesh it publishes null and keeps the model it built.
class SoGenerateHeModelHQ : public SoGroup {
  typedef SoGroup inherited;
  SO_NODE_HEADER(SoGenerateHeModelHQ);

public:
  static void initClass(void);
  SoGenerateHeModelHQ(void);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  const SbHeModelHQ &getModel() const { return model; }

protected:
  virtual ~SoGenerateHeModelHQ();

private:
  void updateState(SoAction *action);

  SbHeModelHQ model;
  int lastMeshStamp = -1;
};

#endif // LUMIVAR_HQ_SOGENERATEHEMODELHQ_H
