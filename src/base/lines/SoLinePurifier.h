#ifndef LUMIVAR_LINES_SOLINEPURIFIER_H
#define LUMIVAR_LINES_SOLINEPURIFIER_H

#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFFloat.h>

// Cleans the current stroke of artefacts of edge extraction in one
// modifier pass: points too close together, short segments, tiny
// zig-zags, or hairpin turns (where strips are split). Distances are in
// pixel-space units, angles in degrees, both measured on projected points.
// Single-vertex polylines are copied, empty ones dropped.
class SoLinePurifier : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLinePurifier);

public:
  static void initClass(void);
  SoLinePurifier(void);

  enum PurifyMethod {
    ELIMINATE_SUBPIXEL_LENGTHS = 0,  // threshold: minimal distance, default 2
    ELIMINATE_ZIG_ZAGS = 1,          // threshold: angle limit, default 90
    ELIMINATE_SHARP_ANGLES = 2,      // threshold: angle limit, default 45
    ELIMINATE_SHORT_SEGMENTS = 3     // threshold: minimal length, default 5
  };

  // A negative value is replaced, in the field, by the method's default at
  // the next traversal.
  SoSFFloat threshold;
  SoSFEnum purifyMethod;
  SoSFBool active;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // The four passes, each with `threshold` as it stands.
  void eliminateSubpixelLengths(SoAction *action);
  void eliminateZigZags(SoAction *action);
  void eliminateSharpAngles(SoAction *action);
  void eliminateShortSegments(SoAction *action);

protected:
  virtual ~SoLinePurifier();
};

#endif // LUMIVAR_LINES_SOLINEPURIFIER_H
