#ifndef LUMIVAR_LINES_SOLINEHIDDENLINEREMOVER_H
#define LUMIVAR_LINES_SOLINEHIDDENLINEREMOVER_H

#include <Lumivar/lines/HiddenLineSearch.h>
#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>

// Marks which pieces of the current stroke are hidden behind the surfaces
// drawn so far in this frame: compares each stroke point and samples along
// each segment with the GL depth buffer, inserts a vertex wherever the
// visibility changes, and records 1 visible, 0 hidden, -1 separator per
// list position in the stroke's visibility attribute. Must be traversed
// after the surfaces; works in GL render only. modifyMethod has no effect.
class SoLineHiddenLineRemover : public SoLineModifier {
  typedef SoLineModifier inherited;
  SO_NODE_HEADER(SoLineHiddenLineRemover);

public:
  static void initClass(void);
  SoLineHiddenLineRemover(void);

  SoSFFloat maximalError;  // sampling step along a segment, window pixels
  SoSFBool active;

  virtual void doAction(SoAction *action);
  virtual void GLRender(SoGLRenderAction *action);
  virtual void callback(SoCallbackAction *action);

protected:
  virtual ~SoLineHiddenLineRemover();

private:
  // The depth cache and the search on it, kept between frames.
  HiddenLineSearch search;
};

#endif // LUMIVAR_LINES_SOLINEHIDDENLINEREMOVER_H
