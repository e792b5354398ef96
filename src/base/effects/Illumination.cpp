/*
 * Diffuse shading of single points and of indexed vertex lists. illuminateIndexed calls
 * computeIllumination once for each kept position and returns the values in index order.
 */
#include <Lumivar/effects/Illumination.h>

#include <algorithm>

namespace lmv {

float computeIllumination(const IlluminationLights &lights, const SbVec3f &p, const SbVec3f &n)
{
  float sum = 0.0f;
  for (const SbVec3f &d : lights.directions) {
    // The direction points away from the light, so a surface facing the light has a negative dot
    // product with n; negating it makes facing surfaces count.
    const float term = -d.dot(n);
    if (term > 0.0f)
      sum += term;
  }
  for (const SbVec3f &q : lights.pointPositions) {
    const float term = (q - p).dot(n);
    if (term > 0.0f)
      sum += term;
  }
  return std::min(sum, 1.0f);
}

std::vector<float> illuminateIndexed(const IlluminationLights &lights, const SbVec3f *coords,
                                     int numCoords, const SbVec3f *normals, int numNormals,
                                     const int32_t *coordIndex, int numCoordIndex,
                                     const int32_t *normalIndex, int numNormalIndex)
{
  std::vector<float> values;
  // Equal lengths mean there is one normal index per position; any other length takes the normals
  // by position i instead.
  const bool byNormalIndex = numCoordIndex == numNormalIndex;
  values.reserve(std::size_t(std::max(numCoordIndex, 0)));
  for (int i = 0; i < numCoordIndex; ++i) {
    const int32_t c = coordIndex[i];
    const int32_t n = byNormalIndex ? normalIndex[i] : i;
    if ((byNormalIndex ? normalIndex[i] : c) == -1)
      continue;
    const bool valid = c >= 0 && c < numCoords && n >= 0 && n < numNormals;
    values.push_back(valid ? computeIllumination(lights, coords[c], normals[n]) : 0.0f);
  }
  return values;
}

} // namespace lmv
