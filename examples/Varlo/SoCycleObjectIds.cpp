/*
 * A scene node that, on render and callback traversals, replaces the current stroke element with a
 * private copy whose object ids are folded below period. A stroke with no id at or above period
 * passes through unchanged. The copy stays in strokeCopy until the next traversal that needs one,
 * or until the node is destroyed.
 */
#include "SoCycleObjectIds.h"

#include <Lumivar/stroke/SoGSObjectID.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <algorithm>

SO_NODE_SOURCE(SoCycleObjectIds);

void SoCycleObjectIds::initClass(void)
{
  // Returns early on a repeated call, so initClass may run more than once.
  if (getClassTypeId() != SoType::badType())
    return;
  // The element type must be registered before SO_ENABLE refers to it.
  if (SoStrokeElement::getClassTypeId() == SoType::badType())
    SoStrokeElement::initClass();
  SO_NODE_INIT_CLASS(SoCycleObjectIds, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
}

SoCycleObjectIds::SoCycleObjectIds(void) : strokeCopy(nullptr)
{
  SO_NODE_CONSTRUCTOR(SoCycleObjectIds);
  SO_NODE_ADD_FIELD(period, (6));
}

SoCycleObjectIds::~SoCycleObjectIds()
{
  delete strokeCopy;
}

void SoCycleObjectIds::GLRender(SoGLRenderAction *action)
{
  // What follows depends on the stroke, not on fields.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoCycleObjectIds::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoCycleObjectIds::doAction(SoAction *action)
{
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  const int32_t n = period.getValue();
  // A period below 1 would make the modulo meaningless, so the node then does nothing.
  if (!stroke || n < 1)
    return;
  const SoGSObjectID *ids = stroke->findAttribute<SoGSObjectID>();
  if (!ids)
    return;
  const int32_t *values = ids->values.getValues(0);
  const int32_t count = ids->values.getNum();
  // Models of few parts keep the stroke itself.
  if (std::none_of(values, values + count, [n](int32_t id) { return id >= n; }))
    return;

  delete strokeCopy;
  strokeCopy = new SoStroke(*stroke);
  strokeCopy->updateAttributes();
  SoGSObjectID *cycled = strokeCopy->findAttribute<SoGSObjectID>();
  int32_t *edit = cycled->values.startEditing();
  // With period 6, id 14 becomes 2; smaller ids, negative ones included, are left alone.
  for (int32_t i = 0; i < cycled->values.getNum(); ++i)
    if (edit[i] >= n)
      edit[i] %= n;
  cycled->values.finishEditing();
  // Nodes after this one receive the copy in place of the upstream stroke.
  SoStrokeElement::set(state, this, strokeCopy);
}
