#ifndef LUMIVAR_STROKE_SOGSDATA_H
#define LUMIVAR_STROKE_SOGSDATA_H

#include <Lumivar/stroke/SoGStroke.h>

#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <vector>

// The common work of the typed attribute bases (SoGSDataInt, SoGSDataFloat,
// SoGSDataBool, SoGSDataVec2f, SoGSDataVec3f): values of type T in a field
// of type F, one per read-list position, and the remap that makes them
// follow a modifier pass.
template <class T, class F>
class SoGSData : public SoGStroke {
public:
  SoGSData(void);
  SoGSData(const SoGSData &other);
  virtual ~SoGSData();

  // After a pass (read list == write list): position i takes the value of
  // its source map[i]; a separator without source the separator value; an
  // inserted vertex inside a polyline interpolateValue; an inserted vertex
  // that starts a polyline the value of the next kept source of its
  // polyline (the separator value when there is none).
  virtual void remapValues(SoStroke *stroke);

  virtual void print(void) = 0;
  virtual void clearValues(void);
  // Called on every kept value during a remap (diagnostics).
  virtual void checkValue(const T &value);
  // Stores a kept value during a remap.
  virtual void copyValue(F &target, const int32_t &position, const T &value);
  // Stores one value written by a generator or modifier.
  virtual void set1Value(const int32_t &position, const T &value);
  // Value of the vertex inserted at `position` (inside a polyline), written
  // into `target`, where positions below `position` are already rebuilt;
  // `values` still holds the old values. Default: the previous value.
  virtual void interpolateValue(SoStroke *stroke, const int32_t &position,
                                const int32_t *newIndices, const int32_t *indexMap,
                                F &target);
  // Cuts the stroke down to the vertices whose values pass the test, in a
  // full modifier pass. Default: the stroke stays unchanged.
  virtual void filterStroke(SoStroke *stroke, const int32_t &operation, T value);

  // Writes one value; FALSE (nothing stored) for a negative position.
  bool setValue(const int32_t &position, const T &value);

  // The value at separator positions: -1, -1.0, (-1, -1) or (-1, -1, -1).
  static T separatorValue(void);

  F values;

protected:
  T getValue(const int32_t &position) const { return values[position]; }
  // Old value at a read position; the separator value where none is held.
  T sourceValue(int32_t source) const;
  // The next kept vertex of an inserted vertex: the first position after
  // `position` that has a source or is a separator, when it is a vertex;
  // -1 when it is a separator or lies past the end of the list. Constant
  // time during a remap (a table built once per remap), a scan otherwise.
  int32_t nextKept(const SoStroke *stroke, int32_t position, const int32_t *newIndices,
                   const int32_t *indexMap) const;
  // The old value of that next kept vertex (k := its position), or `prev`
  // when there is none (k := -1).
  T nextValue(const SoStroke *stroke, int32_t position, const int32_t *newIndices,
              const int32_t *indexMap, const T &prev, int32_t &k) const;
  // Diagnostic hook of the remap for a polyline that starts with an
  // inserted vertex; `previous` is the entry before it (-1 at position 0).
  virtual void noteStartInsert(int32_t position, int32_t previous);
  // Header line, then one line per value.
  void printValues(const char *header) const;

private:
  // nextKept for every written position, filled by remapValues for the
  // duration of the remap (empty otherwise).
  std::vector<int32_t> nextKeptTable_;
};

template <>
int32_t SoGSData<int32_t, SoMFInt32>::separatorValue(void);
template <>
float SoGSData<float, SoMFFloat>::separatorValue(void);
template <>
SbVec2f SoGSData<SbVec2f, SoMFVec2f>::separatorValue(void);
template <>
SbVec3f SoGSData<SbVec3f, SoMFVec3f>::separatorValue(void);

extern template class SoGSData<int32_t, SoMFInt32>;
extern template class SoGSData<float, SoMFFloat>;
extern template class SoGSData<SbVec2f, SoMFVec2f>;
extern template class SoGSData<SbVec3f, SoMFVec3f>;

#endif // LUMIVAR_STROKE_SOGSDATA_H
