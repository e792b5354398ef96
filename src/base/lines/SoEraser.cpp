/*
 * Empties the current line set for the nodes traversed after this one: on render and callback
 * traversal doAction replaces the coordinate element and the line index element with zero-length
 * arrays taken from the node's own empty fields, printing both counts before and after. Both
 * actions go through the same doAction, so initClass enables both elements for both actions.
 */
#include <Lumivar/lines/SoEraser.h>

#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCoordinateElement.h>

#include <iostream>

SO_NODE_SOURCE(SoEraser);

void SoEraser::initClass(void)
{
  // The index element class is registered here only when it does not exist yet, so several node
  // classes can share it.
  if (SoLineCoordinateIndexElement::getClassTypeId() == SoType::badType())
    SoLineCoordinateIndexElement::initClass();
  SO_NODE_INIT_CLASS(SoEraser, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoCallbackAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoCallbackAction, SoCoordinateElement);
}

SoEraser::SoEraser(void)
{
  SO_NODE_CONSTRUCTOR(SoEraser);
}

SoEraser::~SoEraser()
{
}

void SoEraser::doAction(SoAction *action)
{
  SoState *state = action->getState();
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  // Without a line index element or an enabled coordinate element there is no line set to empty,
  // and the state is left as it is.
  if (!lines || !state->isElementEnabled(SoCoordinateElement::getClassStackIndex()))
    return;
  std::cout << "In SoEraser: Coords " << SoCoordinateElement::getInstance(state)->getNum()
            << " Indices " << lines->numIndices << std::endl;
  // Both fields stay empty, and the counts of 0 passed with their arrays tell later nodes there is
  // nothing to read.
  noCoords.setNum(0);
  noIndices.setNum(0);
  // Set with this node as the setter: everything after it in the traversal sees 0 coordinates
  // until the state is popped again.
  SoCoordinateElement::set3(state, this, 0, noCoords.getValues(0));
  SoLineCoordinateIndexElement::set(state, this, 0, noIndices.getValues(0));
  std::cout << "After SoEraser: Coords " << SoCoordinateElement::getInstance(state)->getNum()
            << " Indices " << SoLineCoordinateIndexElement::getInstance(state)->numIndices
            << std::endl;
}

void SoEraser::GLRender(SoGLRenderAction *action)
{
  SoEraser::doAction(action);
}

void SoEraser::callback(SoCallbackAction *action)
{
  SoEraser::doAction(action);
}
