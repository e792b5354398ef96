#ifndef LUMIVAR_LINES_SOLINEBEZIFIER_H
#define LUMIVAR_LINES_SOLINEBEZIFIER_H

#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>

#include <vector>

class SoCoordinateElement;

// Smooths the current line set (SoCoordinateElement with
// SoLineCoordinateIndexElement, -1 ends a polyline): every segment A-B
// becomes a cubic Bezier curve through A and B whose handles, `fitness` x
// |AB| long, are parallel to the neighbouring chords (prev->B at A, next->A
// at B), sampled into pieces. modifyMethod OBJECT_BASED or SCREEN_BASED:
// `segments` pieces per segment; PIXEL_BASED: one piece per `segments`
// pixel-space units. Per-position line parameters (SoLineParameterization-
// Element), when they cover the line set, are carried along and spread over
// the inner points by pixel length. Single vertices are copied, empty
// polylines dropped. The node publishes its own new line set.
class SoLineBezifier : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLineBezifier);

public:
  static void initClass(void);
  SoLineBezifier(void);

  SoSFFloat fitness;
  SoSFInt32 segments;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineBezifier();

  // Appends the segment from list position i to i + 1 of the input line
  // set: its start point, then k - 1 inner points (none when k <= 1).
  void bezierSegment(SoState *state, int32_t i, int32_t k, bool withParameters);
  // Point of the current cubic (P0..P3) at t in [0, 1].
  SbVec3f evaluateBezier(float t) const;

private:
  struct LineSet {
    std::vector<SbVec3f> coords;
    std::vector<int32_t> indices;
    std::vector<SbVec2f> parameters;
  };
  void appendPoint(const SbVec3f &point);

  // The line set being read during doAction.
  const SoCoordinateElement *inCoords = nullptr;
  const int32_t *inIndices = nullptr;
  int32_t inNumIndices = 0;
  const SbVec2f *inParameters = nullptr;

  // The line set being built, and the one published last. They swap after
  // each pass, so a node used twice in a scene never overwrites the set it
  // reads, nor the one a separator makes current again.
  LineSet building;
  LineSet published;

  SbVec3f P0, P1, P2, P3;
  // FALSE when some point of the current cubic may not be finite.
  bool curveIsFinite(void) const;
  // The console line about non-finite curves is printed once per pass.
  bool reportedHandles = false;
};

#endif // LUMIVAR_LINES_SOLINEBEZIFIER_H
