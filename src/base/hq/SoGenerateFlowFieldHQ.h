#ifndef LUMIVAR_HQ_SOGENERATEFLOWFIELDHQ_H
#define LUMIVAR_HQ_SOGENERATEFLOWFIELDHQ_H

#include <Lumivar/hq/SbFlowFieldHQ.h>

#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFTrigger.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSubNode.h>

class SbCurvatureHQ;
class SoField;
class SoNodeSensor;
class SoSensor;

// Group that owns a direction field: rebuilds it from the curvature in the
// state whenever the curvature changes, edits it when a trigger or value
// field is set, and publishes it in SoFlowFieldElementHQ for its children
// and the nodes after it (null without a model and a curvature above).
// Edits use the inputs of the last traversal; before the first traversal
// only `tolerance` acts. Setting `angle`, or `selectMode` to SM_INVERSE, to
// the value last applied does nothing.
class SoGenerateFlowFieldHQ : public SoGroup {
  typedef SoGroup inherited;
  SO_NODE_HEADER(SoGenerateFlowFieldHQ);

public:
  static void initClass(void);
  SoGenerateFlowFieldHQ(void);

  enum SelectMode {
    SM_ALL = SbFlowFieldHQ::SM_ALL,
    SM_INVERSE = SbFlowFieldHQ::SM_INVERSE,
    SM_TENSION_GEO = SbFlowFieldHQ::SM_TENSION_GEO,
    SM_TENSION_N = SbFlowFieldHQ::SM_TENSION_N,
    SM_SHAPE_IDX = SbFlowFieldHQ::SM_SHAPE_IDX
  };

  SoSFTrigger relax;        // one smoothing step of the free directions
  SoSFTrigger unify;        // quarter-turn flips where they fit better
  SoSFTrigger resetFlow;    // rebuild from the curvature
  SoSFFloat tolerance;      // applied to the selection weights when set
  SoSFFloat flowSelectRad;  // radius of SM_TENSION_GEO, fraction of the model size
  SoSFEnum selectMode;      // selection applied when set and after each rebuild
  SoSFFloat cost;           // weight of the rotation term of optimize
  SoSFTrigger optimize;     // minimise the field's energy
  SoSFFloat angle;          // turn the free directions by this many degrees

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  const SbFlowFieldHQ &getFlowField() const { return flow; }

  static void nodeChangedCB(void *data, SoSensor *sensor);
  // Runs the operation of the field that changed (none for other fields).
  void fieldChanged(SoField *field);

protected:
  virtual ~SoGenerateFlowFieldHQ();

private:
  void updateState(SoAction *action);

  SbFlowFieldHQ flow;
  int lastCurvatureStamp = 0;
  const SbHeModelHQ *currentModel = nullptr;
  const SbCurvatureHQ *currentCurvature = nullptr;
  SoNodeSensor *sensor = nullptr;
  // Coin notifies also when a field is set to its current value: these
  // keep such a set from turning or inverting the field once more.
  float lastAngle = 0.0f;
  int lastSelectMode = -1;
};

#endif // LUMIVAR_HQ_SOGENERATEFLOWFIELDHQ_H
