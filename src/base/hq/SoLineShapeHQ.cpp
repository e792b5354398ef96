#include <Lumivar/hq/SoLineShapeHQ.h>

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/LineClipHQ.h>
#include <Lumivar/hq/LineVertexListHQ.h>
#include <Lumivar/hq/SbLineSettingsHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SoLineDensityElementHQ.h>
#include <Lumivar/hq/SoLineSettingsElementHQ.h>
#include <Lumivar/hq/SoLineThicknessElement.h>
#include <Lumivar/hq/StripBuilderHQ.h>
#include <Lumivar/hq/VisibleLinesHQ.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoMaterialBindingElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoProjectionMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/system/gl.h>

#include <algorithm>
#include <cmath>

SO_NODE_SOURCE(SoLineShapeHQ);

Pool &SoLineShapeHQ::pool = hqpool::lineShapeVertices;

namespace {

template <class E>
void initElement()
{
  if (E::getClassTypeId() == SoType::badType())
    E::initClass();
}

// The line set and lists of the state; empty when something is missing.
struct LineInput {
  const SbLineSettingsHQ *settings = nullptr;
  const SoCoordinateElement *coords = nullptr;
  const int32_t *indices = nullptr;
  int numIndices = 0;
  LineValuesHQ values;

  explicit LineInput(SoState *state)
  {
    settings = SoLineSettingsElementHQ::get(state);
    if (state->isElementEnabled(SoCoordinateElement::getClassStackIndex()))
      coords = SoCoordinateElement::getInstance(state);
    if (const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state)) {
      indices = lines->indices;
      numIndices = lines->numIndices;
    }
    SoLineThicknessElement::get(state, values.numThickness, values.thickness);
    SoLineDensityElementHQ::get(state, values.numDensity, values.density);
  }
  bool usable() const
  {
    return settings && coords && coords->getNum() > 0 && indices && numIndices >= 2;
  }
};

// How the state's view maps object space to true pixels from the window
// centre.
struct ShapeView {
  SbMatrix transform;
  SbVec2s window;

  explicit ShapeView(SoState *state)
  {
    transform = SoModelMatrixElement::get(state) * SoViewingMatrixElement::get(state) *
                SoProjectionMatrixElement::get(state);
    window = SoViewportRegionElement::get(state).getWindowSize();
  }
  bool usable() const { return window[0] >= 1 && window[1] >= 1; }
  bool toScreen(const SbVec3f &position, SbVec2f &screen) const
  {
    SbVec4f h;
    transform.multVecMatrix(SbVec4f(position[0], position[1], position[2], 1.0f), h);
    if (!(h[3] > 0.0f))
      return false; // at or behind the eye
    screen.setValue(h[0] / h[3] * (window[0] / 2.0f), h[1] / h[3] * (window[1] / 2.0f));
    return true;
  }
  // The line set as outline points at their object-space positions.
  std::vector<LinePointHQ> gather(const LineInput &in) const
  {
    return gatherLinePointsHQ(in.indices, in.numIndices, in.coords->getNum(),
                              [&](int32_t i, SbVec2f &screen, SbVec3f &position) {
                                position = in.coords->get3(i);
                                return toScreen(position, screen);
                              });
  }
  // What of the gathered lines is drawn, as the HQ outputs write their
  // page: the lines cut a margin outside the window, where the cut changes
  // nothing the window shows, and with a model in the state only the
  // pieces the eye sees. The results live in `clipped` and `seen`; false
  // without a model.
  bool keepOnScreen(SoState *state, const OutlineParamsHQ &params, LineClipHQ::Along along,
                    std::vector<LinePointHQ> &points, LineValuesHQ &values, LineClipHQ &clipped,
                    VisibleLinesHQ &seen) const
  {
    if (clipped.clipToWindow(points, values, transform, window[0], window[1], params, along)) {
      points = clipped.points();
      values = clipped.values();
    }
    if (!SoHeModelElementHQ::get(state) ||
        !seen.keepSeen(state, points, values, transform, window[0], window[1],
                       [this](const SbVec3f &p, SbVec2f &screen) { return toScreen(p, screen); }))
      return false;
    points = seen.points();
    values = seen.values();
    return true;
  }
};

// The filled outlines drawn with GL: one indexed strip per stretch, a fan
// per dot.
class GLStrips : public StripBuilderHQ {
protected:
  void drawStrip(const std::vector<SbVec3f> &vertices, const std::vector<int> &indices) override
  {
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glDrawElements(GL_TRIANGLE_STRIP, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
    glPopClientAttrib();
  }
  void drawFan(const std::vector<SbVec3f> &vertices) override
  {
    glBegin(GL_TRIANGLE_FAN);
    for (const SbVec3f &v : vertices)
      glVertex3fv(v.getValue());
    glEnd();
  }
};

} // namespace

