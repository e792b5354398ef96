/*
 * Silhouette generator: each render or callback traversal with mDoComputation on checks whether
 * the mesh stamp, the view's projection or the strategy fields changed, and repicks a strategy
 * only then. The strategy runs with the view volume, the model matrix and the repair switches.
 * pickStrategy keeps one strategy object per slot in strategyCache, made on first use and deleted
 * with the node. In render traversals the edges found become strokes of kind 1; in callback
 * traversals they are only computed.
 */
#include <Lumivar/edges/SoGenerateEdgesSilhouette.h>

#include <Lumivar/edges/SfCompSilOrthoBF.h>
#include <Lumivar/edges/SfCompSilOrthoBFSubPoly.h>
#include <Lumivar/edges/SfCompSilOrthoElber.h>
#include <Lumivar/edges/SfCompSilPerspBF.h>
#include <Lumivar/edges/SfCompSilPerspBFSubPoly.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/misc/SoState.h>

SO_NODE_SOURCE(SoGenerateEdgesSilhouette);

void SoGenerateEdgesSilhouette::initClass(void)
{
  if (SoGenerateEdges::getClassTypeId() == SoType::badType())
    SoGenerateEdges::initClass();
  // Registered under Node: the field data holds only this class's fields.
  SO_NODE_INIT_CLASS(SoGenerateEdgesSilhouette, SoNode, "Node");
  // Both actions get the view volume and model matrix, and doAction checks that they are enabled
  // before computing.
  SO_ENABLE(SoGLRenderAction, SoViewVolumeElement);
  SO_ENABLE(SoGLRenderAction, SoModelMatrixElement);
  SO_ENABLE(SoCallbackAction, SoViewVolumeElement);
  SO_ENABLE(SoCallbackAction, SoModelMatrixElement);
}

SoGenerateEdgesSilhouette::SoGenerateEdgesSilhouette(void)
    : SoGenerateEdges(1), lastProjectionType(-1), lastGenSilOrtho(-1), lastGenSilPersp(-1),
      repickStrategy(false), currentStrategy(nullptr), strategyCache()
{
  SO_NODE_CONSTRUCTOR(SoGenerateEdgesSilhouette);
  SO_NODE_ADD_FIELD(mTriangleRepair, (TRUE));
  SO_NODE_ADD_FIELD(mZigZagRepair, (TRUE));
  SO_NODE_ADD_FIELD(mDoComputation, (FALSE));
  SO_NODE_ADD_FIELD(mShapeKey, (-1));
  SO_NODE_ADD_FIELD(mGenSilOrtho, (GEN_SIL_ORTHO_PP));
  SO_NODE_ADD_FIELD(mGenSilPersp, (GEN_SIL_PERSP_BF));

  SO_NODE_DEFINE_ENUM_VALUE(eGenerateSilOrtho_, GEN_SIL_ORTHO_BF);
  SO_NODE_DEFINE_ENUM_VALUE(eGenerateSilOrtho_, GEN_SIL_ORTHO_PP);
  SO_NODE_DEFINE_ENUM_VALUE(eGenerateSilOrtho_, GEN_SIL_ORTHO_BF_SUBPOLY);
  SO_NODE_SET_SF_ENUM_TYPE(mGenSilOrtho, eGenerateSilOrtho_);
  SO_NODE_DEFINE_ENUM_VALUE(eGenerateSilPersp_, GEN_SIL_PERSP_BF);
  SO_NODE_DEFINE_ENUM_VALUE(eGenerateSilPersp_, GEN_SIL_PERSP_BF_SUBPOLY);
  SO_NODE_SET_SF_ENUM_TYPE(mGenSilPersp, eGenerateSilPersp_);
}

SoGenerateEdgesSilhouette::~SoGenerateEdgesSilhouette()
{
  for (SfCompSilhouette *strategy : strategyCache)
    delete strategy;
}

void SoGenerateEdgesSilhouette::GLRender(SoGLRenderAction *action)
{
  doAction(action);
}

