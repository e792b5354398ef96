/*
 * Finds the outer boundary of a subgraph's screen image in two stages. capture renders the
 * children in GL feedback mode into a buffer that grows by half until the data fits or a size cap
 * is reached. drawBoundary then walks the feedback polygons twice: once to count vertices, and
 * once to feed each polygon as a contour to a boundary-only, non-zero-winding GLU tessellator. The
 * tessellator's C callbacks receive this object as polygon data and forward to the virtual tess
 * methods, and crossing vertices are stored in combinedVertices.
 */
#include <Lumivar/effects/SoTessBoundary.h>

#include <Lumivar/effects/FeedbackRecords.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoSeparator.h>

namespace lmv {

namespace {

// Beyond this the children are not captured again (about 1 GB of floats).
const int kMaxFeedbackFloats = 1 << 28;

// Turns separator render caching off while it lives. A cache opened or
// closed in feedback mode would compile the capture into a display list
// (and closing it there crashes the software GL); the children's caches
// for normal rendering stay as they are.
class NoRenderCaches {
public:
  // The saved count is restored in the destructor, so it also comes back if traversal leaves by
  // exception.
  NoRenderCaches() : saved(SoSeparator::getNumRenderCaches()) { SoSeparator::setNumRenderCaches(0); }
  ~NoRenderCaches() { SoSeparator::setNumRenderCaches(saved); }
  NoRenderCaches(const NoRenderCaches &) = delete;
  NoRenderCaches &operator=(const NoRenderCaches &) = delete;

private:
  const int saved;
};

} // namespace

SoTessBoundary::SoTessBoundary(void)
    : tessellator(gluNewTess()), feedbackCapacity(0), feedbackCount(0), combinedCount(0)
{
  // Boundary-only mode makes the tessellator emit the outline contours instead of triangles.
  gluTessProperty(tessellator, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
  gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessCallback(tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(beginCB));
  gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(vertexCB));
  gluTessCallback(tessellator, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(endCB));
  gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(errorCB));
  gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(combineCB));
}

SoTessBoundary::~SoTessBoundary()
{
  gluDeleteTess(tessellator);
}

void SoTessBoundary::capture(SoChildList *children, SoGLRenderAction *action)
{
  glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  // The buffer starts at 5000 floats and never shrinks, so later captures begin from the largest
  // size seen.
  int size = feedbackCapacity <= 5000 ? 5000 : feedbackCapacity;
  for (;;) {
    if (feedbackCapacity < size) {
      feedbackBuffer.resize(std::size_t(size));
      feedbackCapacity = size;
    }
    glFeedbackBuffer(feedbackCapacity, GL_3D, feedbackBuffer.data());
    glRenderMode(GL_FEEDBACK);
    {
      NoRenderCaches uncached;
      // The children's transforms end here: the outline is drawn, and a
      // retry captures, in this node's own space.
      SoState *state = action->getState();
      state->push();
      children->traverse(action);
      state->pop();
    }
    feedbackCount = glRenderMode(GL_RENDER);
    // Overflow makes glRenderMode return a negative count; a count equal to size is also taken as
    // possibly full, and the capture is retried.
    const bool fits = feedbackCount != -1 && feedbackCount != size;
    if (fits || size >= kMaxFeedbackFloats)
      break;
    // Growth by half: 5000, 7500, 11250 and so on, capped at kMaxFeedbackFloats.
    size = std::min(size + size / 2, kMaxFeedbackFloats);
  }
  if (feedbackCount < 0)
    feedbackCount = 0; // still overflowing at the limit: outline nothing
  glPopAttrib();
}

void SoTessBoundary::drawBoundary(void)
{
  glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

  combinedVertices.clear();
  combinedCount = 0;
  int numVertices = 0;
  // The first pass only counts vertices, so tessCoords is sized once; growing it later would move
  // coordinates the tessellator still holds.
  forEachFeedbackPolygon(feedbackBuffer.data(), feedbackCount,
                         [&](int n, const float *) { numVertices += n; });
  tessCoords.assign(std::size_t(numVertices) * 3, 0.0);

  std::size_t next = 0;
  // Passing this as polygon data is how the static callbacks find the object.
  gluTessBeginPolygon(tessellator, this);
  forEachFeedbackPolygon(feedbackBuffer.data(), feedbackCount, [&](int n, const float *vertices) {
    gluTessBeginContour(tessellator);
    for (int v = 0; v < n; ++v) {
      const float *xyz = vertices + 3 * v;
      GLdouble *coords = &tessCoords[next];
      next += 3;
      coords[0] = xyz[0];
      coords[1] = xyz[1];
      coords[2] = xyz[2];
      // The float feedback vertex itself is the vertex data, so tessVertex receives window x, y
      // and depth straight from the buffer.
      gluTessVertex(tessellator, coords, const_cast<float *>(xyz));
    }
    gluTessEndContour(tessellator);
  });
  gluTessEndPolygon(tessellator);
  glPopAttrib();
}

void SoTessBoundary::tessBegin(GLenum)
{
}

void SoTessBoundary::tessVertex(const float *)
{
}

void SoTessBoundary::tessEnd(void)
{
}

void SoTessBoundary::tessError(GLenum)
{
}

void GLAPIENTRY SoTessBoundary::beginCB(GLenum type, void *polygonData)
{
  static_cast<SoTessBoundary *>(polygonData)->tessBegin(type);
}

void GLAPIENTRY SoTessBoundary::vertexCB(void *vertexData, void *polygonData)
{
  static_cast<SoTessBoundary *>(polygonData)->tessVertex(static_cast<const float *>(vertexData));
}

void GLAPIENTRY SoTessBoundary::endCB(void *polygonData)
{
  static_cast<SoTessBoundary *>(polygonData)->tessEnd();
}

void GLAPIENTRY SoTessBoundary::errorCB(GLenum error, void *polygonData)
{
  static_cast<SoTessBoundary *>(polygonData)->tessError(error);
}

void GLAPIENTRY SoTessBoundary::combineCB(GLdouble coords[3], void *[4], GLfloat[4], void **outData,
                                          void *polygonData)
{
  auto *self = static_cast<SoTessBoundary *>(polygonData);
  // The crossing vertex takes the tessellator's computed coordinates as floats, matching the float
  // vertex data of the real vertices.
  self->combinedVertices.push_back({float(coords[0]), float(coords[1]), float(coords[2])});
  ++self->combinedCount;
  *outData = self->combinedVertices.back().data();
}

} // namespace lmv
