/*
 * Turns the current line set into a smoothed one. doAction reads coordinates, line indices and
 * optional per-position parameters from the state, checks the indices, and for each polyline calls
 * bezierSegment on every segment; that builds a cubic from the segment and its neighbours and
 * appends sampled points to `building`. Each polyline then gets its last vertex and a -1. At the
 * end `building` and `published` swap, and the published vectors become the new coordinate, index
 * and, when present, parameter elements. The in* members are only meaningful during one doAction.
 */
#include <Lumivar/lines/SoLineBezifier.h>

#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoLineParameterizationElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCoordinateElement.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

SO_NODE_SOURCE(SoLineBezifier);

namespace {

// A zero vector stays zero instead of becoming NaN.
SbVec3f direction(const SbVec3f &v)
{
  const float length = v.length();
  return length > 0.0f ? v / length : SbVec3f(0.0f, 0.0f, 0.0f);
}

// A piece count measured in pixels can be huge (or not finite) for points
// near the eye plane, and a typo in `segments` should not exhaust memory.
const int32_t kMaxPieces = 65536;

// Clamps a float piece count to 0 .. kMaxPieces, truncating toward zero: 12.7 gives 12, -3 gives
// 0, and a NaN or infinite count fails the first test and gives kMaxPieces.
int32_t boundedPieces(float count)
{
  if (!(count < static_cast<float>(kMaxPieces)))  // also NaN
    return kMaxPieces;
  return count > 0.0f ? static_cast<int32_t>(count) : 0;
}

} // namespace

void SoLineBezifier::initClass(void)
{
  SoLineParameterizationElement::initClass();
  SO_NODE_INIT_CLASS(SoLineBezifier, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoLineParameterizationElement);
  // callback runs the same doAction: it needs the line set there too.
  SO_ENABLE(SoCallbackAction, SoCoordinateElement);
  SO_ENABLE(SoCallbackAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoCallbackAction, SoLineParameterizationElement);
}

SoLineBezifier::SoLineBezifier(void)
{
  SO_NODE_CONSTRUCTOR(SoLineBezifier);
  SO_NODE_ADD_FIELD(fitness, (0.25f));
  SO_NODE_ADD_FIELD(segments, (8));
}

SoLineBezifier::~SoLineBezifier()
{
}

// Every appended point gets a new coordinate, so the output index equals the coordinate position
// (the third point appended gets index 2), and input coordinates shared by several polylines are
// duplicated.
void SoLineBezifier::appendPoint(const SbVec3f &point)
{
  building.indices.push_back(static_cast<int32_t>(building.coords.size()));
  building.coords.push_back(point);
}

void SoLineBezifier::doAction(SoAction *action)
{
  SoState *state = action->getState();
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  if (!lines || !lines->indices ||
      !state->isElementEnabled(SoCoordinateElement::getClassStackIndex()))
    return;
  inCoords = SoCoordinateElement::getInstance(state);
  inIndices = lines->indices;
  inNumIndices = lines->numIndices;
  const int32_t numCoords = inCoords->getNum();
  // Fewer than 3 list entries or 2 coordinates: nothing is built and the input line set stays
  // current.
  if (inNumIndices < 3 || numCoords < 2)
    return;
  // An index below -1 or past the coordinates stops the pass before anything is built, so the
  // state keeps its input line set.
  for (int32_t i = 0; i < inNumIndices; ++i) {
    if (inIndices[i] < -1 || inIndices[i] >= numCoords) {
      printf("SoLineBezifier: line index %d out of range (%d coordinates)\n", inIndices[i],
             numCoords);
      return;
    }
  }
  // Parameters are read per list position, so they must cover the list.
  const SoLineParameterizationElement *params = SoLineParameterizationElement::getInstance(state);
  // When the parameters do not cover every list position they are ignored for the whole pass and
  // no parameter element is set.
  const bool withParameters = params && params->parameters && params->numParameters > 1 &&
                              params->numParameters >= inNumIndices;
  inParameters = withParameters ? params->parameters : nullptr;

  // After the last swap `building` holds the set published one pass earlier; clearing it keeps its
  // capacity for reuse.
  building.coords.clear();
  building.indices.clear();
  building.parameters.clear();
  reportedHandles = false;

  const int method = modifyMethod.getValue();
  // A `segments` of zero or less gives 1 piece: bezierSegment then appends only the start point,
  // so the segment stays straight.
  const int32_t pieces = segments.getValue() > 0 ? std::min(segments.getValue(), kMaxPieces) : 1;
  if (method == SCREEN_BASED)
    printf("BEZIFIER WARNING! SCREEN_BASED method not implemented!\n");

  // s is the first position of a polyline and j its last non-separator position. For the list 0 1
  // 2 -1 3 -1: s = 0, j = 2 gives the segments 0-1 and 1-2, then point 2 and -1; s = 4, j = 4 has
  // no segment and copies vertex 3 alone.
  int32_t s = 0;
  while (s < inNumIndices) {
    if (inIndices[s] == -1) {
      // An empty polyline: nothing to keep.
      printf("SoLineBezifier: ERROR! linecoordindex->get(end) == -1\n");
      ++s;
      continue;
    }
    int32_t j = s;
    while (j + 1 < inNumIndices && inIndices[j + 1] != -1)
      ++j;
    for (int32_t i = s; i < j; ++i) {
      int32_t k = pieces;
      if (method == PIXEL_BASED) {
        const float length = pixelDistance(state, inCoords->get3(inIndices[i]),
                                           inCoords->get3(inIndices[i + 1]));
        // One piece per `segments` pixel units: a length of 40 with segments 8 gives 5 pieces; a
        // length below `segments` gives 0, which bezierSegment treats like 1.
        k = segments.getValue() > 0 ? boundedPieces(length / segments.getValue()) : 1;
        printf("bez:segments=%d\n", k);
      }
      bezierSegment(state, i, k, withParameters);
    }
    // Each segment appends only its start and inner points, so the end vertex is appended once
    // here and consecutive segments share their join point.
    appendPoint(inCoords->get3(inIndices[j]));
    if (withParameters) {
      building.parameters.push_back(inParameters[j]);
      // The separator gets (-1, -1), so parameters stay aligned position by position with the new
      // index list.
      building.parameters.push_back(SbVec2f(-1.0f, -1.0f));
    }
    building.indices.push_back(-1);
    // Skips the -1 after j; for a list that does not end with -1 this passes the end and stops the
    // loop, but a -1 was still appended above.
    s = j + 2;
  }

  std::swap(building, published);
  SoCoordinateElement::set3(state, this, static_cast<int32_t>(published.coords.size()),
                            published.coords.data());
  SoLineCoordinateIndexElement::set(state, this, static_cast<int32_t>(published.indices.size()),
                                    published.indices.data());
  // Without parameters no parameter element is set by this node.
  if (withParameters) {
    const int32_t count = static_cast<int32_t>(published.parameters.size());
    SoLineParameterizationElement::set(state, this, count, published.parameters.data());
  }
}