void SoGenerateEdgesSilhouette::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoGenerateEdgesSilhouette::pickStrategy(bool perspective)
{
  int slot = -1;
  if (perspective) {
    switch (mGenSilPersp.getValue()) {
    case GEN_SIL_PERSP_BF: slot = PERSP_BF; break;
    case GEN_SIL_PERSP_BF_SUBPOLY: slot = PERSP_BF_SUBPOLY; break;
    }
  } else {
    switch (mGenSilOrtho.getValue()) {
    case GEN_SIL_ORTHO_BF: slot = ORTHO_BF; break;
    case GEN_SIL_ORTHO_PP: slot = ORTHO_PP; break;
    case GEN_SIL_ORTHO_BF_SUBPOLY: slot = ORTHO_BF_SUBPOLY; break;
    }
  }
  // Any other value keeps the strategy chosen before.
  if (slot < 0)
    return;
  // A reference into the cache, so a newly made strategy is stored there and reused on later
  // picks. Example: GEN_SIL_ORTHO_PP gives slot ORTHO_PP and an SfCompSilOrthoElber.
  SfCompSilhouette *&strategy = strategyCache[slot];
  if (!strategy) {
    switch (slot) {
    case ORTHO_BF: strategy = new SfCompSilOrthoBF; break;
    case ORTHO_PP: strategy = new SfCompSilOrthoElber; break;
    case ORTHO_BF_SUBPOLY: strategy = new SfCompSilOrthoBFSubPoly; break;
    case PERSP_BF: strategy = new SfCompSilPerspBF; break;
    // Only PERSP_BF_SUBPOLY reaches here, since slot is one of the five values set above.
    default: strategy = new SfCompSilPerspBFSubPoly; break;
    }
  }
  currentStrategy = strategy;
}

void SoGenerateEdgesSilhouette::doAction(SoAction *action)
{
  if (!mDoComputation.getValue()) {
    takeOverLineSet(action);
    return;
  }
  SoState *state = action->getState();
  WingedEdgeMesh *mesh = getWingedEdge(state);
  // Without these elements enabled there is no view to compute against.
  if (!mesh || mesh->getNumObjects() == 0 ||
      !state->isElementEnabled(SoViewVolumeElement::getClassStackIndex()) ||
      !state->isElementEnabled(SoModelMatrixElement::getClassStackIndex()))
    return;
  const bool render = action->isOfType(SoGLRenderAction::getClassTypeId());
  // The stroke depends on the camera and the mesh, not only on the fields.
  if (render)
    SoCacheElement::invalidate(state);

  const SbViewVolume &viewVolume = SoViewVolumeElement::get(state);
  const SbMatrix &modelMatrix = SoModelMatrixElement::get(state);
  const int projection = viewVolume.getProjectionType();
  // meshId holds the modification stamp of the mesh last used; a change in any of these four
  // values sets repickStrategy.
  if (mesh->getModificationStamp() != getMeshId() || projection != lastProjectionType ||
      mGenSilOrtho.getValue() != lastGenSilOrtho || mGenSilPersp.getValue() != lastGenSilPersp) {
    setMeshId(mesh->getModificationStamp());
    lastProjectionType = projection;
    lastGenSilOrtho = mGenSilOrtho.getValue();
    lastGenSilPersp = mGenSilPersp.getValue();
    repickStrategy = true;
  }
  if (repickStrategy) {
    // A projection change switches between the orthographic and the perspective field.
    pickStrategy(projection == SbViewVolume::PERSPECTIVE);
    repickStrategy = false;
  }
  // Null only until a valid field value has picked a strategy.
  if (!currentStrategy)
    return;

  WEEdgeList edges;
  // The repair switches are passed on every computation, so changing them takes effect without a
  // repick.
  currentStrategy->setRepairModes(mTriangleRepair.getValue(), mZigZagRepair.getValue());
  currentStrategy->compute(&viewVolume, &modelMatrix, mesh, &edges, mShapeKey.getValue());
  if (render)
    generateStrokes(state, mesh, edges);
}