void SoLineShapeHQ::initClass(void)
{
  initElement<SoLineCoordinateIndexElement>();
  initElement<SoLineThicknessElement>();
  initElement<SoLineDensityElementHQ>();
  initElement<SoLineSettingsElementHQ>();
  initElement<SoHeModelElementHQ>();
  SO_NODE_INIT_CLASS(SoLineShapeHQ, SoShape, "Shape");
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoLineThicknessElement);
  SO_ENABLE(SoGLRenderAction, SoLineDensityElementHQ);
  SO_ENABLE(SoGLRenderAction, SoLineSettingsElementHQ);
  SO_ENABLE(SoGLRenderAction, SoMaterialBindingElement);
  SO_ENABLE(SoGLRenderAction, SoHeModelElementHQ);
}

SoLineShapeHQ::SoLineShapeHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoLineShapeHQ);
  SO_NODE_ADD_FIELD(resolution, (2.0f));
  SO_NODE_ADD_FIELD(glLines, (FALSE));
  SO_NODE_ADD_FIELD(mode, (M_THICK_DENS));
  SO_NODE_DEFINE_ENUM_VALUE(Mode, M_BLACK);
  SO_NODE_DEFINE_ENUM_VALUE(Mode, M_THICK);
  SO_NODE_DEFINE_ENUM_VALUE(Mode, M_DENS);
  SO_NODE_DEFINE_ENUM_VALUE(Mode, M_THICK_DENS);
  SO_NODE_DEFINE_ENUM_VALUE(Mode, M_RESOLUTION);
  SO_NODE_SET_SF_ENUM_TYPE(mode, Mode);
}

SoLineShapeHQ::~SoLineShapeHQ()
{
}

void SoLineShapeHQ::doAction(SoAction *)
{
}

void SoLineShapeHQ::callback(SoCallbackAction *)
{
}

void SoLineShapeHQ::computeBBox(SoAction *, SbBox3f &box, SbVec3f &center)
{
  box.makeEmpty();
  center.setValue(0, 0, 0);
}

void SoLineShapeHQ::generatePrimitives(SoAction *)
{
}

void SoLineShapeHQ::GLRender(SoGLRenderAction *action)
{
  // The drawing follows the view and the line elements, not the fields.
  SoCacheElement::invalidate(action->getState());
  if (glLines.getValue())
    renderLines(action);
  else
    renderPolygons(action);
}

SoLineShapeHQ::Mode SoLineShapeHQ::effectiveMode(Mode m, bool haveThickness, bool haveDensity)
{
  switch (m) {
  case M_THICK:
    return haveThickness ? M_THICK : M_BLACK;
  case M_DENS:
    return haveDensity ? M_DENS : M_BLACK;
  case M_THICK_DENS:
    if (!haveDensity)
      return haveThickness ? M_THICK : M_BLACK;
    return haveThickness ? M_THICK_DENS : M_DENS;
  default:
    return m;
  }
}

unsigned char SoLineShapeHQ::colorByte(float c)
{
  const float v = c * 255.0f + 0.5f;
  if (!(v > 0.0f))
    return 0;
  return static_cast<unsigned char>(std::min(v, 255.0f));
}

