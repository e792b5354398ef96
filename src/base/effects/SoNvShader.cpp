/*
 * Compiles the program text of an SoNvShader into a GL display list through nvparse and publishes
 * the list in the register-combiners element during GL render. A field sensor marks the program as
 * changed. The compile needs the right context current and no list being recorded, so it runs
 * either from the sensor or from the next GLRender. The list is tied to the cache context it was
 * made in and is deleted through that context's delete-callback queue.
 */
#include <Lumivar/effects/SoNvShader.h>

#include <Lumivar/effects/ShaderText.h>
#include <Lumivar/effects/SoRegisterCombinersElement.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdint>
#include <cstdio>

namespace lmv {

namespace {

// The closure carries the list name; releaseList schedules this to run when the list's context is
// current.
void deleteListCB(void *closure, uint32_t)
{
  glDeleteLists(GLuint(reinterpret_cast<uintptr_t>(closure)), 1);
}

// True while a display list is being recorded; glNewList cannot nest, so compile must wait until
// none is open.
bool listOpen(void)
{
  GLint open = 0;
  glGetIntegerv(GL_LIST_INDEX, &open);
  return open != 0;
}

} // namespace

SO_NODE_SOURCE(SoNvShader);

void SoNvShader::initClass(void)
{
  SO_NODE_INIT_CLASS(SoNvShader, SoNode, "Node");
  // Registers the element only once, since another node class may have done so first.
  if (SoRegisterCombinersElement::getClassTypeId() == SoType::badType())
    SoRegisterCombinersElement::initClass();
  SO_ENABLE(SoGLRenderAction, SoRegisterCombinersElement);
}

SoNvShader::SoNvShader(void)
    : displayList(0), compilePending(false), listContext(0), lastGLXContext(nullptr),
      lastCacheContext(0)
{
  SO_NODE_CONSTRUCTOR(SoNvShader);
  SO_NODE_ADD_FIELD(program, (""));
  programSensor = new SoFieldSensor(programChangedCB, this);
  programSensor->attach(&program);
}

SoNvShader::~SoNvShader()
{
  delete programSensor;
  releaseList();
}

void SoNvShader::programChangedCB(void *data, SoSensor *)
{
  auto *self = static_cast<SoNvShader *>(data);
  self->compilePending = true;
  // Compile now only in the context the node last rendered in; otherwise
  // the next render compiles.
  if (self->lastGLXContext && glXGetCurrentContext() == self->lastGLXContext && !listOpen())
    self->compile(self->lastCacheContext);
}

void SoNvShader::GLRender(SoGLRenderAction *action)
{
  SoState *state = action->getState();
  lastGLXContext = glXGetCurrentContext();
  lastCacheContext = uint32_t(SoGLCacheContextElement::get(state));
  if (compilePending) {
    if (listOpen())
      SoCacheElement::invalidate(state); // compile in a frame that is not cached
    else
      compile(lastCacheContext);
  }
  // An ignored program field leaves the outer setup in force.
  if (displayList != 0 && !program.isIgnored())
    SoRegisterCombinersElement::set(state, this, displayList);
}

void SoNvShader::compile(uint32_t cacheContext)
{
  compilePending = false;
  // A list from another cache context is not reused here; it is queued for deletion and a new name
  // is generated.
  if (displayList != 0 && listContext != cacheContext)
    releaseList();
  if (displayList == 0) {
    displayList = int(glGenLists(1));
    listContext = cacheContext;
  }
  glNewList(GLuint(displayList), GL_COMPILE);
  nvparse(program.getValue().getString(), 0);
  glEndList();
  // A non-null first entry in the error list means the parse failed; the list is deleted and
  // displayList returns to 0, so GLRender sets nothing.
  if (nvparse_error_list()[0] != nullptr) {
    std::fprintf(stderr, "SoNvShader: Parse error!\n");
    nvparse_print_error_list(stderr);
    glDeleteLists(GLuint(displayList), 1);
    displayList = 0;
  }
}

void SoNvShader::releaseList(void)
{
  if (displayList == 0)
    return;
  // The list's context need not be current here: delete it when it is.
  SoGLCacheContextElement::scheduleDeleteCallback(
      listContext, deleteListCB, reinterpret_cast<void *>(uintptr_t(displayList)));
  displayList = 0;
}

} // namespace lmv
