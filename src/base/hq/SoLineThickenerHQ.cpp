/*
 * Sets the per-line-vertex thickness list of the current HQ line set for the nodes below, by
 * handing the node's value, method, apply mode, in-place flag and parser expression to
 * applyScalars with SoLineThicknessElement. GL rendering and callback traversals both run the same
 * doAction, so both see the same thickness.
 */
#include <Lumivar/hq/SoLineThickenerHQ.h>

#include <Lumivar/hq/SoLineThicknessElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

SO_NODE_SOURCE(SoLineThickenerHQ);

void SoLineThickenerHQ::initClass(void)
{
  // Registers the element only if no other node has yet, so several nodes sharing it can each call
  // initClass.
  if (SoLineThicknessElement::getClassTypeId() == SoType::badType())
    SoLineThicknessElement::initClass();
  SO_NODE_INIT_CLASS(SoLineThickenerHQ, SoNode, "Node");
  // SoListElementHQ's set and get do nothing where the element is not enabled, so it is enabled in
  // both actions this node handles.
  SO_ENABLE(SoGLRenderAction, SoLineThicknessElement);
  SO_ENABLE(SoCallbackAction, SoLineThicknessElement);
  LineSthScalarEngineHQ::enableElements();
}

SoLineThickenerHQ::SoLineThickenerHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoLineThickenerHQ);
  SO_NODE_ADD_FIELD(value, (1.0f));
  SO_NODE_ADD_FIELD(method, (CONSTANT));
  SO_NODE_ADD_FIELD(apply, (REPLACE));
  SO_NODE_ADD_FIELD(workInPlace, (TRUE));
  SO_NODE_ADD_FIELD(parserExpression, ("( light - rim )*iso*(taper*.5 + .5 )"));
  SO_NODE_DEFINE_ENUM_VALUE(Method, PARSER);
  SO_NODE_DEFINE_ENUM_VALUE(Method, CONSTANT);
  SO_NODE_DEFINE_ENUM_VALUE(Method, CURVATURE);
  SO_NODE_DEFINE_ENUM_VALUE(Method, DEPTH);
  SO_NODE_DEFINE_ENUM_VALUE(Method, LIGHT);
  SO_NODE_DEFINE_ENUM_VALUE(Method, RIM);
  SO_NODE_SET_SF_ENUM_TYPE(method, Method);
  SO_NODE_DEFINE_ENUM_VALUE(Apply, REPLACE);
  SO_NODE_DEFINE_ENUM_VALUE(Apply, ADD);
  SO_NODE_DEFINE_ENUM_VALUE(Apply, SUB);
  SO_NODE_DEFINE_ENUM_VALUE(Apply, MUL);
  SO_NODE_DEFINE_ENUM_VALUE(Apply, SCREEN);
  SO_NODE_DEFINE_ENUM_VALUE(Apply, MIN);
  SO_NODE_DEFINE_ENUM_VALUE(Apply, MAX);
  SO_NODE_SET_SF_ENUM_TYPE(apply, Apply);
}

SoLineThickenerHQ::~SoLineThickenerHQ()
{
}

void SoLineThickenerHQ::doAction(SoAction *action)
{
  applyScalars<SoLineThicknessElement>(this, action->getState(), value, method, apply, workInPlace,
                      parserExpression);
}

void SoLineThickenerHQ::GLRender(SoGLRenderAction *action)
{
  // The qualified call skips virtual dispatch, so a subclass overriding doAction does not change
  // what rendering does here.
  SoLineThickenerHQ::doAction(action);
}

void SoLineThickenerHQ::callback(SoCallbackAction *action)
{
  // Same qualified call as GLRender: callback traversal applies the thickness exactly as rendering
  // does.
  SoLineThickenerHQ::doAction(action);
}
