/*
 * Evaluates a vector interpolation engine: evaluate validates the key lists and converts time into
 * a phase with cyclePhase, and interpolate blends the two values around that phase.
 */
#include <Lumivar/effects/SoPositionInterpolator.h>

#include <Lumivar/effects/KeySearch.h>

#include <cstdio>

SO_ENGINE_SOURCE(SoPositionInterpolator);

void SoPositionInterpolator::initClass(void)
{
  SO_ENGINE_INIT_CLASS(SoPositionInterpolator, SoEngine, "Engine");
}

SoPositionInterpolator::SoPositionInterpolator(void)
{
  SO_ENGINE_CONSTRUCTOR(SoPositionInterpolator);
  SO_ENGINE_ADD_INPUT(time, (0.0));
  SO_ENGINE_ADD_INPUT(cycleInterval, (0.0f));
  SO_ENGINE_ADD_INPUT(key, (0.0f));
  SO_ENGINE_ADD_INPUT(keyValue, (SbVec3f(0.0f, 0.0f, 0.0f)));
  SO_ENGINE_ADD_OUTPUT(vector, SoSFVec3f);
}

SoPositionInterpolator::~SoPositionInterpolator()
{
}

SbVec3f SoPositionInterpolator::interpolate(float phase) const
{
  const lmv::KeyPosition at = lmv::findKey(key.getValues(0), key.getNum(), phase);
  const SbVec3f &from = keyValue[at.key];
  if (at.weight == 0.0f)
    return from;
  // Linear blend: values (0,0,0) and (10,0,0) with weight 0.25 give (2.5,0,0).
  return from + (keyValue[at.key + 1] - from) * at.weight;
}

void SoPositionInterpolator::evaluate(void)
{
  const int keys = key.getNum();
  const int values = keyValue.getNum();
  // Mismatched lengths leave the output at its last value, because interpolate reads keyValue at
  // indices taken from key.
  if (keys != values) {
    std::printf("values not same nKey = %d, and nKeyValues = %d\n", keys, values);
    return;
  }
  if (keys == 0)
    return;
  const float phase = static_cast<float>(
      lmv::cyclePhase(time.getValue().getValue(), cycleInterval.getValue()));
  const SbVec3f result = interpolate(phase);
  SO_ENGINE_OUTPUT(vector, SoSFVec3f, setValue(result));
}
