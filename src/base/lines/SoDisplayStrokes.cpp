#include <Lumivar/lines/SoDisplayStrokes.h>

#include <Lumivar/stroke/SoGSColor.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <GL/gl.h>

SO_NODE_SOURCE(SoDisplayStrokes);

namespace {

bool sameColor(const float *a, const float *b)
{
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

} // namespace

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
  // Coin keeps GL_COLOR_MATERIAL on: the colours below would become the
  // material of what is lit after this node (the enable bit gives it back).
  glDisable(GL_COLOR_MATERIAL);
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
  const int32_t m = list.getNum();
  const bool fillCracks = mFillLineCracks.getValue();
  // A colour attribute shorter than the list leaves the rest in mColor
  // (read once: a field read evaluates the field).
  const SbColor fallback = mColor.getValue();
  const SbVec3f *values = numColors > 0 ? colors->values.getValues(0) : nullptr;
  auto colorAt = [&](int32_t p) {
    return p < numColors ? values[p].getValue() : fallback.getValue();
  };
  // Segments are drawn in batches: the lines of a batch in one begin/end,
  // then their end points in another, each segment in its colour. Lines
  // alone keep their order, so without crack points the whole list is one
  // batch. With them, a batch draws lines of later segments before points
  // of earlier ones: harmless within one colour, but blending a point and a
  // line of two colours in the other order changes the pixel, so a batch
  // ends where the colour changes. With the depth test and blending even
  // the order of equal fragments counts (which of them pass, and so how
  // often a pixel is blended): there each segment keeps its lines before
  // its points. A list need not end with -1: the last segment starts at
  // m - 2.
  const bool segmentBySegment =
      mEnableDepthTest.getValue() && mAntialiasing.getValue() && fillCracks;
  auto isSegment = [&](int32_t p) { return entries[p] != -1 && entries[p + 1] != -1; };
  const float *current = nullptr;
  auto setColor = [&](const float *color) {
    if (!current || !sameColor(color, current))
      glColor3fv(color);
    current = color;
  };
  for (int32_t first = 0; first + 1 < m;) {
    if (!isSegment(first)) {
      ++first;
      continue;
    }
    const float *color = colorAt(first);
    int32_t end = first + 1;
    while (!segmentBySegment && end + 1 < m &&
           (!fillCracks || !isSegment(end) || sameColor(colorAt(end), color)))
      ++end;
    for (GLenum mode : {GLenum(GL_LINES), GLenum(GL_POINTS)}) {
      if (mode == GL_POINTS && !fillCracks)
        break;
      // The batch's first colour is set before it begins: a colour given
      // only inside a begin/end makes the GL carry a colour with every
      // vertex of it.
      setColor(colorAt(first));
      glBegin(mode);
      for (int32_t p = first; p < end; ++p) {
        if (!isSegment(p))
          continue;
        setColor(colorAt(p));
        glVertex3fv(stroke->getCoord(entries[p]).getValue());
        glVertex3fv(stroke->getCoord(entries[p + 1]).getValue());
      }
      glEnd();
    }
    first = end;
  }
  glPopAttrib();
}
