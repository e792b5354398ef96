/*
 * Priority attribute with its own remap. Instead of using the base hooks, it merges the priorities
 * given with the written entries into the source values.
 */
#include <Lumivar/stroke/SoGSPriority.h>

#include <algorithm>
#include <vector>

SoGSPriority *SoGSPriority::getSharedInstance(void)
{
  return sharedInstance<SoGSPriority>();
}

SoGStroke *SoGSPriority::clone(void) const
{
  return new SoGSPriority(*this);
}

void SoGSPriority::print(void)
{
  printValues(" -------------------------- SoGSPriority ---------------------");
}

void SoGSPriority::interpolateValue(SoStroke *, const int32_t &position, const int32_t *,
                                    const int32_t *, SoMFInt32 &target)
{
  target.set1Value(position, 0);
}

void SoGSPriority::remapValues(SoStroke *stroke)
{
  if (!valid) {
    valid = true;
    return;
  }
  const SoMFInt32 &written = stroke->writeList();
  const int32_t n = std::min(written.getNum(), stroke->indexMap.getNum());
  const int32_t *entries = written.getValues(0);
  const int32_t *map = stroke->indexMap.getValues(0);
  const std::vector<int32_t> &given = stroke->writtenPriorities;
  // Entries past the end of writtenPriorities count as -2, meaning no priority is given.
  auto givenAt = [&](int32_t i) { return size_t(i) < given.size() ? given[size_t(i)] : -2; };
  if (values.getNum() == 0) {
    bool anyGiven = false;
    for (int32_t i = 0; i < n && !anyGiven; ++i)
      anyGiven = givenAt(i) != -2;
    if (!anyGiven)
      return;
  }
  const int32_t old = values.getNum();
  // Rebuilt apart from `values` because values[source] is still read while positions are filled.
  // setNum then drops old values beyond n.
  std::vector<int32_t> rebuilt(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t source = map[i];
    const int32_t priority = givenAt(i);
    int32_t value;
    // Example: old values {1, 0, -1, 1}, map {0, -1, -1}, entries {4, 6, -1} and given {-2, 1, -2}
    // rebuild {1, 1, -1}.
    if (source == -1)
      value = entries[i] == -1 ? -1 : (priority == -2 ? 0 : priority);
    else if (priority != -2)
      value = priority;
    else if (source < old)
      value = values[source];
    else
      value = entries[i] == -1 ? -1 : 0;  // a source the attribute holds no value for
    rebuilt[size_t(i)] = value;
  }
  values.setValues(0, n, rebuilt.data());
  values.setNum(n);
}
