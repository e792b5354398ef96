/*
 * Keeps the boolean view and the mask view of the buffers to clear in step, and clears those
 * buffers at render time. A node sensor attached to the node calls nodeChangedCB on any field
 * change. The callback detaches the sensor, has syncFields rewrite the other view from the field
 * that fired, then attaches it again. GLRender reads only the mask; the other actions pass through
 * nullAction.
 */
#include <Lumivar/effects/SoClearGLBuffers.h>

#include <Lumivar/effects/NullAction.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <GL/gl.h>

namespace {

// The buffers glClear knows.
const int32_t kBufferBits =
    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

// Writes only on a real change, so a field that already holds the value is not set again.
void setIfDifferent(SoSFBool &field, bool value)
{
  if (field.getValue() != static_cast<SbBool>(value))
    field.setValue(value);
}

} // namespace

SO_NODE_SOURCE(SoClearGLBuffers);

void SoClearGLBuffers::initClass(void)
{
  SO_NODE_INIT_CLASS(SoClearGLBuffers, SoNode, "Node");
}

SoClearGLBuffers::SoClearGLBuffers(void)
{
  SO_NODE_CONSTRUCTOR(SoClearGLBuffers);
  SO_NODE_ADD_FIELD(clearColorBuffer, (FALSE));
  SO_NODE_ADD_FIELD(clearDepthBuffer, (FALSE));
  SO_NODE_ADD_FIELD(clearAccumBuffer, (FALSE));
  SO_NODE_ADD_FIELD(clearStencilBuffer, (FALSE));
  SO_NODE_ADD_FIELD(whichGLbuffers, (0));
  // Priority 0: the other view follows before anyone reads it.
  sensor = new SoNodeSensor(nodeChangedCB, this);
  sensor->setPriority(0);
  // Attached to the node itself, so a change to any of the five fields fires it.
  sensor->attach(this);
}

SoClearGLBuffers::~SoClearGLBuffers()
{
  // The node owns the sensor it created in the constructor.
  delete sensor;
}

void SoClearGLBuffers::nodeChangedCB(void *data, SoSensor *s)
{
  SoClearGLBuffers *node = static_cast<SoClearGLBuffers *>(data);
  SoNodeSensor *nodeSensor = static_cast<SoNodeSensor *>(s);
  // The field that fired decides which view is the source for syncFields.
  SoField *trigger = nodeSensor->getTriggerField();
  // Detached, so that the writes below do not call back.
  nodeSensor->detach();
  node->syncFields(trigger);
  // Attached again after the sync, so later edits are caught.
  nodeSensor->attach(node);
}

void SoClearGLBuffers::syncFields(SoField *trigger)
{
  // A mask change rewrites the booleans: GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT sets
  // clearColorBuffer and clearDepthBuffer and clears the other two.
  if (trigger == &whichGLbuffers) {
    const int32_t mask = whichGLbuffers.getValue();
    setIfDifferent(clearColorBuffer, (mask & GL_COLOR_BUFFER_BIT) != 0);
    setIfDifferent(clearDepthBuffer, (mask & GL_DEPTH_BUFFER_BIT) != 0);
    setIfDifferent(clearAccumBuffer, (mask & GL_ACCUM_BUFFER_BIT) != 0);
    setIfDifferent(clearStencilBuffer, (mask & GL_STENCIL_BUFFER_BIT) != 0);
    return;
  }
  // Any other trigger, including none, rebuilds the mask from the four booleans, so unknown bits
  // set earlier in the mask are dropped here.
  const int32_t mask = (clearStencilBuffer.getValue() ? GL_STENCIL_BUFFER_BIT : 0) |
                       (clearColorBuffer.getValue() ? GL_COLOR_BUFFER_BIT : 0) |
                       (clearAccumBuffer.getValue() ? GL_ACCUM_BUFFER_BIT : 0) |
                       (clearDepthBuffer.getValue() ? GL_DEPTH_BUFFER_BIT : 0);
  if (whichGLbuffers.getValue() != mask)
    whichGLbuffers.setValue(mask);
}

void SoClearGLBuffers::doAction(SoAction *action)
{
  lmv::nullAction(action);
}

void SoClearGLBuffers::callback(SoCallbackAction *action)
{
  lmv::nullAction(action);
}

void SoClearGLBuffers::GLRender(SoGLRenderAction *action)
{
  // Clearing is a side effect on the frame, not something a cache may
  // replay or skip.
  SoCacheElement::invalidate(action->getState());
  // Bits outside the four known buffers are masked off; a mask with none of them left issues no
  // glClear.
  const GLbitfield mask = static_cast<GLbitfield>(whichGLbuffers.getValue() & kBufferBits);
  if (mask != 0)
    glClear(mask);
}
