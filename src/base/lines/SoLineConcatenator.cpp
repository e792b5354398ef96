/*
 * Rewrites the stroke's index list so that touching segments form chains. chainSegments computes
 * the new list from the read list, and the stroke's other list is filled with it through
 * swapIndexLists, addIndex and finishPass. The priority attribute is then written against the new
 * list, and the stroke is set again as the current stroke element.
 */
#include <Lumivar/lines/SoLineConcatenator.h>

#include <Lumivar/stroke/PolylineWalk.h>
#include <Lumivar/lines/SegmentChains.h>
#include <Lumivar/stroke/SoGSPriority.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

SO_NODE_SOURCE(SoLineConcatenator);

void SoLineConcatenator::initClass(void)
{
  // Registered under Node: modifyMethod is not part of the field data.
  SO_NODE_INIT_CLASS(SoLineConcatenator, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
}

SoLineConcatenator::SoLineConcatenator(void)
{
  SO_NODE_CONSTRUCTOR(SoLineConcatenator);
}

SoLineConcatenator::~SoLineConcatenator()
{
}

void SoLineConcatenator::GLRender(SoGLRenderAction *action)
{
  // Works on the stroke, which a render cache does not capture.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLineConcatenator::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLineConcatenator::doAction(SoAction *action)
{
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  // Fewer than 3 entries hold no two segments to join: the stroke stays unchanged.
  if (!stroke || stroke->readList().getNum() < 3)
    return;

  const SoMFInt32 &read = stroke->readList();
  // The chains go into their own vector before the index lists are swapped and rewritten.
  const std::vector<ChainEntry> chains =
      chainSegments(read.getValues(0), read.getNum(), stroke->coords.getNum());
  stroke->swapIndexLists();
  for (const ChainEntry &entry : chains)
    stroke->addIndex(entry.index, entry.source, -2);
  stroke->finishPass();

  // The priorities are written for the new list here; the remap that
  // follows must leave them.
  SoGSPriority *priority = nullptr;
  stroke->getPriorityAttribute(priority, state, true);
  priority->valid = false;
  const SoMFInt32 &written = stroke->readList();
  const int32_t *entries = written.getValues(0);
  const int32_t count = written.getNum();
  // Inside each polyline s .. t-1 both ends get 1 and inner vertices 0, and the separator at t
  // gets -1: four vertices give 1 0 0 1, a single vertex 1.
  walkPolylines(entries, count, [&](int32_t s, int32_t t) {
    for (int32_t q = s; q < t; ++q)
      priority->setValue(q, q == s || q == t - 1 ? 1 : 0);
    if (t < count)
      priority->setValue(t, -1);
  });
  stroke->addAttribute(priority);
  // Sets the stroke again as the current stroke element for the nodes after this one.
  SoStrokeElement::set(state, this, stroke);
}
