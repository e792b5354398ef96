#ifndef LUMIVAR_LINES_SOLINESHAPE_H
#define LUMIVAR_LINES_SOLINESHAPE_H

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/nodes/SoShape.h>

// Draws the current stroke as textured bands: each vertex is offset
// sideways by its thickness (pixel space) and the offset pairs form a
// triangle strip whose texture coordinate along the stroke is the vertex's
// texture parameter. Without thickness values it draws plain line strips;
// without orientations the bands are vertical. Needs the stroke's
// orientation, thickness, texture-parameter and normal attributes; only GL
// render draws. The stroke is not changed.
class SoLineShape : public SoShape {
  typedef SoShape inherited;
  SO_NODE_HEADER(SoLineShape);

public:
  static void initClass(void);
  SoLineShape(void);

  SoSFBool renderDepthBuffer;

  // Non-zero: oriented bands are drawn as untextured line strips A0 B0 A1
  // B1 ..., showing the strip's zig-zag. Shared by all instances.
  static int showLineStrips;

  virtual void doAction(SoAction *action);
  virtual void callback(SoCallbackAction *action);
  virtual void GLRender(SoGLRenderAction *action);

protected:
  virtual ~SoLineShape();
  virtual void computeBBox(SoAction *action, SbBox3f &box, SbVec3f &center);
  virtual void generatePrimitives(SoAction *action);
};

#endif // LUMIVAR_LINES_SOLINESHAPE_H
