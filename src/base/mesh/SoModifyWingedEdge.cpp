/*
 * Replaces the current mesh in SoWingedEdgeElement with a processed copy that this node owns, for
 * the nodes traversed after it. Each traversal compares the input's modification stamp with
 * inputStamp and runs modifyWingedEdge only when they differ. The sensor callback only resets
 * inputStamp, so the rebuild is deferred to the next traversal. The result lives until the next
 * rebuild or until the node is destroyed.
 */
#include <Lumivar/mesh/SoModifyWingedEdge.h>

#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoPickAction.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <cstdio>

SO_NODE_SOURCE(SoModifyWingedEdge);

void SoModifyWingedEdge::initClass(void)
{
  // This is a plain node without children; it affects only the state seen by nodes after it.
  SO_NODE_INIT_CLASS(SoModifyWingedEdge, SoNode, "Node");
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
  SO_ENABLE(SoGLRenderAction, SoViewVolumeElement);
  SO_ENABLE(SoCallbackAction, SoViewVolumeElement);
}

// inputStamp starts at -1, so the first traversal that finds an input builds a result.
SoModifyWingedEdge::SoModifyWingedEdge(void) : result(nullptr), inputStamp(-1), sensor(nullptr)
{
  SO_NODE_CONSTRUCTOR(SoModifyWingedEdge);
  SO_NODE_ADD_FIELD(connectObjects, (FALSE));
  SO_NODE_ADD_FIELD(dividingMode, (SUBDIVIDE_LOOP));
  SO_NODE_ADD_FIELD(dividingSteps, (0));
  SO_NODE_ADD_FIELD(polygonationMode, (FALSE));
  SO_NODE_ADD_FIELD(sharpAngle, (115.0f));
  SO_NODE_ADD_FIELD(smoothingSpeed, (1.0f));
  SO_NODE_ADD_FIELD(smoothingSteps, (0));
  SO_NODE_ADD_FIELD(subdivisionMode, (SUBDIVIDE_LOOP));
  SO_NODE_ADD_FIELD(subdivisionSteps, (0));
  SO_NODE_ADD_FIELD(adaptiveSubdivisionSteps, (0));
  SO_NODE_ADD_FIELD(adaptiveSubdivisionMode, (SUBDIVIDE_LOOP));
  SO_NODE_ADD_FIELD(useSharpAngles, (FALSE));

  SO_NODE_DEFINE_ENUM_VALUE(_dividingMode, SUBDIVIDE_LOOP);
  SO_NODE_DEFINE_ENUM_VALUE(_dividingMode, SUBDIVIDE_CATMULL_CLARK);
  SO_NODE_DEFINE_ENUM_VALUE(_subdivisionMode, SUBDIVIDE_LOOP);
  SO_NODE_DEFINE_ENUM_VALUE(_subdivisionMode, SUBDIVIDE_DOO_SABIN);
  SO_NODE_DEFINE_ENUM_VALUE(_subdivisionMode, SUBDIVIDE_CATMULL_CLARK);
  SO_NODE_DEFINE_ENUM_VALUE(_adaptiveSubdivisionMode, SUBDIVIDE_LOOP);
  SO_NODE_DEFINE_ENUM_VALUE(_adaptiveSubdivisionMode, SUBDIVIDE_MODIFIED_BUTTERFLY);
  SO_NODE_SET_SF_ENUM_TYPE(dividingMode, _dividingMode);
  SO_NODE_SET_SF_ENUM_TYPE(subdivisionMode, _subdivisionMode);
  SO_NODE_SET_SF_ENUM_TYPE(adaptiveSubdivisionMode, _adaptiveSubdivisionMode);

  sensor = new SoNodeSensor(nodeChangedCB, this);
  sensor->attach(this);
}

SoModifyWingedEdge::~SoModifyWingedEdge()
{
  delete sensor;
  delete result;
}

void SoModifyWingedEdge::doAction(SoAction *action)
{
  SoState *state = action->getState();
  const WingedEdgeMesh *input = SoWingedEdgeElement::get(state);
  // Without an input the element is left untouched, so later nodes see null rather than an old
  // result.
  if (!input)
    return;
  // When the stamp is unchanged, the existing result is republished without rerunning the
  // pipeline, in any of the four traversal types.
  if (input->getModificationStamp() != inputStamp)
    modifyWingedEdge(*input);
  SoWingedEdgeElement::set(state, this, result);
}

void SoModifyWingedEdge::GLRender(SoGLRenderAction *action)
{
  doAction(action);
  inherited::GLRender(action);
}

void SoModifyWingedEdge::callback(SoCallbackAction *action)
{
  doAction(action);
  inherited::callback(action);
}

void SoModifyWingedEdge::pick(SoPickAction *action)
{
  doAction(action);
  inherited::pick(action);
}

void SoModifyWingedEdge::getBoundingBox(SoGetBoundingBoxAction *action)
{
  doAction(action);
  inherited::getBoundingBox(action);
}

// The input seen at the last traversal may have been deleted by its owner
// since, so a field change only marks the result as outdated; the next
// traversal rebuilds it from the input current then.
void SoModifyWingedEdge::nodeChangedCB(void *data, SoSensor * /*sensor*/)
{
  static_cast<SoModifyWingedEdge *>(data)->inputStamp = -1;
}

void SoModifyWingedEdge::modifyWingedEdge(const WingedEdgeMesh &input)
{
  std::printf("SoModifyWingedEdge: modifying winged edge...\n");
  std::fflush(stdout);
  // The input may be this node's own result (the node used twice in a
  // row): copy it, and its stamp, before the old result goes.
  const int stamp = input.getModificationStamp();
  WingedEdgeMesh *copy = new WingedEdgeMesh;
  *copy = input;
  delete result;
  result = copy;
  // Each step works on the output of the one before it, so reordering these calls changes the mesh
  // produced.
  if (connectObjects.getValue())
    result->connectObjects();
  if (polygonationMode.getValue())
    result->polygonate(0.2);
  if (useSharpAngles.getValue())
    result->markSharpEdges(sharpAngle.getValue());
  // Dividing, adaptive subdivision, subdivision and smoothing are called even with 0 steps; what 0
  // does is decided by the mesh methods.
  result->divide(dividingMode.getValue(), dividingSteps.getValue());
  result->adaptiveSubdivide(adaptiveSubdivisionMode.getValue(), adaptiveSubdivisionSteps.getValue(),
                            true);
  result->subdivide(subdivisionMode.getValue(), subdivisionSteps.getValue());
  result->smooth(smoothingSteps.getValue(), smoothingSpeed.getValue());
  result->clearFlags();
  std::fflush(stdout);
  // The stamp is taken from the value saved before the old result, which may have been the input,
  // was deleted.
  inputStamp = stamp;
}
