#include <Lumivar/lines/SoLineHiddenLineRemover.h>

#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/SbVec4f.h>
#include <Inventor/elements/SoCacheElement.h>

#include <GL/gl.h>

#include <vector>

SO_NODE_SOURCE(SoLineHiddenLineRemover);

namespace {

// The depth buffer of the current GL context.
class GLDepthReader : public DepthReader {
public:
  void readDepth(int x, int y, int width, int height, float *values) override
  {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, values);
    glPopClientAttrib();
  }
};

} // namespace

void SoLineHiddenLineRemover::initClass(void)
{
  // Registered under Node: the field data holds only this class's fields.
  SO_NODE_INIT_CLASS(SoLineHiddenLineRemover, SoNode, "Node");
  if (SoStrokeElement::getClassTypeId() == SoType::badType())
    SoStrokeElement::initClass();
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
}

SoLineHiddenLineRemover::SoLineHiddenLineRemover(void)
{
  SO_NODE_CONSTRUCTOR(SoLineHiddenLineRemover);
  SO_NODE_ADD_FIELD(maximalError, (6.0f));
  SO_NODE_ADD_FIELD(active, (TRUE));
}

SoLineHiddenLineRemover::~SoLineHiddenLineRemover()
{
}

void SoLineHiddenLineRemover::GLRender(SoGLRenderAction *action)
{
  // Reads the depth buffer of the frame: never cache it away.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLineHiddenLineRemover::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLineHiddenLineRemover::doAction(SoAction *action)
{
  if (!active.getValue())
    return;
  // Only a render action has the GL matrices and the depth buffer of the
  // frame; elsewhere GL holds nothing that belongs to this traversal.
  if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  if (!stroke)
    return;
  const int32_t n = stroke->coords.getNum();
  if (n < 2 || stroke->readList().getNum() < 3)
    return;

  SbMatrix matrix;
  int16_t viewX, viewY, viewWidth, viewHeight;
  getGLMatrices(matrix, viewX, viewY, viewWidth, viewHeight);
  std::vector<WindowPoint> points(n);
  const SbVec3f *coords = stroke->coords.getValues(0);
  // The matrix maps column vectors: its last row gives the clip-space w.
  const SbVec4f wRow(matrix[3][0], matrix[3][1], matrix[3][2], matrix[3][3]);
  for (int32_t k = 0; k < n; ++k) {
    projectGL(coords[k], matrix, viewWidth, viewHeight, viewX, viewY, points[k].x, points[k].y,
              points[k].depth);
    const SbVec3f &p = coords[k];
    points[k].w = double(wRow[0]) * p[0] + double(wRow[1]) * p[1] + double(wRow[2]) * p[2] +
                  double(wRow[3]);
  }
  search.setViewport(viewX, viewY, viewWidth, viewHeight);

  GLDepthReader reader;
  search.reader = &reader;
  glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
  // A single-buffered drawable has no back buffer to select.
  GLboolean doubleBuffered = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  if (doubleBuffered)
    glReadBuffer(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  const bool changed = search.run(*stroke, points, maximalError.getValue(), state);
  glPopAttrib();
  search.reader = nullptr;
  if (changed)
    SoStrokeElement::set(state, this, stroke);
}
