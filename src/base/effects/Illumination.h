#ifndef LUMIVAR_EFFECTS_ILLUMINATION_H
#define LUMIVAR_EFFECTS_ILLUMINATION_H

#include <Inventor/SbLinear.h>

#include <vector>

namespace lmv {

// The lights that shade a vertex, in the object space of the geometry.
struct IlluminationLights {
  std::vector<SbVec3f> directions;     // directions the light travels
  std::vector<SbVec3f> pointPositions; // point-light positions
};

// Diffuse illumination in [0, 1] of a point p with normal n: the sum of
// -(d . n) over the directional lights and (q - p) . n over the point
// lights (the vector to the light is not normalised), each counted only
// when positive, clamped at 1.
float computeIllumination(const IlluminationLights &lights, const SbVec3f &p, const SbVec3f &n);

// Per-vertex illumination of an indexed list. With index lists of equal
// length, every position with normalIndex != -1 gives
// value(coords[coordIndex[i]], normals[normalIndex[i]]); otherwise every
// position with coordIndex != -1 gives value(coords[coordIndex[i]],
// normals[i]). An index outside its list gives the value 0, so the values
// stay aligned with the positions.
std::vector<float> illuminateIndexed(const IlluminationLights &lights, const SbVec3f *coords,
                                     int numCoords, const SbVec3f *normals, int numNormals,
                                     const int32_t *coordIndex, int numCoordIndex,
                                     const int32_t *normalIndex, int numNormalIndex);

} // namespace lmv

#endif // LUMIVAR_EFFECTS_ILLUMINATION_H
