/*
 * Defines the test harness nodes. HqLineSource pushes hand-made coordinates, line indices,
 * thickness and density lists and line settings into the state on GL render and callback
 * traversals. RecordingOutputHQ collects what the HQ output hands it: per outline, counts of arcs
 * and lines, plus each dot. initHqTests registers both classes once, and defaultSettings builds
 * the settings the line tests share.
 */
#include "HqLineSource.h"

#include <Lumivar/hq/SoLineDensityElementHQ.h>
#include <Lumivar/hq/SoLineSettingsElementHQ.h>
#include <Lumivar/hq/SoLineThicknessElement.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <support/GLFixture.h>
#include <support/Traversal.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>

namespace hqtest {

SO_NODE_SOURCE(HqLineSource);

void HqLineSource::initClass(void)
{
  SO_NODE_INIT_CLASS(HqLineSource, SoNode, "Node");
}

HqLineSource::HqLineSource(void)
{
  SO_NODE_CONSTRUCTOR(HqLineSource);
}

HqLineSource::~HqLineSource()
{
}

void HqLineSource::doAction(SoAction *action)
{
  SoState *state = action->getState();
  // The coordinate element is set only when the current action has it enabled.
  if (state->isElementEnabled(SoCoordinateElement::getClassStackIndex()))
    SoCoordinateElement::set3(state, this, int32_t(coords.size()), coords.data());
  // Empty vectors are passed with count 0 and whatever data() returns.
  SoLineCoordinateIndexElement::set(state, this, int32_t(indices.size()), indices.data());
  SoLineThicknessElement::set(state, this, int32_t(thickness.size()), thickness.data());
  SoLineDensityElementHQ::set(state, this, int32_t(density.size()), density.data());
  // settings.get() is null when no settings were given; the node keeps ownership, so the settings
  // live as long as it does.
  SoLineSettingsElementHQ::set(state, this, settings.get());
}

// No cache invalidation here: tests of the nodes after it see whether
// they keep render caches from replaying stale lines themselves.
void HqLineSource::GLRender(SoGLRenderAction *action)
{
  doAction(action);
}

void HqLineSource::callback(SoCallbackAction *action)
{
  doAction(action);
}

SO_NODE_SOURCE(RecordingOutputHQ);

void RecordingOutputHQ::initClass(void)
{
  SO_NODE_INIT_CLASS(RecordingOutputHQ, SoLineOutputHQ, "SoLineOutputHQ");
}

RecordingOutputHQ::RecordingOutputHQ(void)
{
  SO_NODE_CONSTRUCTOR(RecordingOutputHQ);
}

void RecordingOutputHQ::outputContours()
{
  Outline o;
  // takeOutline hands over the head of a linked list of pieces, which the loop walks through
  // `next`.
  for (ContourElementHQ *e = takeOutline(); e;) {
    if (auto *arc = dynamic_cast<ContourArcHQ *>(e)) {
      ++o.arcs;
      if (!countOnly) {
        o.arcCentres.emplace_back(arc->cx, arc->cy);
        o.radii.push_back(arc->radius);
      }
    } else {
      ++o.lines;
    }
    // `next` is read before release, because after release the piece must not be touched.
    ContourElementHQ *following = e->next;
    e->release();
    e = following;
  }
  // Each call appends exactly one outline, even if it has no pieces.
  outlines.push_back(o);
}

void RecordingOutputHQ::outputDot(const SbVec2f &centre, float radius)
{
  // Radii are recorded in both modes and centres only when countOnly is false, so dotRadii.size()
  // counts the dots either way.
  dotRadii.push_back(radius);
  if (!countOnly)
    dots.push_back(centre);
}

void initHqTests()
{
  lvtest::initTraversal();
  if (HqLineSource::getClassTypeId() == SoType::badType())
    HqLineSource::initClass();
  if (RecordingOutputHQ::getClassTypeId() == SoType::badType())
    RecordingOutputHQ::initClass();
}

std::unique_ptr<SbLineSettingsHQ> defaultSettings()
{
  auto s = std::make_unique<SbLineSettingsHQ>(40);
  s->rebalance = true;
  s->lineWidth = 4;
  s->tolerance = 2;
  s->maxWidth = 4;
  // setRange(2, 100) gives the dot distances 2 .. 100 that the header lists.
  s->setRange(2, 100);
  return s;
}

} // namespace hqtest
