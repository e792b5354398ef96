/*
 * Turns the current HQ line set into one written page when the node has been armed by write().
 * doAction gathers the indexed coordinates, projects them to pixels from the window centre, clips
 * them to the view, optionally keeps only the visible pieces, and builds outline vertex records
 * from a shared pool. The subclass opens and closes the page through beginPage and endPage, with
 * the outline building between the two. Missing settings, lines or window size return early and
 * leave the node armed, reporting once per request.
 */
#include <Lumivar/hq/SoLineOutputHQ.h>

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/LineClipHQ.h>
#include <Lumivar/hq/LineVertexListHQ.h>
#include <Lumivar/hq/SbLineSettingsHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SoLineDensityElementHQ.h>
#include <Lumivar/hq/SoLineSettingsElementHQ.h>
#include <Lumivar/hq/SoLineThicknessElement.h>
#include <Lumivar/hq/TraceTimer.h>
#include <Lumivar/hq/VisibleLinesHQ.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoProjectionMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>

#include <cmath>
#include <cstdio>
#include <string>

SO_NODE_ABSTRACT_SOURCE(SoLineOutputHQ);

// One pool for every output node: the static reference binds to a single shared pool.
Pool &SoLineOutputHQ::pool = hqpool::lineOutputVertices;

namespace {

template <class E>
void initElement()
{
  if (E::getClassTypeId() == SoType::badType())
    E::initClass();
}

} // namespace

void SoLineOutputHQ::initClass(void)
{
  initElement<SoLineCoordinateIndexElement>();
  initElement<SoLineThicknessElement>();
  initElement<SoLineDensityElementHQ>();
  initElement<SoLineSettingsElementHQ>();
  initElement<SoHeModelElementHQ>();
  // Registered under Node, beside SoLineModifier; the inherited
  // modifyMethod field stays in the field data, as for the other outputs.
  SO_NODE_INIT_ABSTRACT_CLASS(SoLineOutputHQ, SoNode, "Node");
  parentFieldData = SoLineModifier::getFieldDataPtr();
  // Read in both actions: a callback traversal writes as well.
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoLineThicknessElement);
  SO_ENABLE(SoGLRenderAction, SoLineDensityElementHQ);
  SO_ENABLE(SoGLRenderAction, SoLineSettingsElementHQ);
  SO_ENABLE(SoGLRenderAction, SoHeModelElementHQ);
  SO_ENABLE(SoCallbackAction, SoCoordinateElement);
  SO_ENABLE(SoCallbackAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoCallbackAction, SoLineThicknessElement);
  SO_ENABLE(SoCallbackAction, SoLineDensityElementHQ);
  SO_ENABLE(SoCallbackAction, SoLineSettingsElementHQ);
  SO_ENABLE(SoCallbackAction, SoHeModelElementHQ);
}

// Starts disarmed, and with reported false so the first waiting message of a request prints.
SoLineOutputHQ::SoLineOutputHQ(void)
    : writePending(false), windowWidth(0), windowHeight(0), reported(false)
{
  SO_NODE_CONSTRUCTOR(SoLineOutputHQ);
  filePath.setValue("");
}

SoLineOutputHQ::~SoLineOutputHQ()
{
}

void SoLineOutputHQ::write(const char *path)
{
  // A null path is stored as empty; filePath is what the subclass's endPage reads.
  filePath.setValue(path ? path : "");
  writePending = true;
  // Clearing reported lets one waiting message print for this new request.
  reported = false;
  touch();
}

void SoLineOutputHQ::report(const char *line)
{
  // Only the first message per request prints; later frames that still wait stay silent.
  if (reported)
    return;
  reported = true;
  std::printf("SoLineOutputHQ: %s\n", line);
}

