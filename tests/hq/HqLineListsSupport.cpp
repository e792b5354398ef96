/*
 * Defines SetLineLists, which pushes its two vectors into SoLineThicknessElement and
 * SoLineDensityElementHQ during GL render and callback traversals, and thicknessAt and densityAt,
 * which copy the current lists back out of a state. init must run before the node is created, so
 * that the class and its element enables exist.
 */
#include "HqLineListsSupport.h"

#include "support/Traversal.h"

#include <Lumivar/hq/SoLineDensityElementHQ.h>
#include <Lumivar/hq/SoLineThicknessElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>

namespace hqtest {

SO_NODE_SOURCE(SetLineLists);

void init()
{
  lvtest::initTraversal();
  // The badType check makes repeated init calls from several tests register the class only once.
  if (SetLineLists::getClassTypeId() == SoType::badType())
    SetLineLists::initClass();
}

void SetLineLists::initClass(void)
{
  SO_NODE_INIT_CLASS(SetLineLists, SoNode, "Node");
  // Both elements are enabled in both actions the node handles; without this, their set calls
  // would have no effect there.
  SO_ENABLE(SoGLRenderAction, SoLineThicknessElement);
  SO_ENABLE(SoCallbackAction, SoLineThicknessElement);
  SO_ENABLE(SoGLRenderAction, SoLineDensityElementHQ);
  SO_ENABLE(SoCallbackAction, SoLineDensityElementHQ);
}

SetLineLists::SetLineLists(void)
{
  SO_NODE_CONSTRUCTOR(SetLineLists);
}

SetLineLists::~SetLineLists()
{
}

void SetLineLists::doAction(SoAction *action)
{
  SoState *state = action->getState();
  // An empty vector passes null with count 0, not the data() of an empty vector.
  SoLineThicknessElement::set(state, this, int32_t(thickness.size()),
                              thickness.empty() ? nullptr : thickness.data());
  SoLineDensityElementHQ::set(state, this, int32_t(density.size()),
                              density.empty() ? nullptr : density.data());
}

void SetLineLists::GLRender(SoGLRenderAction *action)
{
  doAction(action);
}

void SetLineLists::callback(SoCallbackAction *action)
{
  doAction(action);
}

namespace {

template <class Element>
std::vector<float> listAt(SoState *state)
{
  int32_t count = 0;
  const float *values = nullptr;
  Element::get(state, count, values);
  // Null values or a count of zero or less give an empty vector; for example, count 5 with null
  // values reads as empty.
  if (!values || count <= 0)
    return std::vector<float>();
  return std::vector<float>(values, values + count);
}

} // namespace

std::vector<float> thicknessAt(SoState *state)
{
  return listAt<SoLineThicknessElement>(state);
}

std::vector<float> densityAt(SoState *state)
{
  return listAt<SoLineDensityElementHQ>(state);
}

} // namespace hqtest
