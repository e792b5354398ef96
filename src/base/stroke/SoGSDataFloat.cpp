/*
 * Diagnostics and the distance weight shared by the scalar attributes. checkValue and
 * noteStartInsert print to standard output, and insertedFraction turns two pixel distances into
 * the weight used by the texture parameter and thickness.
 */
#include <Lumivar/stroke/SoGSDataFloat.h>

#include <iostream>

void SoGSDataFloat::checkValue(const float &value)
{
  if (value < -1.0f)
    std::cout << "sogsdataFLOAT   value   " << value << std::endl;
}

void SoGSDataFloat::noteStartInsert(int32_t position, int32_t previous)
{
  std::cout << " i " << position << "    indices " << previous << std::endl;
}

float SoGSDataFloat::insertedFraction(const SoStroke *stroke, int32_t position,
                                      const int32_t *newIndices, int32_t next,
                                      bool clampToHalf) const
{
  if (!state)
    return 0.0f;
  // position is at least 1 here, because remapValues handles position 0 as a polyline start.
  // Example: d = 3 and D = 12 give 0.25; with clamping, d = 15 gives 0.5.
  const SbVec3f p = stroke->getCoord(newIndices[position - 1]);
  const float whole = pixelDistance(state, p, stroke->getCoord(newIndices[next]));
  float part = pixelDistance(state, p, stroke->getCoord(newIndices[position]));
  if (whole == 0.0f)
    return 0.0f;
  if (clampToHalf && part >= whole)
    part = whole * 0.5f;
  return part / whole;
}
