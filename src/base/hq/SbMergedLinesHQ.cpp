#include <Lumivar/hq/SbMergedLinesHQ.h>

namespace {

template <class T>
std::vector<T> copyOf(const T *values, int count)
{
  if (!values || count <= 0)
    return std::vector<T>();
  return std::vector<T>(values, values + count);
}

// Appends a per-vertex list that came with merged lines: the stored list
// first lines up with the stored vertices, the joined list then with all.
void appendPerVertex(std::vector<float> &list, const float *values, int numValues,
                     int storedCount, int newCount)
{
  if (!values || numValues <= 0)
    return;
  const std::vector<float> added(values, values + numValues);
  list.resize(size_t(storedCount), 1.0f);
  list.insert(list.end(), added.begin(), added.end());
  list.resize(size_t(newCount), 1.0f);
}

} // namespace

SbMergedLinesHQ::SbMergedLinesHQ()
{
}

SbMergedLinesHQ::~SbMergedLinesHQ()
{
}

void SbMergedLinesHQ::store(const Lines &lines)
{
  coordinates = copyOf(lines.coords, lines.numCoords);
  indices = copyOf(lines.indices, lines.numIndices);
  thickness = copyOf(lines.thickness, lines.numThickness);
  density = copyOf(lines.density, lines.numDensity);
  count = 0;
  for (int32_t index : indices)
    count += index >= 0;
}

void SbMergedLinesHQ::merge(const Lines &lines)
{
  // Copies first: the lines may live in this record (a restore of it).
  const std::vector<SbVec3f> addedCoords = copyOf(lines.coords, lines.numCoords);
  const std::vector<int32_t> addedIndices = copyOf(lines.indices, lines.numIndices);
  const int offset = int(coordinates.size());
  coordinates.insert(coordinates.end(), addedCoords.begin(), addedCoords.end());

  const int storedCount = count;
  for (int32_t index : addedIndices) {
    if (index >= 0) {
      indices.push_back(offset + index);
      ++count;
    } else {
      indices.push_back(-1);
    }
  }
  appendPerVertex(thickness, lines.thickness, lines.numThickness, storedCount, count);
  appendPerVertex(density, lines.density, lines.numDensity, storedCount, count);
}
