#ifndef LUMIVAR_STROKE_SOGSDATABOOL_H
#define LUMIVAR_STROKE_SOGSDATABOOL_H

#include <Lumivar/stroke/SoGSData.h>

// Typed base of the yes/no attributes: 0 or 1, -1 at separators. Readers
// index `values` directly.
class SoGSDataBool : public SoGSData<int32_t, SoMFInt32> {
};

#endif // LUMIVAR_STROKE_SOGSDATABOOL_H
