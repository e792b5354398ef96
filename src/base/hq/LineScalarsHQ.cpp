/*
 * Computes one scalar per line vertex, that is per non-negative index entry, and merges it with an
 * optional input list. computeLineScalarsHQ validates the line set and decides from the method, or
 * from the variables a PARSER program uses, whether normals, curvature, view and light are needed.
 * It then walks the index list once, sampling the surface at each vertex and merging value times
 * the method's factor through combine(), with tangentAt feeding ISO from the polyline neighbours
 * tracked on the way.
 */
#include <Lumivar/hq/LineScalarsHQ.h>

#include <algorithm>
#include <cmath>

namespace {

typedef LineScalarModesHQ M;

SbVec3f unit(const SbVec3f &v)
{
  const float length = v.length();
  if (!(length > 0.0f) || !std::isfinite(length))
    return SbVec3f(0.0f, 0.0f, 0.0f);
  return v / length;
}

// Unknown apply codes fall to the default and replace; SCREEN of 0.5 and 0.5 gives 1 - 0.25 =
// 0.75.
float combine(int apply, float in, float v)
{
  switch (apply) {
  case M::ADD:
    return in + v;
  case M::SUB:
    return in - v;
  case M::MUL:
    return in * v;
  case M::SCREEN:
    return 1.0f - (1.0f - in) * (1.0f - v);
  case M::MIN:
    return v < in ? v : in;
  case M::MAX:
    return v > in ? v : in;
  default:
    return v;
  }
}

// The tangent at entry i of the index list from its neighbours in the
// polyline; false when the vertex has none.
bool tangentAt(const LineScalarSetHQ &lines, int i, int previous, SbVec3f &tangent)
{
  const int current = lines.indices[i];
  // A -1 after entry i, or the end of the list, means vertex i ends its polyline, so the tangent
  // becomes one-sided.
  const int next = i + 1 < lines.numIndices ? lines.indices[i + 1] : -1;
  if (previous >= 0 && next >= 0)
    tangent = lines.coords[next] - lines.coords[previous];
  else if (next >= 0)
    tangent = lines.coords[next] - lines.coords[current];
  else if (previous >= 0)
    tangent = lines.coords[current] - lines.coords[previous];
  else
    return false;
  return true;
}

} // namespace

