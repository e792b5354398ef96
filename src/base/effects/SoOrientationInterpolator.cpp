/*
 * Evaluates an orientation engine: each evaluation turns time into a cycle phase, finds the key
 * segment around it and slerps the two neighbouring rotations. evaluate checks the list lengths
 * before calling interpolate, which relies on them matching.
 */
#include <Lumivar/effects/SoOrientationInterpolator.h>

#include <Lumivar/effects/KeySearch.h>

#include <cstdio>

SO_ENGINE_SOURCE(SoOrientationInterpolator);

void SoOrientationInterpolator::initClass(void)
{
  SO_ENGINE_INIT_CLASS(SoOrientationInterpolator, SoEngine, "Engine");
}

SoOrientationInterpolator::SoOrientationInterpolator(void)
{
  SO_ENGINE_CONSTRUCTOR(SoOrientationInterpolator);
  SO_ENGINE_ADD_INPUT(time, (0.0));
  SO_ENGINE_ADD_INPUT(cycleInterval, (0.0f));
  SO_ENGINE_ADD_INPUT(key, (0.0f));
  // Quaternion (0, 1, 0, 0): a half turn about y.
  SO_ENGINE_ADD_INPUT(keyValue, (SbRotation(0.0f, 1.0f, 0.0f, 0.0f)));
  SO_ENGINE_ADD_OUTPUT(orientation, SoSFRotation);
}

SoOrientationInterpolator::~SoOrientationInterpolator()
{
}

SbRotation SoOrientationInterpolator::interpolate(float phase) const
{
  // findKey gives the segment's first key and the weight toward the following key; with weight 0
  // the following key is not read.
  const lmv::KeyPosition at = lmv::findKey(key.getValues(0), key.getNum(), phase);
  const SbRotation &from = keyValue[at.key];
  if (at.weight == 0.0f)
    return from;
  // q and -q are the same rotation; take the one on the shorter arc.
  const SbVec4f &q0 = from.getValue();
  SbVec4f q1 = keyValue[at.key + 1].getValue();
  // Example: q0 = (0,0,0,1) and q1 = (0,0,0,-1) have dot -1, so q1 becomes (0,0,0,1) and the blend
  // is the identity throughout.
  if (q0.dot(q1) < 0.0f)
    q1.negate();
  return SbRotation::slerp(from, SbRotation(q1[0], q1[1], q1[2], q1[3]), at.weight);
}

void SoOrientationInterpolator::evaluate(void)
{
  const int keys = key.getNum();
  const int values = keyValue.getNum();
  if (keys != values) {
    std::printf("values not same nKey = %d, and nKeyValues = %d\n", keys, values);
    return;
  }
  if (keys == 0)
    return;
  const float phase = static_cast<float>(
      lmv::cyclePhase(time.getValue().getValue(), cycleInterval.getValue()));
  const SbRotation result = interpolate(phase);
  SO_ENGINE_OUTPUT(orientation, SoSFRotation, setValue(result));
}
