#ifndef LUMIVAR_EFFECTS_SONVSHADER_H
#define LUMIVAR_EFFECTS_SONVSHADER_H

#include <Inventor/fields/SoSFString.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

#include <cstdint>

class SoFieldSensor;
class SoSensor;

namespace lmv {

// Compiles the shading program text in `program` into a display list and
// makes it the current register-combiner setup for the geometry after it.
// A program is compiled once per change of `program`, with a current GL
// context and no display list open: in the delayed sensor when the context
// of the last render is current, else at the next GL render.
class SoNvShader : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoNvShader);

public:
  static void initClass(void);
  SoNvShader(void);

  SoSFString program;

  virtual void GLRender(SoGLRenderAction *action);

  // The compiled setup, 0 while there is none.
  int displayList;

  static void programChangedCB(void *data, SoSensor *sensor);

protected:
  virtual ~SoNvShader();

private:
  // Compiles `program` into displayList in the current context, whose
  // cache context is `cacheContext`.
  void compile(uint32_t cacheContext);
  void releaseList(void);

  SoFieldSensor *programSensor;
  bool compilePending;
  uint32_t listContext;     // cache context the list belongs to
  void *lastGLXContext;     // GL context of the last render
  uint32_t lastCacheContext;
};

} // namespace lmv

#endif // LUMIVAR_EFFECTS_SONVSHADER_H
