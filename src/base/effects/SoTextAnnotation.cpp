/*
 * Draws the lines of `string` as black bitmap text on a translucent white rectangle, anchored at
 * the screen position of the node's origin shifted by `translation`. GLRender runs in two passes.
 * The normal traversal only queues a copy of the current path. The delayed pass projects the
 * anchor to pixels with projectPoint and hands it to drawAnnotation, which lays out the lines with
 * getLineOffset and getTextBox under a pixel projection.
 */
#include <Lumivar/effects/SoTextAnnotation.h>

#include <Lumivar/effects/BitmapText.h>

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoGLModelMatrixElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoProjectionMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>

#include <GL/gl.h>

namespace lmv {

SO_NODE_SOURCE(SoTextAnnotation);

void SoTextAnnotation::initClass(void)
{
  SO_NODE_INIT_CLASS(SoTextAnnotation, SoShape, "Shape");
  // GLRender reads these matrix and viewport elements and sets the cache context hint, so they
  // must be enabled for its action.
  SO_ENABLE(SoGLRenderAction, SoViewingMatrixElement);
  SO_ENABLE(SoGLRenderAction, SoProjectionMatrixElement);
  SO_ENABLE(SoGLRenderAction, SoGLModelMatrixElement);
  SO_ENABLE(SoGLRenderAction, SoViewportRegionElement);
  SO_ENABLE(SoGLRenderAction, SoGLCacheContextElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoViewingMatrixElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoProjectionMatrixElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoModelMatrixElement);
  SO_ENABLE(SoGetBoundingBoxAction, SoViewportRegionElement);
}

SoTextAnnotation::SoTextAnnotation(void)
{
  SO_NODE_CONSTRUCTOR(SoTextAnnotation);
  SO_NODE_ADD_FIELD(on, (TRUE));
  SO_NODE_ADD_FIELD(translation, (0.0f, 0.0f, 0.0f));
  SO_NODE_ADD_FIELD(string, (""));
  SO_NODE_ADD_FIELD(spacing, (1.0f));
  SO_NODE_ADD_FIELD(justification, (LEFT));
  SO_NODE_DEFINE_ENUM_VALUE(Justification, LEFT);
  SO_NODE_DEFINE_ENUM_VALUE(Justification, RIGHT);
  SO_NODE_DEFINE_ENUM_VALUE(Justification, CENTER);
  SO_NODE_SET_SF_ENUM_TYPE(justification, Justification);
}

SoTextAnnotation::~SoTextAnnotation()
{
}

SbVec3f SoTextAnnotation::projectPoint(const SbVec3f &point, const SbMatrix &matrix,
                                       const SbViewportRegion &viewport)
{
  SbVec3f ndc;
  matrix.multVecMatrix(point, ndc);
  const SbVec2s size = viewport.getViewportSizePixels();
  // Maps normalized device coordinates -1..1 to pixels: in an 800 pixel wide viewport x = 0 gives
  // 400 and x = -1 gives 0, while depth passes through unchanged.
  return SbVec3f((ndc[0] + 1.0f) * size[0] / 2.0f, (ndc[1] + 1.0f) * size[1] / 2.0f, ndc[2]);
}

int SoTextAnnotation::getLineHeight(void)
{
  return 12;
}

int SoTextAnnotation::getLineWidth(int i) const
{
  return bitmapTextWidth(string[i].getString());
}

SbVec3f SoTextAnnotation::getLineOffset(int i) const
{
  float x = 0.0f;
  // RIGHT ends the line at the anchor and CENTER centres it there, so a 60 pixel line gets x = -60
  // or -30.
  if (justification.getValue() == RIGHT)
    x = -static_cast<float>(getLineWidth(i));
  else if (justification.getValue() == CENTER)
    x = -static_cast<float>(getLineWidth(i)) / 2.0f;
  // With spacing 1 the third line (i = 2) sits at y = -2 * 12 * 2 * 1 = -48.
  const float y = -2.0f * getLineHeight() * i * spacing.getValue();
  return SbVec3f(x, y, 0.0f);
}

SbBox3f SoTextAnnotation::getTextBox(const SbVec3f &origin, const SbViewportRegion &viewport) const
{
  // The box top scales the line height by pixels per inch over 72: 12 at 72 ppi, 16 at 96.
  const float lineTop = viewport.getPixelsPerInch() / 72.0f * getLineHeight();
  SbBox3f box;
  for (int i = 0; i < string.getNum(); ++i) {
    const SbVec3f p = getLineOffset(i) + origin;
    box.extendBy(SbVec3f(p[0], p[1] + lineTop, p[2]));
    box.extendBy(SbVec3f(p[0] + getLineWidth(i), p[1] - 5.0f, p[2]));
  }
  return box;
}

void SoTextAnnotation::GLRender(SoGLRenderAction *action)
{
  if (!on.getValue())
    return;
  SoState *state = action->getState();
  // Invalidating the cache keeps enclosing render caches from recording this pass; a replayed
  // cache would skip the queuing and the annotation would not be drawn.
  if (!action->isRenderingDelayedPaths()) {
    // Drawn on top of everything else, in the delayed pass.
    SoCacheElement::invalidate(state);
    action->addDelayedPath(action->getCurPath()->copy());
    return;
  }

  state->push();
  // The depth test goes off so scene geometry cannot hide the text, and it comes back afterwards
  // only if it was on.
  const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  if (!translation.isDefault() && !translation.isIgnored())
    SoModelMatrixElement::translateBy(state, this, translation.getValue());

  const SbMatrix modelView =
      SoModelMatrixElement::get(state) * SoViewingMatrixElement::get(state);
  const SbMatrix matrix = modelView * SoProjectionMatrixElement::get(state);
  const SbViewportRegion &viewport = SoViewportRegionElement::get(state);

  // Behind the eye the projection mirrors the anchor into the view.
  SbVec3f eye;
  modelView.multVecMatrix(SbVec3f(0.0f, 0.0f, 0.0f), eye);
  // Looking down -z, a negative eye z puts the anchor in front of the eye.
  if (eye[2] < 0.0f && string.getNum() > 0)
    drawAnnotation(projectPoint(SbVec3f(0.0f, 0.0f, 0.0f), matrix, viewport), viewport);

  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  // Keeps separators above from auto-caching, so the node is traversed every frame.
  SoGLCacheContextElement::shouldAutoCache(state, SoGLCacheContextElement::DONT_AUTO_CACHE);
  state->pop();
}

void SoTextAnnotation::drawAnnotation(const SbVec3f &origin, const SbViewportRegion &viewport)
{
  const SbVec2s size = viewport.getViewportSizePixels();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Both GL matrices become a pixel projection with (0, 0) at the viewport's lower left, matching
  // projectPoint; both are restored at the end.
  glOrtho(0.0, size[0], 0.0, size[1], -1.0, 1.0);

  glPushAttrib(GL_LIGHTING_BIT);
  glDisable(GL_LIGHTING);
  // Under GL_COLOR_MATERIAL the box and text colours would become the
  // material, which popping the lighting bit does not undo on every GL.
  glDisable(GL_COLOR_MATERIAL);
  // The colour buffer bit saves the blend enable and blend function, so blending switched on here
  // is undone by the pop.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  if (!glIsEnabled(GL_BLEND)) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
  const SbBox3f box = getTextBox(origin, viewport);
  const SbVec3f &low = box.getMin();
  const SbVec3f &high = box.getMax();
  glRectf(low[0] - 3.0f, low[1] - 2.0f, high[0] + 3.0f, high[1] + 2.0f);
  glPopAttrib();

  glPushAttrib(GL_CURRENT_BIT);
  glColor3f(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < string.getNum(); ++i) {
    const SbVec3f p = getLineOffset(i) + origin;
    if (p[0] >= 0.0f && p[1] >= 0.0f) {
      glRasterPos2f(p[0], p[1]);
    } else {
      // A raster position outside the window is invalid and draws nothing:
      // start inside and move out, so that the visible part still shows.
      glRasterPos2f(0.0f, 0.0f);
      glBitmap(0, 0, 0.0f, 0.0f, p[0], p[1], nullptr);
    }
    bitmapTextDraw(string[i].getString());
  }
  glPopAttrib();
  glPopAttrib();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void SoTextAnnotation::computeBBox(SoAction *, SbBox3f &box, SbVec3f &center)
{
  // An empty box keeps the annotation out of scene bounds, for example when viewing all.
  box.makeEmpty();
  center.setValue(0.0f, 0.0f, 0.0f);
}

void SoTextAnnotation::generatePrimitives(SoAction *)
{
}

} // namespace lmv
