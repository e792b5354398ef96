/*
 * Extends SoEraser so that, after the inherited erase of the line set, the line parameterization
 * element is also replaced by an empty one. initClass registers the elements and the parent node
 * type it relies on. Both GL render and callback go through doAction, which prints the parameter
 * count before and after the replacement.
 */
#include <Lumivar/hq/SoLineEraser.h>

#include <Lumivar/stroke/SoLineParameterizationElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

#include <iostream>

SO_NODE_SOURCE(SoLineEraser);

void SoLineEraser::initClass(void)
{
  // The parameterization element is otherwise registered only later, with
  // SoLineParameterization; enabling it unregistered would assert.
  SoLineParameterizationElement::initClass();
  // The guard registers SoEraser only when no type exists yet, so calling this initClass after
  // SoEraser's own does not register it twice.
  if (SoEraser::getClassTypeId() == SoType::badType())
    SoEraser::initClass();
  // Registered under Node, not under SoEraser.
  SO_NODE_INIT_CLASS(SoLineEraser, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoLineParameterizationElement);
  SO_ENABLE(SoCallbackAction, SoLineParameterizationElement);
}

SoLineEraser::SoLineEraser(void)
{
  SO_NODE_CONSTRUCTOR(SoLineEraser);
}

SoLineEraser::~SoLineEraser()
{
}

void SoLineEraser::doAction(SoAction *action)
{
  SoEraser::doAction(action);
  SoState *state = action->getState();
  const SoLineParameterizationElement *element = SoLineParameterizationElement::getInstance(state);
  // Without a parameterization element instance there is nothing to empty, and nothing is printed.
  if (!element)
    return;
  std::cout << "In SoLineEraser: Parameters " << element->numParameters << std::endl;
  // The count of 0 is what makes the element empty; the pointer from the empty field is only
  // passed along with it.
  noParameters.setNum(0);
  SoLineParameterizationElement::set(state, this, 0, noParameters.getValues(0));
  std::cout << "After SoLineEraser: Parameters "
            << SoLineParameterizationElement::getInstance(state)->numParameters << std::endl;
}

void SoLineEraser::GLRender(SoGLRenderAction *action)
{
  // A qualified call, not a virtual one, so a subclass overriding doAction is not reached from
  // GLRender.
  SoLineEraser::doAction(action);
}

void SoLineEraser::callback(SoCallbackAction *action)
{
  SoLineEraser::doAction(action);
}
