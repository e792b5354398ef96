#ifndef LUMIVAR_LINES_SOLINETEXTURECOORDINATEGENERATOR_H
#define LUMIVAR_LINES_SOLINETEXTURECOORDINATEGENERATOR_H

#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoSFEnum.h>

// Publishes, in SoLineTextureCoordinateElement, the fraction of each
// polyline's pixel-space length reached at each of its vertices (0 at the
// first, 1 at the last) for the current line set (SoCoordinateElement with
// SoLineCoordinateIndexElement). A polyline of no pixel length repeats the
// previous value. Line sets of 2 indices or fewer leave the element as is.
class SoLineTextureCoordinateGenerator : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLineTextureCoordinateGenerator);

public:
  static void initClass(void);
  SoLineTextureCoordinateGenerator(void);

  // All three give the same parameters.
  enum ThickenMethod {
    LINE_LENGTH = 0,
    TEXTURE_LENGTH = 1,
    PER_SEGMENT = 2
  };

  SoSFEnum textureMethod;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineTextureCoordinateGenerator();

private:
  // Published through the element; lives as long as the node.
  SoMFFloat parameters;
};

#endif // LUMIVAR_LINES_SOLINETEXTURECOORDINATEGENERATOR_H
