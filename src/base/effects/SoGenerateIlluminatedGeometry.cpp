/*
 * Computes one illumination value per indexed vertex of the current geometry from the enabled GL
 * lights and publishes the values in the illuminated geometry element for later nodes. doAction
 * works only under the render action. collectLights reads the lights from GL into `lights`, in
 * object space, and mirrors them in the direction and position fields. illuminateIndexed then
 * combines those lights with the state's coordinates and normals along the two index lists. The
 * values are kept in `illuminationValues` and handed to the element.
 */
#include <Lumivar/effects/SoGenerateIlluminatedGeometry.h>

#include <Lumivar/effects/SoIlluminatedGeometryElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoGLLightIdElement.h>
#include <Inventor/elements/SoGLModelMatrixElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoNormalBindingElement.h>
#include <Inventor/elements/SoNormalElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>

#include <GL/gl.h>

#include <cstdio>

SO_NODE_SOURCE(SoGenerateIlluminatedGeometry);

void SoGenerateIlluminatedGeometry::initClass(void)
{
  SO_NODE_INIT_CLASS(SoGenerateIlluminatedGeometry, SoNode, "SoNode");
  if (SoIlluminatedGeometryElement::getClassTypeId() == SoType::badType())
    SoIlluminatedGeometryElement::initClass();
  SO_ENABLE(SoGLRenderAction, SoIlluminatedGeometryElement);
  SO_ENABLE(SoCallbackAction, SoIlluminatedGeometryElement);
  SO_ENABLE(SoGLRenderAction, SoNormalElement);
  SO_ENABLE(SoGLRenderAction, SoNormalBindingElement);
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoGLModelMatrixElement);
  SO_ENABLE(SoGLRenderAction, SoGLLightIdElement);
}

SoGenerateIlluminatedGeometry::SoGenerateIlluminatedGeometry(void)
    : numLightDirections(0), numPointLightPositions(0), maxLights(8)
{
  SO_NODE_CONSTRUCTOR(SoGenerateIlluminatedGeometry);
  SO_NODE_ADD_FIELD(normalIndex, (-1));
  SO_NODE_ADD_FIELD(coordIndex, (-1));
}

SoGenerateIlluminatedGeometry::~SoGenerateIlluminatedGeometry()
{
}

void SoGenerateIlluminatedGeometry::GLRender(SoGLRenderAction *action)
{
  // The values depend on GL light state, which a render cache cannot see.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoGenerateIlluminatedGeometry::callback(SoCallbackAction *)
{
  // The callback action has no GL lights to read.
}

void SoGenerateIlluminatedGeometry::collectLights(SoState *state)
{
  // GL reports light positions in eye space; the inverse of model x viewing
  // (the modelview) brings them into the object space of the geometry.
  SbMatrix modelview = SoModelMatrixElement::get(state);
  modelview.multRight(SoViewingMatrixElement::get(state));
  const SbMatrix inv = modelview.inverse();

  lights.directions.clear();
  lights.pointPositions.clear();
  // The scan stops at the first disabled light: with GL_LIGHT0 and GL_LIGHT2 enabled, only
  // GL_LIGHT0 counts.
  for (int i = 0; i < maxLights && glIsEnabled(GLenum(GL_LIGHT0 + i)); ++i) {
    GLfloat pos[4] = {0, 0, 0, 0};
    glGetLightfv(GLenum(GL_LIGHT0 + i), GL_POSITION, pos);
    // w = 0 marks a directional light, whose position points towards the light; it is negated into
    // the direction the light travels, then brought into object space.
    if (pos[3] == 0.0f) {
      SbVec3f direction;
      inv.multDirMatrix(SbVec3f(-pos[0], -pos[1], -pos[2]), direction);
      lights.directions.push_back(direction);
    } else {
      GLfloat exponent = 0.0f;
      // Only the spot exponent is checked: a positional light with exponent 0 counts as a point
      // light even if it has a cutoff.
      glGetLightfv(GLenum(GL_LIGHT0 + i), GL_SPOT_EXPONENT, &exponent);
      if (exponent != 0.0f)
        continue; // spot lights do not count
      SbVec3f position;
      // multVecMatrix applies the translation, which multDirMatrix leaves out for directions.
      inv.multVecMatrix(SbVec3f(pos[0], pos[1], pos[2]), position);
      lights.pointPositions.push_back(position);
    }
  }
  numLightDirections = int(lights.directions.size());
  numPointLightPositions = int(lights.pointPositions.size());
  // setValues grows the field as needed; setNum then cuts off entries left over from an earlier
  // render with more lights.
  lightDirections.setValues(0, numLightDirections, lights.directions.data());
  lightDirections.setNum(numLightDirections);
  pointLightPositions.setValues(0, numPointLightPositions, lights.pointPositions.data());
  pointLightPositions.setNum(numPointLightPositions);
}

float SoGenerateIlluminatedGeometry::computeIllumination(const SbVec3f &point,
                                                         const SbVec3f &normal) const
{
  // Uses the lights gathered by the last collectLights call, that is, the GL lights of the last
  // render.
  return lmv::computeIllumination(lights, point, normal);
}

void SoGenerateIlluminatedGeometry::doAction(SoAction *action)
{
  SoState *state = action->getState();
  // Other actions publish nothing, so later nodes read whatever illumination was set before.
  if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  collectLights(state);
  // With no usable light, the element is left unchanged and the message prints at every render.
  if (lights.directions.empty() && lights.pointPositions.empty()) {
    std::printf("NO LIGHTS DEFINED!\n");
    std::fflush(stdout);
    return;
  }

  const SoCoordinateElement *coordElement = SoCoordinateElement::getInstance(state);
  // The coordinates are copied through get3 into one contiguous array of 3D points for
  // illuminateIndexed.
  std::vector<SbVec3f> coords(std::size_t(coordElement->getNum()));
  for (int i = 0; i < coordElement->getNum(); ++i)
    coords[std::size_t(i)] = coordElement->get3(i);
  const SoNormalElement *normalElement = SoNormalElement::getInstance(state);

  const std::vector<float> values = lmv::illuminateIndexed(
      lights, coords.data(), int(coords.size()), normalElement->getArrayPtr(),
      normalElement->getNum(), coordIndex.getValues(0), coordIndex.getNum(),
      normalIndex.getValues(0), normalIndex.getNum());
  // setNum after setValues drops values left over from an earlier, longer result before the
  // element receives the list.
  illuminationValues.setValues(0, int(values.size()), values.data());
  illuminationValues.setNum(int(values.size()));
  SoIlluminatedGeometryElement::set(state, this, illuminationValues.getNum(),
                                    illuminationValues.getValues(0));
}
