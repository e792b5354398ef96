/*
 * Hands its fields to applyScalars, which writes into SoLineDensityElementHQ. Unlike the generator
 * groups it is a plain node with no children, so the state it changes is seen by the nodes after
 * it. GLRender and callback both forward to doAction, so every enabled action does the same work.
 */
#include <Lumivar/hq/SoLineDensifierHQ.h>

#include <Lumivar/hq/SoLineDensityElementHQ.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

SO_NODE_SOURCE(SoLineDensifierHQ);

void SoLineDensifierHQ::initClass(void)
{
  if (SoLineDensityElementHQ::getClassTypeId() == SoType::badType())
    SoLineDensityElementHQ::initClass();
  SO_NODE_INIT_CLASS(SoLineDensifierHQ, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoLineDensityElementHQ);
  SO_ENABLE(SoCallbackAction, SoLineDensityElementHQ);
  LineSthScalarEngineHQ::enableElements();
}

SoLineDensifierHQ::SoLineDensifierHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoLineDensifierHQ);
  SO_NODE_ADD_FIELD(value, (1.0f));
  SO_NODE_ADD_FIELD(method, (CONSTANT));
  SO_NODE_ADD_FIELD(apply, (REPLACE));
  SO_NODE_ADD_FIELD(workInPlace, (TRUE));
  SO_NODE_ADD_FIELD(parserExpression, (""));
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

SoLineDensifierHQ::~SoLineDensifierHQ()
{
}

void SoLineDensifierHQ::doAction(SoAction *action)
{
  // The template argument chooses the element to write, and the node's own fields are passed in as
  // fields.
  applyScalars<SoLineDensityElementHQ>(this, action->getState(), value, method, apply, workInPlace,
                      parserExpression);
}

void SoLineDensifierHQ::GLRender(SoGLRenderAction *action)
{
  // A qualified call runs this class's doAction even if a subclass overrides it, so GL render and
  // callback always apply the same scalars.
  SoLineDensifierHQ::doAction(action);
}

void SoLineDensifierHQ::callback(SoCallbackAction *action)
{
  SoLineDensifierHQ::doAction(action);
}
