#ifndef LUMIVAR_EFFECTS_SOOUTLINE_H
#define LUMIVAR_EFFECTS_SOOUTLINE_H

#include <Lumivar/effects/SoTessBoundary.h>

#include <Inventor/SbLinear.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoSeparator.h>

#include <vector>

namespace lmv {

// A separator that draws the screen-space outline of its children as one
// closed line loop. The outline is captured again only when the model or
// viewing matrix changes other than by a translation; in other frames the
// stored object-space points are drawn with the current matrices.
class SoOutline : public SoSeparator, public SoTessBoundary {
  typedef SoSeparator inherited;
  SO_NODE_HEADER(SoOutline);

public:
  static void initClass(void);
  SoOutline(void);

  SoSFColor outlineColor;
  SoSFFloat outlineWidth;

  virtual void GLRenderBelowPath(SoGLRenderAction *action);
  // 1 when the outline must be captured again; stores the matrices.
  int checkMatrices(SoGLRenderAction *action);
  void drawOutline(SoGLRenderAction *action);
  virtual void tessVertex(const float *xyz);

  // The outline in this node's object space, in the order the contours came.
  std::vector<SbVec3f> outlinePoints;
  int outlinePointCount;

protected:
  virtual ~SoOutline();

  double savedModelview[16];
  double savedProjection[16];
  int savedViewport[4];
  SbMatrix lastModelMatrix;
  SbMatrix lastViewingMatrix;
  SbMatrix lastProjectionMatrix;
  bool captured;
};

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SOOUTLINE_H
