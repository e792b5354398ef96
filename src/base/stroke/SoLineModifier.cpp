/*
 * Implements the base line-modifier node and its static projection helpers. The state-based
 * helpers combine the traversal state's model, viewing and projection matrices and scale by the
 * viewport region's window size, so all their pixel-space values share one scale; the depth
 * helpers use model and viewing only. The OpenGL pair works without the state: getGLMatrices reads
 * the live context once, then projectGL maps each point through the viewport transform.
 */
#include <Lumivar/stroke/SoLineModifier.h>

#include <Lumivar/stroke/PixelOffsetProjection.h>
#include <Lumivar/stroke/PointTransform.h>

#include <Inventor/SbRotation.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoProjectionMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>

#include <GL/gl.h>

SO_NODE_SOURCE(SoLineModifier);

namespace {

using lmv::transformPoint;

SbMatrix modelViewProjection(SoState *state)
{
  SbMatrix m = SoModelMatrixElement::get(state);
  m.multRight(SoViewingMatrixElement::get(state));
  m.multRight(SoProjectionMatrixElement::get(state));
  return m;
}

SbVec2f windowSize(SoState *state)
{
  const SbVec2s size = SoViewportRegionElement::get(state).getWindowSize();
  return SbVec2f(size[0], size[1]);
}

// OpenGL's column-major array as a matrix in column-vector form.
SbMatrix fromGL(const GLdouble m[16])
{
  // Entry m[4 * j + i] is row i, column j in OpenGL's layout; for example m[12], the x
  // translation, lands in result[0][3], the last column.
  SbMatrix result;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      result[i][j] = static_cast<float>(m[4 * j + i]);
  return result;
}

} // namespace

void SoLineModifier::initClass(void)
{
  SO_NODE_INIT_CLASS(SoLineModifier, SoNode, "Node");
}

SoLineModifier::SoLineModifier(void)
{
  SO_NODE_CONSTRUCTOR(SoLineModifier);
  // The field starts at PIXEL_BASED; defining the enum values and setting the enum type lets the
  // field read and write them by name.
  SO_NODE_ADD_FIELD(modifyMethod, (PIXEL_BASED));
  SO_NODE_DEFINE_ENUM_VALUE(ModifyMethod, SCREEN_BASED);
  SO_NODE_DEFINE_ENUM_VALUE(ModifyMethod, PIXEL_BASED);
  SO_NODE_DEFINE_ENUM_VALUE(ModifyMethod, OBJECT_BASED);
  SO_NODE_SET_SF_ENUM_TYPE(modifyMethod, ModifyMethod);
}

SoLineModifier::~SoLineModifier()
{
}

void SoLineModifier::doAction(SoAction *)
{
}

void SoLineModifier::GLRender(SoGLRenderAction *action)
{
  // The qualified call binds to this class's empty doAction, so a subclass's doAction override is
  // not reached through GLRender or callback unless the subclass overrides those too.
  SoLineModifier::doAction(action);
}

void SoLineModifier::callback(SoCallbackAction *action)
{
  SoLineModifier::doAction(action);
}

SbVec2f SoLineModifier::projectToPixel(SoState *state, const SbVec3f &point)
{
  const SbVec3f ndc = transformPoint(modelViewProjection(state), point);
  const SbVec2f window = windowSize(state);
  // Example: normalized x 0.5, y -0.25 in an 800 by 600 window gives (400, -150).
  return SbVec2f(ndc[0] * window[0], ndc[1] * window[1]);
}

float SoLineModifier::pixelDistance(SoState *state, const SbVec3f &a, const SbVec3f &b)
{
  return pixelDifference(state, a, b).length();
}

SbVec2f SoLineModifier::pixelDifference(SoState *state, const SbVec3f &a, const SbVec3f &b)
{
  return projectToPixel(state, b) - projectToPixel(state, a);
}

SbVec2f SoLineModifier::rotate90(SoState *, const SbVec2f &vector)
{
  static const SbRotation quarterTurn(SbVec3f(0.0f, 0.0f, 1.0f), 1.5707964f);
  SbVec3f turned;
  quarterTurn.multVec(SbVec3f(vector[0], vector[1], 0.0f), turned);
  return SbVec2f(turned[0], turned[1]);
}

SbVec2f SoLineModifier::pixelPerpendicular(SoState *state, const SbVec3f &a, const SbVec3f &b)
{
  return rotate90(state, pixelDifference(state, a, b));
}

float SoLineModifier::eyeDepth(SoState *state, const SbVec3f &point)
{
  SbMatrix m = SoModelMatrixElement::get(state);
  m.multRight(SoViewingMatrixElement::get(state));
  // Eye space looks down minus z, so a point 5 units ahead of the camera has eye z -5 and this
  // returns 5.
  return -transformPoint(m, point)[2];
}

float SoLineModifier::normalizedDepth(SoState *state, const SbVec3f &point)
{
  const SbViewVolume &volume = SoViewVolumeElement::get(state);
  // getDepth is the near-to-far distance. Example: near 1, depth 9, eye depth 5.5 gives 0.5;
  // points nearer than the near plane give negative values, with no clamping.
  return (eyeDepth(state, point) - volume.getNearDist()) / volume.getDepth();
}

SbVec3f SoLineModifier::backProjectPixelOffset(SoState *state, float dx, float dy,
                                               const SbVec3f &point)
{
  return PixelOffsetProjection(state).backProject(dx, dy, point);
}

void SoLineModifier::projectGL(const SbVec3f &point, const SbMatrix &matrix,
                               float viewportWidth, float viewportHeight,
                               float originX, float originY,
                               double &windowX, double &windowY, double &depth)
{
  // Transposing turns the column-vector matrix into the row-vector form that modelViewProjection's
  // matrix has, the form transformPoint is given elsewhere in this file.
  const SbVec3f v = transformPoint(matrix.transpose(), point);
  // Example: x 0 in a viewport 800 wide at origin 0 gives window x 400; z -1 gives depth 0.
  windowX = (double(v[0]) + 1.0) * viewportWidth * 0.5 + originX;
  windowY = (double(v[1]) + 1.0) * viewportHeight * 0.5 + originY;
  depth = (double(v[2]) + 1.0) * 0.5;
}

void SoLineModifier::getGLMatrices(SbMatrix &matrix, int16_t &viewportX, int16_t &viewportY,
                                   int16_t &viewportWidth, int16_t &viewportHeight)
{
  GLint viewport[4];
  GLdouble modelview[16];
  GLdouble projection[16];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  // With multRight the product is projection x modelview, which in column-vector form applies the
  // modelview to a point first.
  matrix = fromGL(projection);
  matrix.multRight(fromGL(modelview));
  viewportX = static_cast<int16_t>(viewport[0]);
  viewportY = static_cast<int16_t>(viewport[1]);
  viewportWidth = static_cast<int16_t>(viewport[2]);
  viewportHeight = static_cast<int16_t>(viewport[3]);
}
