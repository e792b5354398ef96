#ifndef LUMIVAR_HQ_SOLINEOUTPUTHQ_H
#define LUMIVAR_HQ_SOLINEOUTPUTHQ_H

#include <Lumivar/hq/ContourOutlineHQ.h>
#include <Lumivar/hq/Pool.h>
#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/SbLinear.h>
#include <Inventor/fields/SoSFString.h>

class SoState;

// Writes the current HQ line set (coordinates, SoLineCoordinateIndexElement,
// thickness, density and the HQ line settings) as filled outlines in screen
// space: each solid stretch one closed outline of tangents and round arcs,
// sparse stretches (density below the settings' highBound) rows of dots.
// With a half-edge model in the state (SoHeModelElementHQ) only the pieces
// of lines on surface the eye sees are written (VisibleLinesHQ), each with
// the caps of a line end. Only the page is written: lines are cut just
// outside its border and at the camera's near and far planes (as GL cuts
// them on screen; a cut end gets a line end's cap), and shapes off the
// page are left out. Subclasses write the page: SoLineOutputPdfHQ,
// SoLineOutputTgaHQ.
//
// One-shot: write(path) arms the node, and the next GL render or callback
// traversal that reaches it with lines and settings writes one page of the
// window's size and disarms it. Missing input leaves it armed (with one
// console line per request). Coordinates are true pixels from the window
// centre, y up.
class SoLineOutputHQ : public SoLineModifier, public ContourOutlineHQ {
  typedef SoLineModifier inherited;
  SO_NODE_ABSTRACT_HEADER(SoLineOutputHQ);

public:
  static void initClass(void);

  // LineVertexHQ records of the outline builder.
  static Pool &pool;

  // The file the next page goes to (not a field: it is not written to scene
  // files).
  SoSFString filePath;

  // Sets filePath and arms the node; touches it so that viewers redraw.
  void write(const char *path);
  using inherited::write; // writing the node to a scene file
  bool isWritePending(void) const { return writePending; }

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

  // Start an output of w x h pixels; finish it and write it to filePath.
  virtual void beginPage(short width, short height) = 0;
  virtual void endPage(void) = 0;

  // transform := model x viewing x projection of the state, its inverse,
  // and the window size of the viewport region.
  void computeMatrices(SoState *state);
  // The point in true pixels from the window centre; false for a point at
  // or behind the eye (or not finite).
  bool project(const SbVec3f &point, SbVec2f &pixel) const;

protected:
  SoLineOutputHQ(void);
  virtual ~SoLineOutputHQ();

  bool writePending;
  SbMatrix transform;
  SbMatrix inverse;
  short windowWidth;
  short windowHeight;

private:
  void report(const char *line);
  bool reported;
};

#endif // LUMIVAR_HQ_SOLINEOUTPUTHQ_H
