#ifndef LUMIVAR_EFFECTS_SOGENERATEILLUMINATEDGEOMETRY_H
#define LUMIVAR_EFFECTS_SOGENERATEILLUMINATEDGEOMETRY_H

#include <Lumivar/effects/Illumination.h>

#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

class SoState;

// Evaluates a diffuse illumination value per vertex of an indexed face or
// strip list (coordIndex / normalIndex, as the shape after it uses them)
// from the GL lights that are on, and publishes the values in
// SoIlluminatedGeometryElement. Computed in GL render only: the lights are
// read back from GL.
class SoGenerateIlluminatedGeometry : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoGenerateIlluminatedGeometry);

public:
  static void initClass(void);
  SoGenerateIlluminatedGeometry(void);

  SoMFInt32 normalIndex;
  SoMFInt32 coordIndex;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // Reads the enabled GL lights (up to maxLights, stopping at the first
  // one that is off) into the object space of the current geometry.
  void collectLights(SoState *state);
  float computeIllumination(const SbVec3f &point, const SbVec3f &normal) const;

  SoMFFloat illuminationValues;
  SoMFVec3f lightDirections;
  SoMFVec3f pointLightPositions;
  int numLightDirections;
  int numPointLightPositions;
  int maxLights;

protected:
  virtual ~SoGenerateIlluminatedGeometry();

private:
  lmv::IlluminationLights lights;
};

#endif // LUMIVAR_EFFECTS_SOGENERATEILLUMINATEDGEOMETRY_H