void SoLineOutputHQ::GLRender(SoGLRenderAction *action)
{
  // Writing depends on the arming, not on the fields: never cached away.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLineOutputHQ::callback(SoCallbackAction *action)
{
  // The callback action only writes; there is no render cache to invalidate here.
  doAction(action);
}

void SoLineOutputHQ::computeMatrices(SoState *state)
{
  // SbMatrix uses row vectors, so this product applies the model matrix first and the projection
  // last, mapping object space to clip space.
  transform = SoModelMatrixElement::get(state) * SoViewingMatrixElement::get(state) *
              SoProjectionMatrixElement::get(state);
  inverse = transform.inverse();
  const SbVec2s size = SoViewportRegionElement::get(state).getWindowSize();
  windowWidth = size[0];
  windowHeight = size[1];
}

bool SoLineOutputHQ::project(const SbVec3f &point, SbVec2f &pixel) const
{
  SbVec4f h;
  transform.multVecMatrix(SbVec4f(point[0], point[1], point[2], 1.0f), h);
  // w must be positive: a point on or behind the eye plane gives w <= 0, and a NaN also fails this
  // test.
  if (!(h[3] > 0.0f))
    return false;
  // Normalized x of -1..1 times half the width: for an 800-pixel window, x = 0.5 gives 200 pixels
  // right of centre.
  pixel.setValue(h[0] / h[3] * windowWidth / 2.0f, h[1] / h[3] * windowHeight / 2.0f);
  // Catches infinities from a tiny positive w or huge coordinates.
  return std::isfinite(pixel[0]) && std::isfinite(pixel[1]);
}

void SoLineOutputHQ::doAction(SoAction *action)
{
  // An unarmed node returns at once, so it costs nothing per traversal.
  if (!writePending)
    return;
  TraceTimer timer("SoLineOutputHQ");
  SoState *state = action->getState();

  LineValuesHQ values;
  SoLineThicknessElement::get(state, values.numThickness, values.thickness);
  SoLineDensityElementHQ::get(state, values.numDensity, values.density);
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  // Coordinates are read only when enabled, so getInstance is not called on a disabled element.
  const SoCoordinateElement *coords = state->isElementEnabled(SoCoordinateElement::getClassStackIndex())
                                          ? SoCoordinateElement::getInstance(state)
                                          : nullptr;
  const SbLineSettingsHQ *settings = SoLineSettingsElementHQ::get(state);
  // Settings are checked first, so their message is the one printed when settings and lines are
  // both missing.
  if (!settings) {
    report("no HQ line settings before the node, the output waits for them");
    return;
  }
  // Fewer than two indices cannot hold a segment.
  if (!lines || !coords || lines->numIndices < 2 || coords->getNum() <= 0) {
    report("no lines to write, the output waits for lines");
    return;
  }
  computeMatrices(state);
  // A zero-sized viewport returns before disarming, so the request waits for a usable window.
  if (windowWidth < 1 || windowHeight < 1) {
    char line[96];
    std::snprintf(line, sizeof line, "the window is %i x %i pixels, nothing to write",
                  int(windowWidth), int(windowHeight));
    report(line);
    return;
  }

  // No return follows this point, so every opened page reaches endPage and the node is disarmed.
  beginPage(windowWidth, windowHeight);

  // bad receives the number of indices the gather left out as outside the coordinates.
  int bad = 0;
  std::vector<LinePointHQ> points = gatherLinePointsHQ(
      lines->indices, lines->numIndices, coords->getNum(),
      [&](int32_t i, SbVec2f &screen, SbVec3f &position) {
        position = coords->get3(i);
        return project(position, screen);
      },
      &bad);
  if (bad > 0)
    std::printf("SoLineOutputHQ: %i line indices outside the %i coordinates are left out\n", bad,
                coords->getNum());

  const OutlineParamsHQ params = outlineParamsOf(*settings);
  setParams(params);

  // Only the page is written: lines far off it are cut a margin outside
  // its border, where the cut changes nothing the page shows, and shapes
  // that still miss the page are left out. As on screen, where GL cuts
  // them, lines end at the near and far planes.
  const SbBox2f page(-windowWidth / 2.0f, -windowHeight / 2.0f, windowWidth / 2.0f,
                     windowHeight / 2.0f);
  setPage(page);
  LineClipHQ clipped;
  // Only a true result replaces points and values; otherwise the gathered ones are kept.
  if (clipped.clipToView(points, values, transform, windowWidth, windowHeight, params)) {
    points = clipped.points();
    values = clipped.values();
  }

  // Only what the eye sees of the model is written.
  VisibleLinesHQ seen;
  // The visibility pass gets the same projection as the gather, so its pixels match the points
  // already held.
  if (seen.keepSeen(state, points, values, transform, windowWidth, windowHeight,
                    [this](const SbVec3f &p, SbVec2f &screen) { return project(p, screen); })) {
    points = seen.points();
    values = seen.values();
  }
  // From here positions are screen pixels with z 0, so the outline is built in page space.
  for (LinePointHQ &p : points)
    p.position.setValue(p.screen[0], p.screen[1], 0);

  std::vector<LineVertexHQ *> list;
  // The vertex records come from the shared pool and go back to it after the walk and
  // clearOutline.
  buildLineVertexListHQ(points, values, params, pool, list);
  walk(list);
  clearOutline();
  releaseLineVertexListHQ(list, pool);

  endPage();
  // Disarmed only after a complete page has been passed to endPage.
  writePending = false;
}
