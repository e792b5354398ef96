#include <Lumivar/lines/SoLineShape.h>

#include <Lumivar/stroke/PixelOffsetProjection.h>

#include <Lumivar/stroke/SoGSNormal.h>
#include <Lumivar/stroke/SoGSOrientation.h>
#include <Lumivar/stroke/SoGSTexParameter.h>
#include <Lumivar/stroke/SoGSThickness.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/bundles/SoMaterialBundle.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoGLCoordinateElement.h>
#include <Inventor/elements/SoGLMultiTextureImageElement.h>
#include <Inventor/elements/SoGLNormalElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoMaterialBindingElement.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

SO_NODE_SOURCE(SoLineShape);

int SoLineShape::showLineStrips = 0;

namespace {

// The stroke attributes a band is drawn from, with their value counts.
struct BandAttributes {
  const SbVec2f *orientations;
  const float *thicknesses;
  const float *parameters;
  const SbVec3f *normals;
  int32_t numOrientations, numThicknesses, numParameters, numNormals;
};

SbVec2f unit(const SbVec2f &v)
{
  const float length = v.length();
  return length > 0.0f ? v / length : SbVec2f(0.0f, 0.0f);
}

} // namespace

void SoLineShape::initClass(void)
{
  SO_NODE_INIT_CLASS(SoLineShape, SoShape, "Shape");
  if (SoStrokeElement::getClassTypeId() == SoType::badType())
    SoStrokeElement::initClass();
  SO_ENABLE(SoGLRenderAction, SoGLCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoGLNormalElement);
  SO_ENABLE(SoGLRenderAction, SoGLMultiTextureImageElement);
  SO_ENABLE(SoGLRenderAction, SoMaterialBindingElement);
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
}

SoLineShape::SoLineShape(void)
{
  SO_NODE_CONSTRUCTOR(SoLineShape);
  SO_NODE_ADD_FIELD(renderDepthBuffer, (FALSE));
}

SoLineShape::~SoLineShape()
{
}

void SoLineShape::doAction(SoAction *)
{
}

void SoLineShape::callback(SoCallbackAction *)
{
}

void SoLineShape::computeBBox(SoAction *, SbBox3f &, SbVec3f &)
{
}

void SoLineShape::generatePrimitives(SoAction *)
{
}