void SoLineShapeHQ::renderLines(SoGLRenderAction *action)
{
  SoState *state = action->getState();
  const LineInput in(state);
  if (!in.usable())
    return;
  const bool haveThickness = in.values.hasThickness();
  const bool haveDensity = in.values.hasDensity();
  // A program may set any int: unknown modes draw as the default, and only
  // known ones become a Mode.
  const int asked = mode.getValue();
  const Mode known = asked >= M_BLACK && asked <= M_RESOLUTION ? Mode(asked) : M_THICK_DENS;
  const Mode m = effectiveMode(known, haveThickness, haveDensity);
  const SbColor diffuse = SoLazyElement::getDiffuse(state, 0);
  const unsigned char r = colorByte(diffuse[0]), g = colorByte(diffuse[1]), b = colorByte(diffuse[2]);

  glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT |
               GL_COLOR_BUFFER_BIT | GL_HINT_BIT);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glShadeModel(m == M_RESOLUTION ? GL_FLAT : GL_SMOOTH);
  glColor4ub(r, g, b, 255);

  // One line vertex: its colour from its values, then its position. The
  // resolution colours alternate over the line vertices.
  auto vertexOut = [&](const LineValuesHQ &values, int vertex, const SbVec3f &position, bool blue) {
    float v = 1.0f;
    switch (m) {
    case M_THICK:
      v = values.thicknessAt(vertex);
      break;
    case M_DENS:
      v = values.densityAt(vertex);
      break;
    case M_THICK_DENS:
      v = values.thicknessAt(vertex) * values.densityAt(vertex);
      break;
    default:
      break;
    }
    if (m == M_RESOLUTION) {
      if (blue)
        glColor4ub(0, 0, 255, 255);
      else
        glColor4ub(255, 0, 0, 255);
    } else if (m != M_BLACK) {
      const float alpha = v * 255.0f;
      glColor4ub(r, g, b, static_cast<unsigned char>(alpha > 0 ? std::min(alpha, 255.0f) : 0.0f));
    }
    glVertex3fv(position.getValue());
  };

  const ShapeView view(state);
  const OutlineParamsHQ params = outlineParamsOf(*in.settings);
  std::vector<LinePointHQ> points;
  LineValuesHQ values = in.values;
  LineClipHQ clipped;
  VisibleLinesHQ seen;
  bool onModel = false;
  if (view.usable() && SoHeModelElementHQ::get(state)) {
    // GL interpolates the colours of a segment along its object-space
    // points: so do the cut ends.
    points = view.gather(in);
    onModel = view.keepOnScreen(state, params, LineClipHQ::ALONG_POSITION, points, values,
                                clipped, seen);
  }
  if (onModel) {
    // Only the pieces the eye sees of the model.
    bool blue = true;
    glBegin(GL_LINE_STRIP);
    for (const LinePointHQ &p : points) {
      if (p.vertex < 0) {
        glEnd();
        glBegin(GL_LINE_STRIP);
      } else {
        vertexOut(values, p.vertex, p.position, blue);
        blue = !blue;
      }
    }
    glEnd();
  } else {
    // GL cuts each segment at the window itself: segments are drawn whole,
    // with their own colours, and only those wholly outside the window
    // and its margin are left out.
    const bool cut = view.usable();
    const SbBox2f box =
        LineClipHQ::windowBox(view.window[0], view.window[1], LineClipHQ::margin(params));
    const int numCoords = in.coords->getNum();
    struct Vertex {
      int number;    // line vertex number (of the lists)
      bool blue;     // the resolution colour: every second drawable vertex
      SbVec3f position;
      SbVec2f screen;
      bool projected; // to a finite screen point
    } prev{}, cur{};
    bool havePrev = false, open = false;
    int k = 0, drawable = 0;
    for (int e = 0; e < in.numIndices; ++e) {
      const int32_t i = in.indices[e];
      if (i >= 0)
        ++k;
      if (i < 0 || i >= numCoords) {
        // A bad index ends the strip instead of reading past the coordinates.
        if (open)
          glEnd();
        open = havePrev = false;
        continue;
      }
      cur.number = k - 1;
      cur.blue = drawable++ % 2 == 0;
      cur.position = in.coords->get3(i);
      cur.projected = view.toScreen(cur.position, cur.screen) && std::isfinite(cur.screen[0]) &&
                     std::isfinite(cur.screen[1]);
      if (havePrev) {
        const bool off = cut && prev.projected && cur.projected &&
                         !LineClipHQ::meets(box, prev.screen, cur.screen);
        if (!off) {
          if (!open) {
            glBegin(GL_LINE_STRIP);
            vertexOut(in.values, prev.number, prev.position, prev.blue);
            open = true;
          }
          vertexOut(in.values, cur.number, cur.position, cur.blue);
        } else if (open) {
          glEnd();
          open = false;
        }
      }
      prev = cur;
      havePrev = true;
    }
    if (open)
      glEnd();
  }
  glPopAttrib();
}

void SoLineShapeHQ::renderPolygons(SoGLRenderAction *action)
{
  SoState *state = action->getState();
  const LineInput in(state);
  if (!in.usable())
    return;

  const ShapeView view(state);
  if (!view.usable())
    return;
  GLStrips strips;
  strips.setView(view.transform, view.window[0], view.window[1], resolution.getValue());

  // What lies on screen and, of the model, what the eye sees, as the HQ
  // outputs write it.
  const OutlineParamsHQ params = outlineParamsOf(*in.settings);
  strips.setParams(params);
  std::vector<LinePointHQ> points = view.gather(in);
  LineValuesHQ values = in.values;
  LineClipHQ clipped;
  VisibleLinesHQ seen;
  view.keepOnScreen(state, params, LineClipHQ::ALONG_SCREEN, points, values, clipped, seen);

  std::vector<LineVertexHQ *> list;
  buildLineVertexListHQ(points, values, params, pool, list);

  // Lighting too: under GL_COLOR_MATERIAL the black below would become the
  // material colour of everything lit after this node.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE); // strips alternate their winding
  glColor3f(0, 0, 0);
  strips.walk(list);
  glPopAttrib();

  releaseLineVertexListHQ(list, pool);
}
