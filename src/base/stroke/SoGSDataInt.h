#ifndef LUMIVAR_STROKE_SOGSDATAINT_H
#define LUMIVAR_STROKE_SOGSDATAINT_H

#include <Lumivar/stroke/SoGSData.h>

// Typed base of the integer attributes (priority, edge kind, object id,
// dash number); -1 at separators.
class SoGSDataInt : public SoGSData<int32_t, SoMFInt32> {
public:
  using SoGSData<int32_t, SoMFInt32>::getValue;

protected:
  virtual void noteStartInsert(int32_t position, int32_t previous);
  // Filter pass: per polyline, all vertices whose value equals `value`
  // form one polyline (also across vertices that do not match).
  void keepEqualValues(SoStroke *stroke, int32_t value);
};

#endif // LUMIVAR_STROKE_SOGSDATAINT_H
