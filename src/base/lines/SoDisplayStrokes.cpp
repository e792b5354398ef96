#include <Lumivar/lines/SoDisplayStrokes.h>

#include <Lumivar/stroke/SoGSColor.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <GL/gl.h>

SO_NODE_SOURCE(SoDisplayStrokes);

void SoDisplayStrokes::initClass(void)
{
  SO_NODE_INIT_CLASS(SoDisplayStrokes, SoNode, "Node");
  if (SoStrokeElement::getClassTypeId() == SoType::badType())
    SoStrokeElement::initClass();
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
}

SoDisplayStrokes::SoDisplayStrokes(void)
{
  SO_NODE_CONSTRUCTOR(SoDisplayStrokes);
  SO_NODE_ADD_FIELD(mColor, (0.0f, 1.0f, 0.0f));
  SO_NODE_ADD_FIELD(mLineWidth, (1.0f));
  SO_NODE_ADD_FIELD(mAntialiasing, (TRUE));
  SO_NODE_ADD_FIELD(mFillLineCracks, (TRUE));
  SO_NODE_ADD_FIELD(mEnableDepthTest, (FALSE));
}

SoDisplayStrokes::~SoDisplayStrokes()
{
}

void SoDisplayStrokes::GLRender(SoGLRenderAction *action)
{
  // The drawing depends on the stroke, not on the fields: never cache it.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoDisplayStrokes::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoDisplayStrokes::doAction(SoAction *action)
{
  // Only a render action has a GL context to draw into.
  if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  SoStroke *stroke = SoStrokeElement::get(action->getState());
  if (!stroke || stroke->coords.getNum() < 2 || stroke->readList().getNum() < 3)
    return;

  glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_DEPTH_BUFFER_BIT |
               GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_HINT_BIT);
  glDisable(GL_LIGHTING);
  if (!mEnableDepthTest.getValue())
    glDisable(GL_DEPTH_TEST);
  if (mAntialiasing.getValue()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
  }

  SoGSColor *colors = nullptr;
  stroke->getColorAttribute(colors, nullptr, false);
  const int32_t numColors = colors ? colors->values.getNum() : 0;
  glLineWidth(mLineWidth.getValue());
  glPointSize(mLineWidth.getValue());

  const SoMFInt32 &list = stroke->readList();
  const int32_t *entries = list.getValues(0);
  const bool fillCracks = mFillLineCracks.getValue();
  // A list need not end with -1: the last segment starts at m - 2.
  for (int32_t p = 0; p + 1 < list.getNum(); ++p) {
    if (entries[p] == -1 || entries[p + 1] == -1)
      continue;
    // A colour attribute shorter than the list leaves the rest in mColor.
    glColor3fv(p < numColors ? colors->values[p].getValue() : mColor.getValue().getValue());
    const SbVec3f a = stroke->getCoord(entries[p]);
    const SbVec3f b = stroke->getCoord(entries[p + 1]);
    glBegin(GL_LINES);
    glVertex3fv(a.getValue());
    glVertex3fv(b.getValue());
    glEnd();
    if (fillCracks) {
      glBegin(GL_POINTS);
      glVertex3fv(a.getValue());
      glVertex3fv(b.getValue());
      glEnd();
    }
  }
  glPopAttrib();
}
