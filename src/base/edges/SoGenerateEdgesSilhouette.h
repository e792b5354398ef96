#ifndef LUMIVAR_EDGES_SOGENERATEEDGESSILHOUETTE_H
#define LUMIVAR_EDGES_SOGENERATEEDGESSILHOUETTE_H

#include <Lumivar/edges/SoGenerateEdges.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFInt32.h>

class SfCompSilhouette;

// Silhouette edges (edge kind 1) of the current mesh into the stroke. The
// strategy follows the projection of the view: mGenSilOrtho for
// orthographic views, mGenSilPersp for perspective ones. Each strategy kind
// is created on first use and kept, so its counters, sight points and Gauss
// map survive switches between kinds.
class SoGenerateEdgesSilhouette : public SoGenerateEdges {
  typedef SoGenerateEdges inherited;
  SO_NODE_HEADER(SoGenerateEdgesSilhouette);

public:
  static void initClass(void);
  SoGenerateEdgesSilhouette(void);

  enum eGenerateSilOrtho_ {
    GEN_SIL_ORTHO_BF = 1,
    GEN_SIL_ORTHO_PP = 2,
    GEN_SIL_ORTHO_BF_SUBPOLY = 3
  };
  enum eGenerateSilPersp_ {
    GEN_SIL_PERSP_BF = 1,
    GEN_SIL_PERSP_BF_SUBPOLY = 2
  };

  SoSFBool mTriangleRepair;
  SoSFBool mZigZagRepair;
  SoSFBool mDoComputation; // the node does nothing while FALSE
  SoSFInt32 mShapeKey;     // object id to restrict to; -1 = all objects
  SoSFEnum mGenSilOrtho;
  SoSFEnum mGenSilPersp;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // The strategy the last computation used (null before one was chosen).
  SfCompSilhouette *getCurrentStrategy(void) const { return currentStrategy; }

protected:
  virtual ~SoGenerateEdgesSilhouette();

private:
  // Slots of strategyCache.
  enum { ORTHO_BF, ORTHO_PP, ORTHO_BF_SUBPOLY, PERSP_BF, PERSP_BF_SUBPOLY, KINDS };
  void pickStrategy(bool perspective);

  int lastProjectionType;
  int lastGenSilOrtho;
  int lastGenSilPersp;
  bool repickStrategy;
  SfCompSilhouette *currentStrategy;
  SfCompSilhouette *strategyCache[KINDS];
};

#endif // LUMIVAR_EDGES_SOGENERATEEDGESSILHOUETTE_H
