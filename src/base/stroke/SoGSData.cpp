/*
 * Stores one attribute value per vertex position for four value and field types, and rebuilds
 * those values after each stroke pass. Generators and modifiers write through setValue or
 * set1Value. After a pass, remapValues rebuilds `values` from the stroke's written list and index
 * map and calls the virtual hooks checkValue, copyValue, interpolateValue and noteStartInsert that
 * the typed subclasses override. Those hooks use nextKept and nextValue to look ahead to the next
 * kept vertex.
 */
#include <Lumivar/stroke/SoGSData.h>

#include <algorithm>
#include <iostream>

namespace {

// Positions a remap can rebuild: the written list and its index map.
int32_t remapCount(const SoStroke *stroke)
{
  return std::min(stroke->writeList().getNum(), stroke->indexMap.getNum());
}

// table[i] := the next kept vertex after position i (see nextKept), built
// backwards in one sweep.
void buildNextKeptTable(std::vector<int32_t> &table, const int32_t *newIndices,
                        const int32_t *map, int32_t n)
{
  // Example: newIndices {5, 7, -1, 9} and map {-1, 0, 1, -1}, swept from the back: position 3 gets
  // -1, the separator at 2 gets -1 and resets next, position 1 gets -1 and then sets next to 1,
  // and position 0 gets 1.
  table.resize(size_t(n));
  int32_t next = -1;
  for (int32_t i = n - 1; i >= 0; --i) {
    table[size_t(i)] = next;
    // The separator test comes first, as in the scan of nextKept, so a separator that has a source
    // still ends the look-ahead.
    if (newIndices[i] == -1)
      next = -1;
    else if (map[i] != -1)
      next = i;
  }
}

void writeValue(std::ostream &out, int32_t value) { out << value; }
void writeValue(std::ostream &out, float value) { out << value; }
void writeValue(std::ostream &out, const SbVec2f &value)
{
  out << value[0] << "  " << value[1];
}
void writeValue(std::ostream &out, const SbVec3f &value)
{
  out << value[0] << "  " << value[1] << "  " << value[2];
}

} // namespace

template <>
int32_t SoGSData<int32_t, SoMFInt32>::separatorValue(void) { return -1; }
template <>
float SoGSData<float, SoMFFloat>::separatorValue(void) { return -1.0f; }
template <>
SbVec2f SoGSData<SbVec2f, SoMFVec2f>::separatorValue(void) { return SbVec2f(-1.0f, -1.0f); }
template <>
SbVec3f SoGSData<SbVec3f, SoMFVec3f>::separatorValue(void)
{
  return SbVec3f(-1.0f, -1.0f, -1.0f);
}

template <class T, class F>
SoGSData<T, F>::SoGSData(void)
{
  // The field has no container; notifications would only cost time.
  values.enableNotify(FALSE);
}

template <class T, class F>
SoGSData<T, F>::SoGSData(const SoGSData &other)
    : SoGStroke(other)
{
  values.enableNotify(FALSE);
  values = other.values;
}

template <class T, class F>
SoGSData<T, F>::~SoGSData()
{
}

template <class T, class F>
void SoGSData<T, F>::remapValues(SoStroke *stroke)
{
  // A remap that finds `valid` cleared only sets it again and leaves `values` unchanged.
  if (!valid) {
    valid = true;
    return;
  }
  // An attribute that was never written has nothing to follow.
  if (values.getNum() == 0)
    return;
  const int32_t n = remapCount(stroke);
  const int32_t *newIndices = stroke->writeList().getValues(0);
  const int32_t *map = stroke->indexMap.getValues(0);
  // The result goes into a separate field because kept sources are still read from `values` by
  // their old positions while the loop fills the new ones.
  F target;
  target.enableNotify(FALSE);
  target.setNum(n);
  buildNextKeptTable(nextKeptTable_, newIndices, map, n);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t source = map[i];
    if (source != -1) {
      const T value = sourceValue(source);
      checkValue(value);
      copyValue(target, i, value);
    } else if (i == 0 || newIndices[i - 1] == -1) {
      noteStartInsert(i, i == 0 ? -1 : newIndices[i - 1]);
      int32_t k;
      copyValue(target, i, nextValue(stroke, i, newIndices, map, separatorValue(), k));
    } else if (newIndices[i] == -1) {
      target.set1Value(i, separatorValue());
    } else {
      // Positions below i are already in target, so the hook can read target[i - 1]. Example:
      // entries {3, 8, 4} with map {0, -1, 1} give position 1 the default, target[0].
      interpolateValue(stroke, i, newIndices, map, target);
    }
  }
  nextKeptTable_.clear();
  values.deleteValues(0);
  values = target;
}

template <class T, class F>
void SoGSData<T, F>::clearValues(void)
{
  values.deleteValues(0);
}

template <class T, class F>
void SoGSData<T, F>::checkValue(const T &)
{
}

template <class T, class F>
void SoGSData<T, F>::copyValue(F &target, const int32_t &position, const T &value)
{
  target.set1Value(position, value);
}

template <class T, class F>
void SoGSData<T, F>::set1Value(const int32_t &position, const T &value)
{
  values.set1Value(position, value);
}

template <class T, class F>
void SoGSData<T, F>::interpolateValue(SoStroke *, const int32_t &position,
                                      const int32_t *, const int32_t *, F &target)
{
  target.set1Value(position, target[position - 1]);
}

template <class T, class F>
void SoGSData<T, F>::filterStroke(SoStroke *, const int32_t &, T)
{
}

template <class T, class F>
bool SoGSData<T, F>::setValue(const int32_t &position, const T &value)
{
  if (position < 0)
    return false;
  set1Value(position, value);
  return true;
}

template <class T, class F>
T SoGSData<T, F>::sourceValue(int32_t source) const
{
  if (source < 0 || source >= values.getNum())
    return separatorValue();
  return values[source];
}

template <class T, class F>
int32_t SoGSData<T, F>::nextKept(const SoStroke *stroke, int32_t position,
                                 const int32_t *newIndices, const int32_t *indexMap) const
{
  const int32_t n = remapCount(stroke);
  // The table is used only while its size matches the current count, which holds between
  // buildNextKeptTable and the clear in remapValues.
  if (int32_t(nextKeptTable_.size()) == n && position >= 0 && position < n)
    return nextKeptTable_[size_t(position)];
  for (int32_t k = position + 1; k < n; ++k)
    if (indexMap[k] != -1 || newIndices[k] == -1)
      return newIndices[k] == -1 ? -1 : k;
  return -1;
}

template <class T, class F>
T SoGSData<T, F>::nextValue(const SoStroke *stroke, int32_t position, const int32_t *newIndices,
                            const int32_t *indexMap, const T &prev, int32_t &k) const
{
  k = nextKept(stroke, position, newIndices, indexMap);
  // A returned k always has a source here, because both the table and the scan return only
  // positions whose map entry is not -1.
  return k < 0 ? prev : sourceValue(indexMap[k]);
}

template <class T, class F>
void SoGSData<T, F>::noteStartInsert(int32_t, int32_t)
{
}

template <class T, class F>
void SoGSData<T, F>::printValues(const char *header) const
{
  std::cout << header << std::endl;
  for (int i = 0; i < values.getNum(); ++i) {
    std::cout << "index  : " << i << " -- value  ";
    writeValue(std::cout, values[i]);
    std::cout << std::endl;
  }
}

template class SoGSData<int32_t, SoMFInt32>;
template class SoGSData<float, SoMFFloat>;
template class SoGSData<SbVec2f, SoMFVec2f>;
template class SoGSData<SbVec3f, SoMFVec3f>;
