#ifndef LUMIVAR_EFFECTS_SOTESSBOUNDARY_H
#define LUMIVAR_EFFECTS_SOTESSBOUNDARY_H

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <deque>
#include <vector>

class SoChildList;
class SoGLRenderAction;

namespace lmv {

// Captures the screen-space polygons of a subgraph in GL feedback mode and
// traces the boundary of their non-zero-winding union with the GLU
// tessellator. The boundary contours arrive, in window coordinates, in
// tessBegin / tessVertex / tessEnd, which subclasses override.
class SoTessBoundary {
public:
  SoTessBoundary(void);
  virtual ~SoTessBoundary();
  SoTessBoundary(const SoTessBoundary &) = delete;
  SoTessBoundary &operator=(const SoTessBoundary &) = delete;

  // Renders `children` with `action` into the feedback buffer, growing the
  // buffer until everything fits. Front faces only, no lighting or depth;
  // separators neither use nor build render caches meanwhile.
  virtual void capture(SoChildList *children, SoGLRenderAction *action);
  // Tessellates the captured polygons in boundary-only mode.
  virtual void drawBoundary(void);
  virtual void tessBegin(GLenum type);
  // A boundary vertex: window x, y and depth.
  virtual void tessVertex(const float *xyz);
  virtual void tessEnd(void);
  virtual void tessError(GLenum error);

  GLUtesselator *tessellator;
  std::vector<float> feedbackBuffer;
  int feedbackCapacity;
  int feedbackCount;
  // Vertices the tessellator creates at crossings; a deque keeps their
  // addresses while it grows.
  std::deque<std::array<float, 3>> combinedVertices;
  int combinedCount;

private:
  static void GLAPIENTRY beginCB(GLenum type, void *polygonData);
  static void GLAPIENTRY vertexCB(void *vertexData, void *polygonData);
  static void GLAPIENTRY endCB(void *polygonData);
  static void GLAPIENTRY errorCB(GLenum error, void *polygonData);
  static void GLAPIENTRY combineCB(GLdouble coords[3], void *vertexData[4], GLfloat weight[4],
                                   void **outData, void *polygonData);

  // The coordinates handed to the tessellator; they must stay put until
  // the polygon ends.
  std::vector<GLdouble> tessCoords;
};

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SOTESSBOUNDARY_H
