/*
 * Prints to standard output any kept 3-D value whose three components are all below -1.
 */
#include <Lumivar/stroke/SoGSDataVec3f.h>

#include <iostream>

void SoGSDataVec3f::checkValue(const SbVec3f &value)
{
  if (value[0] < -1.0f && value[1] < -1.0f && value[2] < -1.0f)
    std::cout << " 0   " << value[0] << " 1   " << value[1] << " 2   " << value[2] << std::endl;
}
