/*
 * Feature-line generator: in a render or callback traversal with mDoComputation on, it lets a
 * border or sharp-edge strategy collect edges of the current mesh, restricted by mShapeKey. Only
 * when rendering are the edges appended to the stroke as edge kind edgeType; with computation off
 * it only takes the line set over.
 */
#include <Lumivar/edges/SoGenerateEdgesFeatureLines.h>

#include <Lumivar/edges/SfCompFLBorderEdges.h>
#include <Lumivar/edges/SfCompFLSharpEdges.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

SO_NODE_SOURCE(SoGenerateEdgesFeatureLines);

void SoGenerateEdgesFeatureLines::initClass(void)
{
  if (SoGenerateEdges::getClassTypeId() == SoType::badType())
    SoGenerateEdges::initClass();
  // Registered under Node: the field data holds only this class's fields.
  SO_NODE_INIT_CLASS(SoGenerateEdgesFeatureLines, SoNode, "Node");
}

SoGenerateEdgesFeatureLines::SoGenerateEdgesFeatureLines(void)
    : SoGenerateEdges(2)
{
  // Both constructors share construct, which relies on edgeType already set by the base
  // constructor.
  construct();
}

SoGenerateEdgesFeatureLines::SoGenerateEdgesFeatureLines(int type)
    : SoGenerateEdges(type)
{
  construct();
}

void SoGenerateEdgesFeatureLines::construct(void)
{
  SO_NODE_CONSTRUCTOR(SoGenerateEdgesFeatureLines);
  SO_NODE_ADD_FIELD(mDoComputation, (FALSE));
  SO_NODE_ADD_FIELD(mSharpEdgesAngle, (115.0f));
  SO_NODE_ADD_FIELD(mShapeKey, (-1));
  // Edge type 2 gets the border strategy and 3 the sharp-edge one; any other type leaves the node
  // without a strategy, and doAction then returns before computing.
  if (edgeType == 2)
    currentStrategy = new SfCompFLBorderEdges;
  else if (edgeType == 3)
    currentStrategy = new SfCompFLSharpEdges;
  else
    currentStrategy = nullptr;
}

SoGenerateEdgesFeatureLines::~SoGenerateEdgesFeatureLines()
{
  delete currentStrategy;
}

void SoGenerateEdgesFeatureLines::GLRender(SoGLRenderAction *action)
{
  doAction(action);
}

void SoGenerateEdgesFeatureLines::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoGenerateEdgesFeatureLines::doAction(SoAction *action)
{
  if (!mDoComputation.getValue()) {
    takeOverLineSet(action);
    return;
  }
  SoState *state = action->getState();
  WingedEdgeMesh *mesh = getWingedEdge(state);
  // An empty mesh or a missing strategy produces nothing, not even the line-set takeover.
  if (!mesh || mesh->getNumObjects() == 0 || !currentStrategy)
    return;
  const bool render = action->isOfType(SoGLRenderAction::getClassTypeId());
  // The stroke depends on the mesh and the shared stroke, not only on the
  // fields.
  if (render)
    SoCacheElement::invalidate(state);
  WEEdgeList edges;
  // Only the sharp-edge strategy uses the angle.
  if (edgeType == 3)
    currentStrategy->setAngle(mSharpEdgesAngle.getValue());
  // Border and sharp edges are computed without a view: both the view-volume and matrix arguments
  // are null.
  currentStrategy->compute(nullptr, nullptr, mesh, &edges, mShapeKey.getValue());
  // A callback action only computes; strokes are written in render traversals only.
  if (render)
    generateStrokes(state, mesh, edges);
}
