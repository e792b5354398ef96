#include <Lumivar/lines/SoLineSubdivider.h>

#include <Lumivar/stroke/PolylineWalk.h>
#include <Lumivar/stroke/SoGSDashed.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

SO_NODE_SOURCE(SoLineSubdivider);

namespace {

// Pieces per segment at most: a point near the eye plane projects to an
// enormous pixel length.
const float kMaxPieces = 10000.0f;

// New vertices per pass over the stroke at most: a tiny piece length on a
// large model would otherwise make hundreds of millions.
const int64_t kMaxNewVertices = 1000000;

// Number of pieces for a segment of `length` pixel-space units; 1 (no
// cut) for a non-positive piece length or a length that is not finite.
int32_t pieceCount(float length, float pieceLength)
{
  if (!(pieceLength > 0.0f) || !std::isfinite(length))
    return 1;
  return int32_t(std::min(length / pieceLength, kMaxPieces));
}

} // namespace

void SoLineSubdivider::initClass(void)
{
  // Registered under Node: the field data holds only the own fields.
  SO_NODE_INIT_CLASS(SoLineSubdivider, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
}

SoLineSubdivider::SoLineSubdivider(void)
{
  SO_NODE_CONSTRUCTOR(SoLineSubdivider);
  SO_NODE_ADD_FIELD(subdivideLength, (5.0f));
  SO_NODE_ADD_FIELD(numSubdivides, (1));
  SO_NODE_ADD_FIELD(numDashes, (2));
  SO_NODE_ADD_FIELD(subdivideMethod, (REGULAR));
  SO_NODE_DEFINE_ENUM_VALUE(SubdivideMethod, REGULAR);
  SO_NODE_DEFINE_ENUM_VALUE(SubdivideMethod, RANDOM);
  SO_NODE_SET_SF_ENUM_TYPE(subdivideMethod, SubdivideMethod);
}

SoLineSubdivider::~SoLineSubdivider()
{
}

void SoLineSubdivider::GLRender(SoGLRenderAction *action)
{
  // Works on the stroke, which a render cache does not capture.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLineSubdivider::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLineSubdivider::doAction(SoAction *action)
{
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  if (!stroke || stroke->coords.getNum() < 2 || stroke->readList().getNum() < 3)
    return;
  const int32_t dash = numDashes.getValue() > 0 ? numDashes.getValue() : 1;
  if (modifyMethod.getValue() != PIXEL_BASED) {
    SoStrokeElement::set(state, this, stroke);
    return;
  }

  const float pieceLength = subdivideLength.getValue();
  const SoMFInt32 &read = stroke->readList();
  const int32_t count = read.getNum();
  const int32_t *entries = read.getValues(0);
  // Pieces of the segment from position i to i + 1, found in a first sweep
  // so that the total can be bounded before anything is written.
  std::vector<int32_t> pieces(size_t(count), 1);
  int64_t total = 0;
  for (int32_t i = 0; i + 1 < count; ++i) {
    if (entries[i] == -1 || entries[i + 1] == -1)
      continue;
    const SbVec3f a = stroke->getCoord(entries[i]);
    const SbVec3f b = stroke->getCoord(entries[i + 1]);
    pieces[size_t(i)] = std::max(1, pieceCount(pixelDistance(state, a, b), pieceLength));
    total += pieces[size_t(i)] - 1;
  }
  if (total > kMaxNewVertices) {
    // Every segment keeps its share, so the drawing stays evenly cut.
    std::cout << "SoLineSubdivider: " << total << " new vertices requested, cut down to at most "
              << kMaxNewVertices << " (subdivideLength " << pieceLength << ")" << std::endl;
    const double share = double(kMaxNewVertices) / double(total);
    for (int32_t &n : pieces)
      n = 1 + int32_t(double(n - 1) * share);
  }

  stroke->swapIndexLists();
  SoGSDashed *dashed = nullptr;
  stroke->getDashedAttribute(dashed, state, true);
  const int32_t firstNewCoord = stroke->numCoords;
  auto write = [&](int32_t index, int32_t source, int32_t value) {
    dashed->setValue(stroke->addIndex(index, source, -2), value);
  };
  walkPolylines(entries, count, [&](int32_t s, int32_t t) {
    if (t == s)
      return;  // an empty polyline is dropped
    for (int32_t i = s; i + 1 < t; ++i) {
      write(entries[i], i, dash);
      insertPoints(stroke->getCoord(entries[i]), stroke->getCoord(entries[i + 1]),
                   pieces[size_t(i)], stroke, dashed, dash);
    }
    write(entries[t - 1], t - 1, dash);
    write(-1, terminatorSource(t, count), -1);
  });
  stroke->finishPass();
  // The dash numbers are written for the new list: the remap keeps them
  // (-1 at separators, no shift where empty polylines were dropped) and
  // only notes, as it would, that vertices were inserted.
  dashed->valid = false;
  if (stroke->numCoords > firstNewCoord)
    dashed->insertedSeen = true;
  stroke->addAttribute(dashed);
  SoStrokeElement::set(state, this, stroke);
}

void SoLineSubdivider::insertPoints(const SbVec3f &start, const SbVec3f &end, int32_t count,
                                    SoStroke *stroke, SoGSDashed *dashed, int32_t dash)
{
  for (int32_t k = 1; k < count; ++k) {
    const int32_t index = stroke->addCoord(start + (end - start) * (float(k) / float(count)));
    dashed->setValue(stroke->addIndex(index, -1, -2), dash);
  }
}
