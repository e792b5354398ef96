/*
 * Turns illumination into texture coordinates. At each render or callback traversal, doAction
 * reads the per-vertex values that an earlier node left in the illuminated geometry element. It
 * stores each value v as (v, 0) in `textureCoords` and publishes those coordinates per vertex,
 * with a texture quality chosen by `cartoonStyle`. Under the render action the GL texture matrix
 * is first reset to identity, so an earlier texture transform cannot shift the values along the
 * ramp.
 */
#include <Lumivar/effects/SoCartoonShader.h>

#include <Lumivar/effects/SoIlluminatedGeometryElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoTextureCoordinateBindingElement.h>
#include <Inventor/elements/SoTextureCoordinateElement.h>
#include <Inventor/elements/SoTextureQualityElement.h>

#include <GL/gl.h>

SO_NODE_SOURCE(SoCartoonShader);

void SoCartoonShader::initClass(void)
{
  SO_NODE_INIT_CLASS(SoCartoonShader, SoNode, "Node");
  if (SoIlluminatedGeometryElement::getClassTypeId() == SoType::badType())
    SoIlluminatedGeometryElement::initClass();
  SO_ENABLE(SoGLRenderAction, SoTextureCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoTextureCoordinateBindingElement);
  SO_ENABLE(SoGLRenderAction, SoIlluminatedGeometryElement);
  SO_ENABLE(SoGLRenderAction, SoTextureQualityElement);
}

SoCartoonShader::SoCartoonShader(void)
{
  SO_NODE_CONSTRUCTOR(SoCartoonShader);
  SO_NODE_ADD_FIELD(cartoonStyle, (CRISP));
  SO_NODE_DEFINE_ENUM_VALUE(CartoonStyle, CRISP);
  SO_NODE_DEFINE_ENUM_VALUE(CartoonStyle, SMOOTH);
  SO_NODE_DEFINE_ENUM_VALUE(CartoonStyle, ALMOST_REAL);
  SO_NODE_SET_SF_ENUM_TYPE(cartoonStyle, CartoonStyle);
}

SoCartoonShader::~SoCartoonShader()
{
}

void SoCartoonShader::GLRender(SoGLRenderAction *action)
{
  // The coordinates follow the illumination, which changes with GL lights.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoCartoonShader::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoCartoonShader::doAction(SoAction *action)
{
  SoState *state = action->getState();
  const SoIlluminatedGeometryElement *illumination = SoIlluminatedGeometryElement::getInstance(state);
  // With no element instance the count is 0, and an empty coordinate list is published.
  const int count = illumination ? illumination->getCount() : 0;
  const float *values = illumination ? illumination->getValues() : nullptr;

  // Exactly one coordinate per value: coordinates left over from a larger
  // geometry are not handed on.
  textureCoords.setNum(count);
  SbVec2f *coords = textureCoords.startEditing();
  for (int i = 0; i < count; ++i)
    coords[i].setValue(values[i], 0.0f);
  textureCoords.finishEditing();

  // Only the render action touches GL; the matrix mode is put back to modelview after the reset.
  if (action->isOfType(SoGLRenderAction::getClassTypeId())) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
  }
  // An action that has not enabled the texture coordinate element returns here, with the binding
  // and quality left as they were.
  if (!state->isElementEnabled(SoTextureCoordinateElement::getClassStackIndex()))
    return;
  SoTextureCoordinateBindingElement::set(state, this, SoTextureCoordinateBindingElement::PER_VERTEX);
  SoTextureCoordinateElement::set2(state, this, textureCoords.getNum(), textureCoords.getValues(0));
  const int style = cartoonStyle.getValue();
  // 0.1 for CRISP, 0.6 for SMOOTH, and 1.0 for ALMOST_REAL or any other value.
  SoTextureQualityElement::set(state, this, style == CRISP ? 0.1f : style == SMOOTH ? 0.6f : 1.0f);
}