void SoLineBezifier::bezierSegment(SoState *state, int32_t i, int32_t k, bool withParameters)
{
  const SbVec3f A = inCoords->get3(inIndices[i]);
  const SbVec3f B = inCoords->get3(inIndices[i + 1]);
  // Neighbours count only inside the same polyline. A missing one is replaced by the segment's own
  // far end, so the handle lies along the chord: a segment with neither neighbour stays straight.
  const bool hasPrev = i > 0 && inIndices[i - 1] != -1;
  const bool hasNext = i + 2 < inNumIndices && inIndices[i + 2] != -1;
  const SbVec3f prev = hasPrev ? inCoords->get3(inIndices[i - 1]) : A;
  const SbVec3f next = hasNext ? inCoords->get3(inIndices[i + 2]) : B;

  // Handle length, e.g. |AB| = 4 with fitness 0.25 gives handles 1 unit long.
  const float h = (A - B).length() * fitness.getValue();
  P0 = A;
  P1 = A + h * direction(B - prev);
  P2 = B + h * direction(A - next);
  P3 = B;
  if (!curveIsFinite()) {
    // A NaN or huge fitness would put non-finite points into the line set:
    // the handles collapse and the segment stays straight.
    if (!reportedHandles) {
      printf("SoLineBezifier: fitness %g gives no finite curve, segments stay straight\n",
             double(fitness.getValue()));
      reportedHandles = true;
    }
    P1 = A;
    P2 = B;
  }

  appendPoint(P0);
  float u0 = 0.0f;
  float du = 0.0f;
  if (withParameters) {
    // A parameter of exactly 1 closes the previous segment: this one starts at 0.
    u0 = inParameters[i][0] == 1.0f ? 0.0f : inParameters[i][0];
    du = inParameters[i + 1][0] - u0;
    building.parameters.push_back(inParameters[i]);
  }

  // travelled holds the pixel length from P0 to each inner point, in order, for spreading the
  // parameter.
  std::vector<float> travelled;
  SbVec3f last = P0;
  float total = 0.0f;
  for (int32_t m = 1; m < k; ++m) {
    const SbVec3f point = evaluateBezier(static_cast<float>(m) / static_cast<float>(k));
    appendPoint(point);
    if (withParameters) {
      total += pixelDistance(state, last, point);
      travelled.push_back(total);
      last = point;
    }
  }
  if (!withParameters)
    return;
  // The last piece up to P3 is added, so the fraction of every inner point stays below 1 when the
  // total is positive.
  total += pixelDistance(state, last, P3);
  for (float length : travelled) {
    // No screen length at all: the inner points take the start's value.
    const float fraction = total > 0.0f ? length / total : 0.0f;
    // With u0 0.2, du 0.4 and an inner point halfway along the screen length, the point gets 0.4;
    // the second component is -1.
    building.parameters.push_back(SbVec2f(fraction * du + u0, -1.0f));
  }
}

// Uses the same power-basis coefficients as evaluateBezier; a sum that overflows to infinity from
// finite inputs also counts as not finite.
bool SoLineBezifier::curveIsFinite(void) const
{
  // Every point of the cubic for t in [0, 1] is bounded by the sum of the
  // magnitudes of its coefficients.
  const SbVec3f c = 3.0f * (P1 - P0);
  const SbVec3f b = 3.0f * (P2 - P1) - c;
  const SbVec3f a = P3 - P0 - c - b;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(std::fabs(a[k]) + std::fabs(b[k]) + std::fabs(c[k]) + std::fabs(P0[k])))
      return false;
  return true;
}

// Power form a t^3 + b t^2 + c t + P0 of the Bezier curve: t = 0 gives P0, and t = 1 gives P0 + a
// + b + c = P3.
SbVec3f SoLineBezifier::evaluateBezier(float t) const
{
  const SbVec3f c = 3.0f * (P1 - P0);
  const SbVec3f b = 3.0f * (P2 - P1) - c;
  const SbVec3f a = P3 - P0 - c - b;
  return t * t * t * a + t * t * b + t * c + P0;
}

void SoLineBezifier::GLRender(SoGLRenderAction *action)
{
  SoLineBezifier::doAction(action);
}

void SoLineBezifier::callback(SoCallbackAction *action)
{
  SoLineBezifier::doAction(action);
}