void SoLineShape::GLRender(SoGLRenderAction *action)
{
  SoState *state = action->getState();
  // The drawing depends on the stroke, not on the fields: never cache it.
  SoCacheElement::invalidate(state);
  // Asked for its side effects (delayed transparency and the like); the
  // bands are drawn whatever it answers.
  shouldGLRender(action);

  SoStroke *stroke = SoStrokeElement::get(state);
  if (!stroke)
    return;
  SoGSOrientation *orientation = nullptr;
  SoGSThickness *thickness = nullptr;
  SoGSTexParameter *parameter = nullptr;
  SoGSNormal *normal = nullptr;
  stroke->getOrientationAttribute(orientation, state, false);
  stroke->getThicknessAttribute(thickness, state, false);
  stroke->getTexParameterAttribute(parameter, state, false);
  stroke->getNormalAttribute(normal, state, false);
  if (!orientation || !thickness || !parameter || !normal)
    return;

  const SoMFInt32 &list = stroke->readList();
  const int32_t m = list.getNum();
  if (stroke->coords.getNum() < 2 || m < 3)
    return;
  const BandAttributes band = {
      orientation->values.getValues(0), thickness->values.getValues(0),
      parameter->values.getValues(0), normal->values.getValues(0),
      orientation->values.getNum(), thickness->values.getNum(),
      parameter->values.getNum(), normal->values.getNum()};
  // A count of 0 chooses the drawing; any other count must cover the list,
  // or values would be read past their end.
  for (int32_t count : {band.numOrientations, band.numThicknesses, band.numParameters,
                        band.numNormals})
    if (count != 0 && count < m)
      return;
  const bool useNormals = band.numNormals > 0;
  const bool textured = band.numParameters > 0;
  const bool bands = band.numThicknesses > 0;
  const bool oriented = bands && band.numOrientations > 0;

  const bool perVertexMaterial =
      SoMaterialBindingElement::get(state) == SoMaterialBindingElement::PER_VERTEX;
  const int32_t numMaterials = SoLazyElement::getInstance(state)->getNumDiffuse();
  SoMaterialBundle materials(action);
  materials.sendFirst();

  // The colour buffer bit keeps the blend function, which Coin caches.
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
  if (!renderDepthBuffer.getValue())
    glDisable(GL_DEPTH_TEST);
  if (useNormals)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  if (textured) {
    SoMultiTextureImageElement::Model model = SoMultiTextureImageElement::MODULATE;
    SbColor blendColor;
    SoGLMultiTextureImageElement::get(state, 0, model, blendColor);
    if (model == SoMultiTextureImageElement::MODULATE ||
        model == SoMultiTextureImageElement::BLEND) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glEnable(GL_TEXTURE_2D);
  }

  const bool outline = oriented && showLineStrips != 0;
  if (outline)
    glDisable(GL_TEXTURE_2D);
  const GLenum mode = bands && !outline ? GL_TRIANGLE_STRIP : GL_LINE_STRIP;
  const int32_t *entries = list.getValues(0);
  const PixelOffsetProjection projection(state);
  int32_t materialIndex = 0;
  // A strip is opened at the first vertex of its polyline, so an empty
  // polyline opens none: after an empty glBegin/glEnd pair, Mesa's software
  // GL loses whole runs of the strips drawn later.
  bool open = false;
  for (int32_t p = 0; p < m; ++p) {
    if (entries[p] == -1) {
      if (open)
        glEnd();
      open = false;
      continue;
    }
    if (!open) {
      glBegin(mode);
      open = true;
    }
    const SbVec3f point = stroke->getCoord(entries[p]);
    if (!bands) {
      glVertex3fv(point.getValue());
      continue;
    }
    const float t = band.thicknesses[p];
    SbVec3f a, b;
    if (oriented) {
      if (perVertexMaterial && numMaterials > 0)
        materials.send(std::min(materialIndex, numMaterials - 1), TRUE);
      ++materialIndex;
      // Normals are stored per list position like every attribute.
      if (useNormals)
        glNormal3fv(band.normals[p].getValue());
      const SbVec2f n = unit(SoLineModifier::rotate90(state, band.orientations[p]));
      a = projection.backProject(t * n[0], t * n[1], point);
      b = projection.backProject(-t * n[0], -t * n[1], point);
    } else {
      a = projection.backProject(0.0f, -t, point);
      b = projection.backProject(0.0f, t, point);
    }
    if (!textured) {
      glVertex3fv(a.getValue());
      glVertex3fv(b.getValue());
      continue;
    }
    const float s = band.parameters[p];
    // At the end of a texture tile inside a polyline the strip repeats the
    // pair with parameter 0, so the next segment starts a new tile.
    const bool wrap = s == 1.0f && p + 1 < m && band.parameters[p + 1] != -1.0f;
    if (oriented) {
      if (s < 0.0f || s > 1.0f)
        printf("SoLineShape: wrong glTexCoord2f(%d)(%.3f) ", p, s);
    } else {
      printf("SoLineShape: glTexCoord2f(%d)(%.3f) ", p, s);
    }
    glTexCoord2f(s, 0.0f);
    glVertex3fv(a.getValue());
    glTexCoord2f(s, 1.0f);
    glVertex3fv(b.getValue());
    if (wrap) {
      glTexCoord2f(0.0f, 0.0f);
      glVertex3fv(a.getValue());
      glTexCoord2f(0.0f, 1.0f);
      glVertex3fv(b.getValue());
    }
  }
  // A list that does not end with -1 leaves its last strip open.
  if (open)
    glEnd();
  glPopAttrib();
}
