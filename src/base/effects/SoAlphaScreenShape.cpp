#include <Lumivar/effects/SoAlphaScreenShape.h>

#include <Lumivar/effects/SoIlluminatedGeometryElement.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoGLTextureCoordinateElement.h>
#include <Inventor/elements/SoTextureCoordinateElement.h>

#include <GL/gl.h>

namespace {

// Fragments of the textured pass survive below this alpha (of 256).
const int alphaThreshold = 100;

// Sends the strips of `index` (-1 ends a strip); `vertex` sends the k-th
// non-negative entry. A last strip without -1 is closed as well.
template <class SendVertex>
void drawStrips(const int32_t *index, int n, SendVertex vertex)
{
  bool open = false;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (index[i] < 0) {
      if (open)
        glEnd();
      open = false;
      continue;
    }
    if (!open) {
      glBegin(GL_TRIANGLE_STRIP);
      open = true;
    }
    vertex(k++, index[i]);
  }
  if (open)
    glEnd();
}

} // namespace

SO_NODE_SOURCE(SoAlphaScreenShape);

void SoAlphaScreenShape::initClass(void)
{
  SO_NODE_INIT_CLASS(SoAlphaScreenShape, SoNode, "Node");
  if (SoIlluminatedGeometryElement::getClassTypeId() == SoType::badType())
    SoIlluminatedGeometryElement::initClass();
  SO_ENABLE(SoGLRenderAction, SoIlluminatedGeometryElement);
  SO_ENABLE(SoGLRenderAction, SoGLTextureCoordinateElement);
}

SoAlphaScreenShape::SoAlphaScreenShape(void)
{
  SO_NODE_CONSTRUCTOR(SoAlphaScreenShape);
  SO_NODE_ADD_FIELD(lightColor, (1.0f, 1.0f, 1.0f));
}

SoAlphaScreenShape::~SoAlphaScreenShape()
{
}

void SoAlphaScreenShape::doAction(SoAction *)
{
}

void SoAlphaScreenShape::callback(SoCallbackAction *)
{
}

void SoAlphaScreenShape::generatePrimitives(SoAction *)
{
}

void SoAlphaScreenShape::GLRender(SoGLRenderAction *action)
{
  if (!shouldGLRender(action))
    return;
  SoState *state = action->getState();
  const SoCoordinateElement *coords = SoCoordinateElement::getInstance(state);
  const SoIlluminatedGeometryElement *illumination = SoIlluminatedGeometryElement::getInstance(state);
  const SoTextureCoordinateElement *texCoords = SoTextureCoordinateElement::getInstance(state);
  const int numCoords = coords->getNum();
  const int numValues = illumination ? illumination->getCount() : 0;
  const float *values = illumination ? illumination->getValues() : nullptr;
  const int numTexCoords = texCoords->getNum();
  const int32_t *index = coordIndex.getValues(0);
  const int n = coordIndex.getNum();

  // Colour and alpha test are restored too, so that later shapes do not
  // inherit this pass's current colour.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  // Nor the material: under GL_COLOR_MATERIAL the colours below would
  // become the material of what is lit after this shape.
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_ALPHA_TEST);

  // An index outside the coordinates sends nothing.
  auto sendCoord = [&](int32_t c) {
    if (c < numCoords)
      glVertex3fv(coords->get3(c).getValue());
  };

  glColor3fv(lightColor.getValue().getValue());
  drawStrips(index, n, [&](int, int32_t c) { sendCoord(c); });

  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  if (numTexCoords <= 0) {
    // Project the texture from the screen.
    glLoadIdentity();
    glScalef(4.0f, 4.0f, 1.0f);
    glFrustum(-1, 1, -1, 1, 1, 3);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glEnable(GL_TEXTURE_GEN_Q);
  }
  glMatrixMode(GL_MODELVIEW);

  glEnable(GL_TEXTURE_2D);
  glAlphaFunc(GL_LESS, float(alphaThreshold) / 256.0f);
  glEnable(GL_ALPHA_TEST);
  drawStrips(index, n, [&](int k, int32_t c) {
    if (k < numTexCoords)
      glTexCoord2fv(texCoords->get2(k).getValue());
    // A vertex without a value counts as fully lit: no texture there.
    glColor4f(1.0f, 1.0f, 1.0f, k < numValues ? values[k] : 1.0f);
    sendCoord(c);
  });

  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glDisable(GL_TEXTURE_GEN_Q);
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}
