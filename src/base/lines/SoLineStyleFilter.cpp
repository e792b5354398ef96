/*
 * A separator node that gives its children a filtered private copy of the current stroke. The node
 * reads the stroke from SoStrokeElement and copies it into strokeCopy. filterStroke then runs the
 * enabled attribute tests on the copy, in an order supplied by
 * Lumivar::lineStyleFilterTestOrder(). The copy is set as the current stroke inside a state
 * push/pop around the children, so nodes after the filter see the upstream stroke again. GL render
 * and callback actions both take this path; the node owns strokeCopy and replaces it on every
 * traversal.
 */
#include <Lumivar/lines/SoLineStyleFilter.h>

#include <Lumivar/lines/LineStyleVariant.h>

#include <Lumivar/stroke/SoGSDashed.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSObjectID.h>
#include <Lumivar/stroke/SoGSTexParameter.h>
#include <Lumivar/stroke/SoGSVisibility.h>
#include <Lumivar/stroke/SoGStroke.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>

SO_NODE_SOURCE(SoLineStyleFilter);

namespace {

// One test: the stroke's first attribute of class A cut with the operator
// and value, when the test is enabled and the attribute exists.
template <class A, class T>
void runTest(SoStroke *stroke, const SoSFBool &enabled, const SoSFEnum &operation, T value)
{
  // A disabled test returns before the stroke is searched, so an enabled test on a stroke without
  // that attribute costs one lookup and changes nothing.
  if (!enabled.getValue())
    return;
  A *attribute = nullptr;
  stroke->getAttribute(attribute, nullptr, false);
  if (attribute)
    attribute->filterStroke(stroke, operation.getValue(), value);
}

} // namespace

void SoLineStyleFilter::initClass(void)
{
  SO_NODE_INIT_CLASS(SoLineStyleFilter, SoSeparator, "Separator");
  // The element class is registered only once, so this initClass can run before or after the
  // element's own; SO_ENABLE below needs a valid element type.
  if (SoStrokeElement::getClassTypeId() == SoType::badType())
    SoStrokeElement::initClass();
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
  // The callback action runs the filter too; without the element it would
  // find no stroke and hide its children.
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
}

SoLineStyleFilter::SoLineStyleFilter(void)
    : strokeCopy(nullptr)
{
  // Every test starts disabled, so a new filter passes the copy on uncut until a ...Stroke field
  // is set.
  SO_NODE_CONSTRUCTOR(SoLineStyleFilter);
  SO_NODE_ADD_FIELD(mColorStroke, (FALSE));
  SO_NODE_ADD_FIELD(mDashedStroke, (FALSE));
  SO_NODE_ADD_FIELD(mEdgeIDStroke, (FALSE));
  SO_NODE_ADD_FIELD(mNormalStroke, (FALSE));
  SO_NODE_ADD_FIELD(mObjectIDStroke, (FALSE));
  SO_NODE_ADD_FIELD(mOrientationStroke, (FALSE));
  SO_NODE_ADD_FIELD(mTexParameterStroke, (FALSE));
  SO_NODE_ADD_FIELD(mThicknessStroke, (FALSE));
  SO_NODE_ADD_FIELD(mVisibilityStroke, (FALSE));

  SO_NODE_ADD_FIELD(mColorVal, (0.0f, 0.0f, 0.0f));
  SO_NODE_ADD_FIELD(mDashedVal, (0));
  SO_NODE_ADD_FIELD(mEdgeIDVal, (0));
  SO_NODE_ADD_FIELD(mNormalVal, (1.0f, 1.0f, 1.0f));
  SO_NODE_ADD_FIELD(mObjectIDVal, (0));
  SO_NODE_ADD_FIELD(mOrientationVal, (0.0f, 0.0f));
  SO_NODE_ADD_FIELD(mTexParameterVal, (0.0f));
  SO_NODE_ADD_FIELD(mThicknessVal, (0.0f));
  SO_NODE_ADD_FIELD(mVisibilityVal, (FALSE));

  // The edge-kind operator is registered before the dash operator.
  SO_NODE_ADD_FIELD(mColorStrOp, (SoGStroke::GREATER_THAN));
  SO_NODE_ADD_FIELD(mEdgeIDStrOp, (SoGStroke::GREATER_THAN));
  SO_NODE_ADD_FIELD(mDashedStrOp, (SoGStroke::GREATER_THAN));
  SO_NODE_ADD_FIELD(mNormalStrOp, (SoGStroke::GREATER_THAN));
  SO_NODE_ADD_FIELD(mObjectIDStrOp, (SoGStroke::GREATER_THAN));
  SO_NODE_ADD_FIELD(mOrientationStrOp, (SoGStroke::GREATER_THAN));
  SO_NODE_ADD_FIELD(mTexParameterStrOp, (SoGStroke::GREATER_THAN));
  SO_NODE_ADD_FIELD(mThicknessStrOp, (SoGStroke::GREATER_THAN));
  SO_NODE_ADD_FIELD(mVisibilityStrOp, (SoGStroke::GREATER_THAN));

  // One enum type is defined here and shared by all nine operator fields, so each operator field
  // accepts the same five SoGStroke comparisons.
  SO_NODE_DEFINE_ENUM_VALUE(gOperation_, SoGStroke::GREATER_THAN);
  SO_NODE_DEFINE_ENUM_VALUE(gOperation_, SoGStroke::GREATER_EQUAL);
  SO_NODE_DEFINE_ENUM_VALUE(gOperation_, SoGStroke::EQUAL);
  SO_NODE_DEFINE_ENUM_VALUE(gOperation_, SoGStroke::SMALLER_EQUAL);
  SO_NODE_DEFINE_ENUM_VALUE(gOperation_, SoGStroke::SMALLER_THAN);
  SO_NODE_SET_SF_ENUM_TYPE(mColorStrOp, gOperation_);
  SO_NODE_SET_SF_ENUM_TYPE(mEdgeIDStrOp, gOperation_);
  SO_NODE_SET_SF_ENUM_TYPE(mDashedStrOp, gOperation_);
  SO_NODE_SET_SF_ENUM_TYPE(mNormalStrOp, gOperation_);
  SO_NODE_SET_SF_ENUM_TYPE(mObjectIDStrOp, gOperation_);
  SO_NODE_SET_SF_ENUM_TYPE(mOrientationStrOp, gOperation_);
  SO_NODE_SET_SF_ENUM_TYPE(mTexParameterStrOp, gOperation_);
  SO_NODE_SET_SF_ENUM_TYPE(mThicknessStrOp, gOperation_);
  SO_NODE_SET_SF_ENUM_TYPE(mVisibilityStrOp, gOperation_);
}

