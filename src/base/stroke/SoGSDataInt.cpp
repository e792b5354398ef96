/*
 * Holds a diagnostic print and the equality filter that the edge-kind and object-id attributes
 * use.
 */
#include <Lumivar/stroke/SoGSDataInt.h>

#include <iostream>

void SoGSDataInt::noteStartInsert(int32_t position, int32_t previous)
{
  std::cout << " i " << position << "  indices[i-1] " << previous << std::endl;
}

void SoGSDataInt::keepEqualValues(SoStroke *stroke, int32_t value)
{
  rewriteStroke(stroke, [&] {
    forEachPolyline(stroke, [&](int32_t c, int32_t j) {
      bool written = false;
      for (int32_t q = c; q < j; ++q) {
        if (sourceValue(q) == value) {
          // A priority of -2 means none is given, so the entry keeps its source's priority; q is
          // its source position.
          stroke->addIndex(stroke->getIndex(q), q, -2);
          written = true;
        }
      }
      if (written)
        stroke->addIndex(-1, j, -2);
    });
  });
}
