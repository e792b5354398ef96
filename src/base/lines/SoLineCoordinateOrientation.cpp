/*
 * Writes a 2D screen direction for every vertex into the stroke's orientation attribute. Each
 * polyline of the read list is projected to pixels once. Its end vertices get the direction of
 * their adjacent piece, inner vertices the sum of the unitOrZero results of the incoming and
 * outgoing pieces, and separators (-1, -1). Picking runs no doAction, so pick traversal leaves the
 * attribute as it is.
 */
#include <Lumivar/lines/SoLineCoordinateOrientation.h>

#include <Lumivar/lines/PixelDirection.h>
#include <Lumivar/stroke/PolylineWalk.h>
#include <Lumivar/stroke/SoGSOrientation.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoPickAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <vector>

SO_NODE_SOURCE(SoLineCoordinateOrientation);

void SoLineCoordinateOrientation::initClass(void)
{
  // Registered under Node, with SoLineModifier's field data (modifyMethod,
  // which the node does not use).
  SO_NODE_INIT_CLASS(SoLineCoordinateOrientation, SoNode, "Node");
  parentFieldData = SoLineModifier::getFieldDataPtr();
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
  SO_ENABLE(SoPickAction, SoStrokeElement);
}

SoLineCoordinateOrientation::SoLineCoordinateOrientation(void)
{
  SO_NODE_CONSTRUCTOR(SoLineCoordinateOrientation);
}

SoLineCoordinateOrientation::~SoLineCoordinateOrientation()
{
}

void SoLineCoordinateOrientation::GLRender(SoGLRenderAction *action)
{
  // Works on the stroke, which a render cache does not capture.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLineCoordinateOrientation::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLineCoordinateOrientation::pick(SoPickAction *)
{
}

void SoLineCoordinateOrientation::doAction(SoAction *action)
{
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  // Fewer than 2 coordinates or list entries leave the orientation attribute as it is.
  if (!stroke || stroke->coords.getNum() < 2 || stroke->readList().getNum() < 2)
    return;

  SoGSOrientation *orientation = nullptr;
  stroke->getOrientationAttribute(orientation, state, true);
  const SoMFInt32 &read = stroke->readList();
  const int32_t *entries = read.getValues(0);
  const int32_t count = read.getNum();
  std::vector<SbVec2f> pixels;
  walkPolylines(entries, count, [&](int32_t s, int32_t t) {
    // The pixel buffer is reused from polyline to polyline and holds only the current one.
    pixels.clear();
    for (int32_t q = s; q < t; ++q)
      pixels.push_back(projectToPixel(state, stroke->getCoord(entries[q])));
    const int32_t last = t - s - 1;
    for (int32_t i = 0; i <= last; ++i) {
      SbVec2f direction(0.0f, 0.0f);  // a single vertex has no direction
      if (last > 0) {
        // End directions are not normalised: pixels (10, 10) and (13, 14) give (3, 4), whose
        // length is the piece's 5 pixels.
        if (i == 0)
          direction = pixels[1] - pixels[0];
        else if (i == last)
          direction = pixels[i] - pixels[i - 1];
        else
          direction =
              unitOrZero(pixels[i] - pixels[i - 1]) + unitOrZero(pixels[i + 1] - pixels[i]);
      }
      orientation->setValue(s + i, direction);
    }
    // A list that does not end with -1 has no separator after its last polyline, so nothing is
    // written past the end.
    if (t < count)
      orientation->setValue(t, SbVec2f(-1.0f, -1.0f));
  });
  // Hands the filled orientation attribute back to the stroke.
  stroke->addAttribute(orientation);
}
