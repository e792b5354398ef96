/*
 * Keeps a direction field in the node, rebuilt from curvature and edited through the node's
 * fields. On traversal, updateState caches the model and curvature pointers, rebuilds the field
 * when the curvature stamp is new, and publishes the field before the children are traversed.
 * Field sets reach fieldChanged through a node sensor of priority 0, which Coin fires at once
 * inside the set instead of queueing it. Each edit therefore acts on the pointers cached by the
 * last traversal.
 */
#include <Lumivar/hq/SoGenerateFlowFieldHQ.h>

#include <Lumivar/hq/HqServices.h>
#include <Lumivar/hq/SbCurvatureHQ.h>
#include <Lumivar/hq/SoCurvatureElementHQ.h>
#include <Lumivar/hq/SoFlowFieldElementHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/sensors/SoNodeSensor.h>

SO_NODE_SOURCE(SoGenerateFlowFieldHQ);

void SoGenerateFlowFieldHQ::initClass(void)
{
  if (SoHeModelElementHQ::getClassTypeId() == SoType::badType())
    SoHeModelElementHQ::initClass();
  if (SoCurvatureElementHQ::getClassTypeId() == SoType::badType())
    SoCurvatureElementHQ::initClass();
  if (SoFlowFieldElementHQ::getClassTypeId() == SoType::badType())
    SoFlowFieldElementHQ::initClass();
  SO_NODE_INIT_CLASS(SoGenerateFlowFieldHQ, SoGroup, "Group");
  SO_ENABLE(SoGLRenderAction, SoHeModelElementHQ);
  SO_ENABLE(SoGLRenderAction, SoCurvatureElementHQ);
  SO_ENABLE(SoGLRenderAction, SoFlowFieldElementHQ);
  SO_ENABLE(SoCallbackAction, SoHeModelElementHQ);
  SO_ENABLE(SoCallbackAction, SoCurvatureElementHQ);
  SO_ENABLE(SoCallbackAction, SoFlowFieldElementHQ);
}

SoGenerateFlowFieldHQ::SoGenerateFlowFieldHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoGenerateFlowFieldHQ);
  SO_NODE_ADD_FIELD(relax, ());
  SO_NODE_ADD_FIELD(unify, ());
  SO_NODE_ADD_FIELD(resetFlow, ());
  SO_NODE_ADD_FIELD(tolerance, (0.0f));
  // Setting flowSelectRad or cost alone does nothing, because fieldChanged has no branch for them.
  // They are read only when selectMode is set or optimize fires.
  SO_NODE_ADD_FIELD(flowSelectRad, (0.04f));
  SO_NODE_ADD_FIELD(selectMode, (SM_ALL));
  SO_NODE_ADD_FIELD(cost, (0.0f));
  SO_NODE_ADD_FIELD(optimize, ());
  SO_NODE_ADD_FIELD(angle, (0.0f));

  SO_NODE_DEFINE_ENUM_VALUE(SelectMode, SM_ALL);
  SO_NODE_DEFINE_ENUM_VALUE(SelectMode, SM_INVERSE);
  SO_NODE_DEFINE_ENUM_VALUE(SelectMode, SM_TENSION_GEO);
  SO_NODE_DEFINE_ENUM_VALUE(SelectMode, SM_TENSION_N);
  SO_NODE_DEFINE_ENUM_VALUE(SelectMode, SM_SHAPE_IDX);
  SO_NODE_SET_SF_ENUM_TYPE(selectMode, SelectMode);

  // A fresh stamp matches no curvature, so the first one seen builds.
  nextStampHQ(lastCurvatureStamp);
  // The sensor is attached to this node, so a set of any of its fields calls nodeChangedCB.
  sensor = new SoNodeSensor(nodeChangedCB, this);
  sensor->setPriority(0);
  sensor->attach(this);
}

