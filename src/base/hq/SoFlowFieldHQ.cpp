/*
 * Draws a direction field as GL line segments, and only during GL render. GLRender reads the
 * half-edge model and the direction field from the traversal state and pairs them by index. It
 * draws one segment per vertex inside a pushed attribute block, so the nodes after it find the GL
 * state unchanged, and then passes on to SoShape.
 */
#include <Lumivar/hq/SoFlowFieldHQ.h>

#include <Lumivar/hq/SbFlowFieldHQ.h>
#include <Lumivar/hq/SoFlowFieldElementHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/stroke/SoLineModifier.h>

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/system/gl.h>

#include <algorithm>
#include <cmath>

SO_NODE_SOURCE(SoFlowFieldHQ);

void SoFlowFieldHQ::initClass(void)
{
  if (SoHeModelElementHQ::getClassTypeId() == SoType::badType())
    SoHeModelElementHQ::initClass();
  if (SoFlowFieldElementHQ::getClassTypeId() == SoType::badType())
    SoFlowFieldElementHQ::initClass();
  SO_NODE_INIT_CLASS(SoFlowFieldHQ, SoShape, "Shape");
  SO_ENABLE(SoGLRenderAction, SoHeModelElementHQ);
  SO_ENABLE(SoGLRenderAction, SoFlowFieldElementHQ);
}

SoFlowFieldHQ::SoFlowFieldHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoFlowFieldHQ);
  SO_NODE_ADD_FIELD(sendLines, (FALSE));
  SO_NODE_ADD_FIELD(color, (0.0f, 0.5f, 0.0f));
}

SoFlowFieldHQ::~SoFlowFieldHQ()
{
}

void SoFlowFieldHQ::computeBBox(SoAction *, SbBox3f &, SbVec3f &)
{
}

void SoFlowFieldHQ::generatePrimitives(SoAction *)
{
}

void SoFlowFieldHQ::GLRender(SoGLRenderAction *action)
{
  SoState *state = action->getState();
  // What is drawn comes from the state, not from this node's fields: a
  // render cache must not replay it.
  SoCacheElement::invalidate(state);
  const SbHeModelHQ *model = SoHeModelElementHQ::get(state);
  const SbFlowFieldHQ *field = SoFlowFieldElementHQ::get(state);
  if (model && field && sendLines.getValue()) {
    const SbVec3f origin(0, 0, 0);
    const float h = (SoLineModifier::backProjectPixelOffset(state, 0, 8, origin) - origin).length();
    // The two arrays are paired by index and may differ in length. For example, 100 vertices and
    // 90 records give at most 90 segments, and vertices 90 to 99 get none.
    const size_t count = std::min(model->vertices.size(), field->records.size());
    // A non-finite h would give non-finite segment ends, so nothing is drawn then.
    if (std::isfinite(h) && count > 0) {
      // colour buffer, enable, depth buffer, lighting, line and current
      glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT |
                   GL_LINE_BIT | GL_CURRENT_BIT);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glEnable(GL_BLEND);
      glEnable(GL_DEPTH_TEST);
      // Nearer surfaces still hide the segments, but the segments write no depth. Overlapping
      // translucent segments therefore do not cut each other off, and they do not block later
      // geometry.
      glDepthMask(GL_FALSE);
      glDisable(GL_ALPHA_TEST);
      glDisable(GL_LIGHTING);
      glShadeModel(GL_FLAT);
      const SbColor &rgb = color.getValue();
      glBegin(GL_LINES);
      // Counts down from count-1 to 0. The test comes before the decrement, so the loop stops at
      // zero without the unsigned index wrapping.
      for (size_t i = count; i-- > 0;) {
        const FlowDirectionHQ *record = field->records[i];
        const SbHeModelHQ::Vertex *vertex = model->vertices[i];
        if (!record || !vertex)
          continue;
        glColor4f(rgb[0], rgb[1], rgb[2], record->fixed ? 0.75f : 0.125f);
        const SbVec3f offset = record->direction * h;
        glVertex3fv((vertex->position + offset).getValue());
        glVertex3fv((vertex->position - offset).getValue());
      }
      glEnd();
      glPopAttrib();
    }
  }
  inherited::GLRender(action);
}
