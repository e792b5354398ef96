/*
 * Draws an outline around a separator's children. After rendering them normally, it compares the
 * model and viewing matrices with those of the last capture. Only on a change does it re-render
 * the children in feedback mode, tessellate the boundary and unproject each boundary vertex back
 * into object space. The stored points are then drawn as one line loop with the current matrices,
 * so a pure translation moves the outline without a new capture.
 */
#include <Lumivar/effects/SoOutline.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoGLModelMatrixElement.h>
#include <Inventor/elements/SoGLProjectionMatrixElement.h>
#include <Inventor/elements/SoGLViewingMatrixElement.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>

#include <cmath>

namespace lmv {

SO_NODE_SOURCE(SoOutline);

void SoOutline::initClass(void)
{
  SO_NODE_INIT_CLASS(SoOutline, SoSeparator, "Separator");
  SO_ENABLE(SoGLRenderAction, SoGLModelMatrixElement);
  SO_ENABLE(SoGLRenderAction, SoGLViewingMatrixElement);
  SO_ENABLE(SoGLRenderAction, SoGLProjectionMatrixElement);
}

SoOutline::SoOutline(void) : outlinePointCount(0), captured(false)
{
  SO_NODE_CONSTRUCTOR(SoOutline);
  SO_NODE_ADD_FIELD(outlineColor, (0.0f, 0.0f, 0.0f));
  SO_NODE_ADD_FIELD(outlineWidth, (1.5f));
  for (int i = 0; i < 16; ++i)
    savedModelview[i] = savedProjection[i] = 0.0;
  for (int i = 0; i < 4; ++i)
    savedViewport[i] = 0;
}

SoOutline::~SoOutline()
{
}

void SoOutline::GLRenderBelowPath(SoGLRenderAction *action)
{
  if (getNumChildren() == 0)
    return;
  inherited::GLRenderBelowPath(action);
  // The negated test also skips a NaN width.
  if (!(outlineWidth.getValue() > 0.0f))
    return;
  SoState *state = action->getState();
  state->push();
  // Whether the outline pass recaptures depends on the matrices, so no enclosing cache may record
  // it.
  SoCacheElement::invalidate(state);
  drawOutline(action);
  state->pop();
}

int SoOutline::checkMatrices(SoGLRenderAction *action)
{
  SoState *state = action->getState();
  const SbMatrix &model = SoModelMatrixElement::get(state);
  const SbMatrix &viewing = SoViewingMatrixElement::get(state);
  // The first call always reports a change, since there is nothing to compare yet.
  bool changed = !captured;
  for (int r = 0; r < 4 && !changed; ++r)
    for (int c = 0; c < 4 && !changed; ++c) {
      // Row 3, columns 0 to 2 hold the translation in Inventor's row-vector matrices, so
      // differences there are ignored; a model matrix moved by (5,0,0) alone reports no change.
      const bool translation = r == 3 && c < 3;
      const bool differs = std::fabs(model[r][c] - lastModelMatrix[r][c]) > 0.001f ||
                           std::fabs(viewing[r][c] - lastViewingMatrix[r][c]) > 0.001f;
      changed = differs && !translation;
    }
  lastModelMatrix = model;
  lastViewingMatrix = viewing;
  lastProjectionMatrix = SoProjectionMatrixElement::get(state);
  captured = true;
  return changed ? 1 : 0;
}

void SoOutline::drawOutline(SoGLRenderAction *action)
{
  if (checkMatrices(action)) {
    // The matrices of this node's own space, read before the children may
    // leave a transform of theirs in GL.
    glGetDoublev(GL_MODELVIEW_MATRIX, savedModelview);
    glGetDoublev(GL_PROJECTION_MATRIX, savedProjection);
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    capture(getChildren(), action);
    // The old points are cleared before drawBoundary, whose tessVertex callbacks append the new
    // ones.
    outlinePoints.clear();
    outlinePointCount = 0;
    drawBoundary();
  }
  // The pushed bits cover the lighting, shade model, line width and current colour changed below;
  // popping restores them.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glShadeModel(GL_FLAT);
  glColor3fv(outlineColor.getValue().getValue());
  glLineWidth(outlineWidth.getValue());
  glBegin(GL_LINE_LOOP);
  for (const SbVec3f &p : outlinePoints)
    glVertex3fv(p.getValue());
  glEnd();
  glPopAttrib();
}

void SoOutline::tessVertex(const float *xyz)
{
  GLdouble x = 0, y = 0, z = 0;
  // Window coordinates go back through the matrices saved at capture, so the points land in this
  // node's object space; a point that fails to unproject is dropped.
  if (gluUnProject(xyz[0], xyz[1], xyz[2], savedModelview, savedProjection, savedViewport, &x, &y,
                   &z) != GL_TRUE)
    return;
  outlinePoints.emplace_back(float(x), float(y), float(z));
  outlinePointCount = int(outlinePoints.size());
}

} // namespace lmv