int computeLineScalarsHQ(const ScalarProgramHQ &program, int method, int apply,
                         bool workInPlace, float value, float *input, int inputCount,
                         const LineScalarSetHQ &lines, const LineSurfaceHQ &surface,
                         std::vector<float> &result)
{
  if (method < M::PARSER || method > M::RIM)
    return 3;
  if (!lines.coords || lines.numCoords <= 0 || !lines.indices || lines.numIndices <= 0 ||
      lines.numTriangles <= 0)
    return 2;
  int n = 0;
  for (int i = 0; i < lines.numIndices; ++i) {
    const int32_t index = lines.indices[i];
    // Only -1 may be negative; every other index must name a coordinate.
    if (index < -1 || index >= lines.numCoords)
      return 2;
    n += index >= 0;
  }

  typedef ScalarProgramHQ P;
  bool wantCurvature = method == M::CURVATURE;
  bool wantNormal = method == M::LIGHT || method == M::RIM;
  bool wantView = method == M::RIM;
  bool wantLight = method == M::LIGHT;
  if (method == M::PARSER) {
    wantCurvature = program.uses(P::CURVATURE);
    wantNormal = program.uses(P::LIGHT) || program.uses(P::RIM) || program.uses(P::ISO);
    wantView = program.uses(P::RIM) || program.uses(P::ISO);
    wantLight = program.uses(P::LIGHT);
  }
  // Each counted vertex needs its own triangle only when normals or curvature are sampled.
  if ((wantCurvature || wantNormal) && lines.numTriangles != n)
    return 2;

  const bool hasInput = input && inputCount > 0;
  bool inPlace = workInPlace;
  // For n = 4, an input of 3 keeps apply but fills a new result whose fourth entry merges into
  // 1.0; an input of 5 is replaced outright.
  if (!hasInput || inputCount > n) {
    apply = M::REPLACE;
    inPlace = false;
  } else if (inputCount < n) {
    inPlace = false;
  }
  float *out = input;
  // In place, out stays input and result is emptied; otherwise result holds n values starting at
  // 1.0.
  if (inPlace) {
    result.clear();
  } else {
    result.assign(size_t(n), 1.0f);
    out = result.data();
  }

  const SbMatrix &m = lines.viewMatrix;
  SbVec3f view(0.0f, 0.0f, 0.0f);
  SbVec3f light(0.0f, 0.0f, 0.0f);
  // The negated third column of the matrix's upper 3x3, made unit length, or zero when degenerate.
  if (wantView)
    view = unit(SbVec3f(-m[0][2], -m[1][2], -m[2][2]));
  if (wantLight)
    light = unit(SbVec3f(m[0][1] - m[0][0] - m[0][2], m[1][1] - m[1][0] - m[1][2],
                         m[2][1] - m[2][0] - m[2][2]));

  // previous is the last vertex of the current polyline, reset at every -1, for tangentAt.
  int previous = -1;
  int k = 0;
  for (int i = 0; i < lines.numIndices; ++i) {
    const int32_t index = lines.indices[i];
    if (index < 0) {
      previous = -1;
      continue;
    }
    const SbVec3f &point = lines.coords[index];
    SbVec3f normal(0.0f, 0.0f, 0.0f);
    float curvatureSum = 0.0f;
    if (wantNormal || wantCurvature)
      surface.sample(k, point, wantNormal, wantCurvature, normal, curvatureSum);

    float v = value;
    switch (method) {
    case M::CURVATURE:
      // A curvature sum of 0.4 scales value by 1 - 0.2 = 0.8.
      v = value * (1.0f - 0.5f * curvatureSum);
      break;
    case M::DEPTH:
      v = value * (1.0f - surface.normalizedDepth(point));
      break;
    case M::LIGHT:
      v = value * std::min(1.0f - std::fabs(normal.dot(light)), 1.0f);
      break;
    case M::RIM:
      v = value * std::min(1.0f - std::fabs(normal.dot(view)), 1.0f);
      break;
    case M::PARSER: {
      P::Variables vars = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
      if (program.uses(P::CURVATURE))
        vars[P::CURVATURE] = -0.5f * curvatureSum;
      if (program.uses(P::DEPTH))
        vars[P::DEPTH] = -surface.normalizedDepth(point);
      if (program.uses(P::LIGHT))
        vars[P::LIGHT] = 1.0f - std::fabs(normal.dot(light));
      if (program.uses(P::RIM))
        vars[P::RIM] = 1.0f - std::fabs(normal.dot(view));
      if (program.uses(P::ISO)) {
        SbVec3f tangent;
        if (!tangentAt(lines, i, previous, tangent)) {
          vars[P::ISO] = 1.0f;
        } else {
          const SbVec3f b = unit(tangent.cross(normal));
          // The binormal's length across the view direction: 1 when it lies across the view, 0
          // when along it, and 0 when the normal is zero.
          vars[P::ISO] = (b - b.dot(view) * view).length();
        }
      }
      if (program.uses(P::TAPER))
        vars[P::TAPER] = lines.taper && k < lines.numTaper ? lines.taper[k] : 1.0f;
      v = program.evaluate(vars) * value;
      break;
    }
    default: // CONSTANT
      break;
    }
    // Non-finite values from the method or the program become 0 before merging.
    if (!std::isfinite(v))
      v = 0.0f;
    const float in = hasInput && k < inputCount ? input[k] : 1.0f;
    out[k] = combine(apply, in, v);
    previous = index;
    ++k;
  }
  return inPlace ? 0 : 1;
}