SoLineStyleFilter::~SoLineStyleFilter()
{
  // strokeCopy is owned by the node; it is null until the first traversal that reaches the copy.
  delete strokeCopy;
}

const SoLineStyleFilter::TestOrder &SoLineStyleFilter::testOrder(void)
{
  // Each test works on the stroke as the tests before it left it, so this sequence is part of the
  // filter's result.
  static const TestOrder order = {EDGE_ID_TEST, OBJECT_ID_TEST, VISIBILITY_TEST, DASHED_TEST,
                                  TEX_PARAMETER_TEST};
  return order;
}

const SoLineStyleFilter::TestOrder &SoLineStyleFilter::olderTestOrder(void)
{
  static const TestOrder order = {DASHED_TEST, EDGE_ID_TEST, TEX_PARAMETER_TEST,
                                  VISIBILITY_TEST};
  return order;
}

void SoLineStyleFilter::filterStroke(SoStroke *stroke, const TestOrder &order)
{
  // Only tests named in `order` run; an enabled test missing from the order is ignored, and a
  // duplicated entry runs twice.
  for (AttributeTest test : order) {
    switch (test) {
    case EDGE_ID_TEST:
      runTest<SoGSEdgeID>(stroke, mEdgeIDStroke, mEdgeIDStrOp, mEdgeIDVal.getValue());
      break;
    case OBJECT_ID_TEST:
      runTest<SoGSObjectID>(stroke, mObjectIDStroke, mObjectIDStrOp, mObjectIDVal.getValue());
      break;
    case VISIBILITY_TEST:
      // The bool field is passed as an int32_t 1 or 0, so visibility goes through the same integer
      // comparison as the id tests.
      runTest<SoGSVisibility>(stroke, mVisibilityStroke, mVisibilityStrOp,
                              int32_t(mVisibilityVal.getValue() ? 1 : 0));
      break;
    case DASHED_TEST:
      runTest<SoGSDashed>(stroke, mDashedStroke, mDashedStrOp, mDashedVal.getValue());
      break;
    case TEX_PARAMETER_TEST:
      runTest<SoGSTexParameter>(stroke, mTexParameterStroke, mTexParameterStrOp,
                                mTexParameterVal.getValue());
      break;
    }
  }
}

void SoLineStyleFilter::GLRender(SoGLRenderAction *action)
{
  // What the children draw depends on the stroke, not on fields.
  SoCacheElement::invalidate(action->getState());
  // Without this invalidation, an enclosing separator could cache GL output drawn from one stroke
  // and replay it for another.
  doAction(action);
}

void SoLineStyleFilter::GLRenderBelowPath(SoGLRenderAction *action)
{
  // Render below a path takes the same filtered route as a full render.
  GLRender(action);
}

void SoLineStyleFilter::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLineStyleFilter::doAction(SoAction *action)
{
  const int numChildren = getNumChildren();
  // Without children there is nothing to show the copy to, so no copy is made.
  if (numChildren == 0)
    return;
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  if (!stroke || stroke->coords.getNum() < 2 || stroke->readList().getNum() < 3)
    return;

  // The push scopes the SoStrokeElement::set below; the pop makes the upstream stroke current
  // again for the node's siblings.
  state->push();
  // The copy from the previous traversal is freed here, so children must not keep the pointer past
  // their own traversal.
  delete strokeCopy;
  // Filtering works on a copy so the stroke seen by earlier and later nodes keeps all its
  // vertices.
  strokeCopy = new SoStroke(*stroke);
  filterStroke(strokeCopy, Lumivar::lineStyleFilterTestOrder());
  SoStrokeElement::set(state, this, strokeCopy);
  // The children are traversed directly over their full index range, between the push and the pop.
  getChildren()->traverse(action, 0, numChildren - 1);
  state->pop();
}
