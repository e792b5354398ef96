#ifndef LUMIVAR_LINES_SOLINESUBDIVIDER_H
#define LUMIVAR_LINES_SOLINESUBDIVIDER_H

#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>

class SoStroke;
class SoGSDashed;

// Cuts every segment of the current stroke into pieces of about
// `subdivideLength` pixel-space units and numbers the vertices as dashes
// (SoGSDashed, period `numDashes`). Runs only when modifyMethod (not in the
// field data) is PIXEL_BASED; otherwise the stroke is published unchanged.
class SoLineSubdivider : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLineSubdivider);

public:
  static void initClass(void);
  SoLineSubdivider(void);

  enum SubdivideMethod {
    REGULAR = 0,
    RANDOM = 1
  };

  SoSFFloat subdivideLength;
  SoSFInt32 numSubdivides;  // not used by the pass
  SoSFInt32 numDashes;      // 0 or less counts as 1
  SoSFEnum subdivideMethod;  // not used by the pass

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // Cuts start-end into `count` equal pieces: writes the count - 1 inner
  // points as new coordinates (source -1) with dash number `dash`. Nothing
  // for a count below 2.
  void insertPoints(const SbVec3f &start, const SbVec3f &end, int32_t count, SoStroke *stroke,
                    SoGSDashed *dashed, int32_t dash);

protected:
  virtual ~SoLineSubdivider();
};

#endif // LUMIVAR_LINES_SOLINESUBDIVIDER_H
