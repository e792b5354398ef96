/*
 * Publishes the node's own coordinate, polyline index and optional normal fields as the current
 * line set in the traversal state. initClass registers the two line elements it needs and enables
 * them for GL render and callback. doAction first checks that the elements are enabled, that both
 * lists hold at least two values and that every index is in range, and only then sets coordinates,
 * indices and normals, so a rejected set leaves the earlier state untouched.
 */
#include <Lumivar/hq/SoLineManager.h>

#include <Lumivar/hq/SoLineThicknessElement.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoNormalElement.h>

#include <cstdio>

SO_NODE_SOURCE(SoLineManager);

void SoLineManager::initClass(void)
{
  if (SoLineCoordinateIndexElement::getClassTypeId() == SoType::badType())
    SoLineCoordinateIndexElement::initClass();
  if (SoLineThicknessElement::getClassTypeId() == SoType::badType())
    SoLineThicknessElement::initClass();
  SO_NODE_INIT_CLASS(SoLineManager, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoNormalElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoLineThicknessElement);
  // doAction runs in the callback action as well.
  SO_ENABLE(SoCallbackAction, SoCoordinateElement);
  SO_ENABLE(SoCallbackAction, SoNormalElement);
  SO_ENABLE(SoCallbackAction, SoLineCoordinateIndexElement);
}

SoLineManager::SoLineManager(void)
{
  SO_NODE_CONSTRUCTOR(SoLineManager);
  SO_NODE_ADD_FIELD(coordinates, (SbVec3f(0.0f, 0.0f, 0.0f)));
  SO_NODE_ADD_FIELD(coordinateIndices, (-1));
  SO_NODE_ADD_FIELD(normals, (SbVec3f(0.0f, 0.0f, 0.0f)));
  coordinates.setNum(0);
  coordinateIndices.setNum(0);
  normals.setNum(0);
}

SoLineManager::~SoLineManager()
{
}

void SoLineManager::doAction(SoAction *action)
{
  SoState *state = action->getState();
  // Actions that did not enable both elements, for example ones not listed in initClass, pass this
  // node unchanged.
  if (!state->isElementEnabled(SoCoordinateElement::getClassStackIndex()) ||
      !state->isElementEnabled(SoLineCoordinateIndexElement::getClassStackIndex()))
    return;
  const int numCoords = coordinates.getNum();
  const int numIndices = coordinateIndices.getNum();
  // One point or one index cannot form a segment; for example indices {0} return here whatever the
  // coordinates hold.
  if (numCoords < 2 || numIndices < 2)
    return;
  // Scene files may hold any numbers: an index the coordinates do not
  // have would be read past their end.
  const int32_t *indices = coordinateIndices.getValues(0);
  for (int i = 0; i < numIndices; ++i) {
    // Valid values are -1 (the separator) up to numCoords-1; with 3 coordinates an index of 3
    // stops the whole set and prints its position.
    if (indices[i] < -1 || indices[i] >= numCoords) {
      std::printf("SoLineManager: coordinate index %d at %d is outside the %d coordinates, "
                  "lines skipped\n",
                  int(indices[i]), i, numCoords);
      return;
    }
  }
  // This writes into the field itself, so it happens at most once: {0,1,2} becomes {0,1,2,-1}, and
  // later traversals already see a closing -1.
  if (indices[numIndices - 1] != -1) {
    std::printf("[adding temp end marker]");
    std::fflush(stdout);
    coordinateIndices.set1Value(numIndices, -1);
  }
  SoCoordinateElement::set3(state, this, numCoords, coordinates.getValues(0));
  SoLineCoordinateIndexElement::set(state, this, coordinateIndices.getNum(),
                                    coordinateIndices.getValues(0));
  // Optional normals: an empty field leaves whatever normals the state already held.
  if (normals.getNum() > 0 && state->isElementEnabled(SoNormalElement::getClassStackIndex()))
    SoNormalElement::set(state, this, normals.getNum(), normals.getValues(0));
}

void SoLineManager::GLRender(SoGLRenderAction *action)
{
  SoLineManager::doAction(action);
}

void SoLineManager::callback(SoCallbackAction *action)
{
  SoLineManager::doAction(action);
}
