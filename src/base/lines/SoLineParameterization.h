#ifndef LUMIVAR_LINES_SOLINEPARAMETERIZATION_H
#define LUMIVAR_LINES_SOLINEPARAMETERIZATION_H

#include <Lumivar/stroke/SoLineModifier.h>

// Gives every vertex of the current stroke a texture parameter along its
// polyline (SoGSTexParameter), measured in pixel-space arc length against
// a tile as long as the larger side of the current texture image. Where a
// tile ends inside a segment a vertex with parameter 1 is inserted and the
// next tile starts at 0. Without a texture the stroke is left alone.
class SoLineParameterization : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLineParameterization);

public:
  static void initClass(void);
  SoLineParameterization(void);

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineParameterization();
};

#endif // LUMIVAR_LINES_SOLINEPARAMETERIZATION_H
