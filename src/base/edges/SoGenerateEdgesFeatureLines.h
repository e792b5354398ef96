#ifndef LUMIVAR_EDGES_SOGENERATEEDGESFEATURELINES_H
#define LUMIVAR_EDGES_SOGENERATEEDGESFEATURELINES_H

#include <Lumivar/edges/SoGenerateEdges.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>

class SfCompFeatureLines;

// Border edges (edge type 2, the default) or sharp edges (edge type 3) of
// the current mesh into the stroke; another edge type produces nothing.
class SoGenerateEdgesFeatureLines : public SoGenerateEdges {
  typedef SoGenerateEdges inherited;
  SO_NODE_HEADER(SoGenerateEdgesFeatureLines);

public:
  static void initClass(void);
  SoGenerateEdgesFeatureLines(void);
  explicit SoGenerateEdgesFeatureLines(int edgeType);

  SoSFBool mDoComputation;   // the node does nothing while FALSE
  SoSFFloat mSharpEdgesAngle; // degrees; faces meeting at less are sharp
  SoSFInt32 mShapeKey;       // object id to restrict to; -1 = all objects

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoGenerateEdgesFeatureLines();

private:
  void construct(void);

  SfCompFeatureLines *currentStrategy;
};

#endif // LUMIVAR_EDGES_SOGENERATEEDGESFEATURELINES_H