SoGenerateFlowFieldHQ::~SoGenerateFlowFieldHQ()
{
  // Deleting the sensor first detaches it, so no callback can reach the node while its members are
  // being torn down.
  delete sensor;
  flow.clear();
}

void SoGenerateFlowFieldHQ::updateState(SoAction *action)
{
  SoState *state = action->getState();
  // These pointers are kept for fieldChanged. They point at data owned by the nodes above and stay
  // as they were at the last traversal.
  currentModel = SoHeModelElementHQ::get(state);
  currentCurvature = SoCurvatureElementHQ::get(state);
  const bool inputs = currentModel && currentCurvature;
  // Compares stamps, not pointers. If stamp 7 was seen last time and 7 comes again, the field is
  // reused; stamp 8 rebuilds it.
  if (inputs && currentCurvature->stamp != lastCurvatureStamp) {
    lastCurvatureStamp = currentCurvature->stamp;
    flow.build(currentModel, currentCurvature);
    // The touch runs the sensor at once, which applies the current
    // selection mode to the new field.
    lastSelectMode = -1;
    selectMode.touch();
  }
  // Without both inputs the field stays in the node, but the children see null.
  SoFlowFieldElementHQ::set(state, this, inputs ? &flow : nullptr);
}

void SoGenerateFlowFieldHQ::doAction(SoAction *action)
{
  updateState(action);
  inherited::doAction(action);
}

void SoGenerateFlowFieldHQ::GLRender(SoGLRenderAction *action)
{
  updateState(action);
  inherited::GLRender(action);
}

void SoGenerateFlowFieldHQ::callback(SoCallbackAction *action)
{
  updateState(action);
  inherited::callback(action);
}

void SoGenerateFlowFieldHQ::nodeChangedCB(void *data, SoSensor *sensor)
{
  SoGenerateFlowFieldHQ *node = static_cast<SoGenerateFlowFieldHQ *>(data);
  SoNodeSensor *nodeSensor = static_cast<SoNodeSensor *>(sensor);
  SoField *field = nodeSensor->getTriggerField();
  // Detached while handling, so that what the handling changes does not
  // come back here.
  nodeSensor->detach();
  node->fieldChanged(field);
  nodeSensor->attach(node);
}

void SoGenerateFlowFieldHQ::fieldChanged(SoField *field)
{
  // A null trigger field, or a field with no branch below, does nothing.
  if (!field)
    return;
  const SbHeModelHQ *model = currentModel;
  const SbCurvatureHQ *curvature = currentCurvature;
  if (field == &relax) {
    if (model)
      flow.relax(model);
  } else if (field == &unify) {
    if (model)
      flow.unify(model);
  } else if (field == &resetFlow) {
    if (model && curvature) {
      flow.build(model, curvature);
      // Unlike updateState, a reset does not touch selectMode. Clearing lastSelectMode only makes
      // sure the next selectMode set applies, SM_INVERSE included.
      lastSelectMode = -1;
    }
  } else if (field == &tolerance) {
    flow.setTolerance(tolerance.getValue());
  } else if (field == &selectMode) {
    if (model && curvature) {
      const int mode = selectMode.getValue();
      // Inverting twice would cancel out, so a repeated SM_INVERSE set is dropped. Every other
      // mode is applied again each time it is set.
      if (mode == SM_INVERSE && lastSelectMode == SM_INVERSE)
        return;
      flow.select(model, curvature, mode, tolerance.getValue(), flowSelectRad.getValue());
      lastSelectMode = mode;
    }
  } else if (field == &optimize) {
    if (model)
      flow.optimize(model, cost.getValue());
  } else if (field == &angle) {
    if (model) {
      const float degrees = angle.getValue();
      // Exact float comparison: setting 30 and then 30 again turns the field once, while 30 and
      // then 45 calls rotate with 45.
      if (degrees == lastAngle)
        return;
      flow.rotate(model, degrees);
      lastAngle = degrees;
    }
  }
}
