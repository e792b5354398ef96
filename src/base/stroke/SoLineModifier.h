#ifndef LUMIVAR_STROKE_SOLINEMODIFIER_H
#define LUMIVAR_STROKE_SOLINEMODIFIER_H

#include <Inventor/SbLinear.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <cstdint>

class SoState;

// Base node of every node that processes the current lines or strokes, and
// of the per-vertex stroke attributes. A bare SoLineModifier does nothing.
//
// Pixel space, shared by all stroke nodes: normalized device coordinates
// multiplied by the WINDOW size of the current viewport region (not the
// viewport size); origin at the window centre, y up, one unit is half a
// window pixel. Only projectGL gives true window coordinates.
class SoLineModifier : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoLineModifier);

public:
  static void initClass(void);
  SoLineModifier(void);

  enum ModifyMethod {
    SCREEN_BASED = 0,
    PIXEL_BASED = 1,
    OBJECT_BASED = 2
  };

  SoSFEnum modifyMethod;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // Projection of a point (object space of the current model matrix) through
  // model x viewing x projection of the state into pixel space.
  static SbVec2f projectToPixel(SoState *state, const SbVec3f &point);
  // Length of projectToPixel(b) - projectToPixel(a), in pixel-space units.
  static float pixelDistance(SoState *state, const SbVec3f &a, const SbVec3f &b);
  // projectToPixel(b) - projectToPixel(a).
  static SbVec2f pixelDifference(SoState *state, const SbVec3f &a, const SbVec3f &b);
  // The vector turned by +90 degrees about z: (x, y) -> (-y, x), up to
  // rounding of the rotation. The state is not read.
  static SbVec2f rotate90(SoState *state, const SbVec2f &vector);
  // rotate90(pixelDifference(a, b)), not normalised.
  static SbVec2f pixelPerpendicular(SoState *state, const SbVec3f &a, const SbVec3f &b);
  // Distance of the point in front of the camera along the view axis
  // (minus z in eye space); positive in front of the camera.
  static float eyeDepth(SoState *state, const SbVec3f &point);
  // 0 on the near plane, 1 on the far plane of the current view volume.
  static float normalizedDepth(SoState *state, const SbVec3f &point);
  // The point that projects (dx, dy) pixel-space units away from `point`,
  // at the same normalized device depth.
  static SbVec3f backProjectPixelOffset(SoState *state, float dx, float dy,
                                        const SbVec3f &point);

  // True window coordinates, as gluProject gives them, of a point through a
  // matrix from getGLMatrices (column-vector convention) and the viewport.
  static void projectGL(const SbVec3f &point, const SbMatrix &matrix,
                        float viewportWidth, float viewportHeight,
                        float originX, float originY,
                        double &windowX, double &windowY, double &depth);
  // Reads projection x modelview and the viewport from the current OpenGL
  // context. Call once, then projectGL per point.
  static void getGLMatrices(SbMatrix &matrix, int16_t &viewportX, int16_t &viewportY,
                            int16_t &viewportWidth, int16_t &viewportHeight);

protected:
  virtual ~SoLineModifier();
};

#endif // LUMIVAR_STROKE_SOLINEMODIFIER_H
