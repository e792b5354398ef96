#ifndef LUMIVAR_EFFECTS_SOEDGEEMPHASIZE_H
#define LUMIVAR_EFFECTS_SOEDGEEMPHASIZE_H

#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/lists/SbList.h>
#include <Inventor/nodes/SoSeparator.h>

class SoColorPacker;

namespace lmv {

// A separator that renders its children a second time as a wireframe of
// their back faces in the outline colour, pulled towards the viewer and
// depth-tested against the front faces: what shows is the rim where back
// faces meet front faces (silhouettes, creases).
class SoEdgeEmphasize : public SoSeparator {
  typedef SoSeparator inherited;
  SO_NODE_HEADER(SoEdgeEmphasize);

public:
  static void initClass(void);
  SoEdgeEmphasize(void);

  SoSFColor outlineColor;
  SoSFFloat outlineWidth;
  SoSFFloat polygonOffsetFactor;
  SoSFFloat polygonOffsetUnits;

  virtual void GLRenderBelowPath(SoGLRenderAction *action);
  void renderEmphasis(SoGLRenderAction *action);

protected:
  virtual ~SoEdgeEmphasize();

  SoColorPacker *colorPacker;
};

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SOEDGEEMPHASIZE_H
