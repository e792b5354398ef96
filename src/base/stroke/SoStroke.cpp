/*
 * Implements the stroke buffer's pass mechanics and attribute bookkeeping. addIndex writes into
 * whichever list swapIndexLists made the write list, keeping the index map and written priorities
 * aligned with it position by position, and finishPass trims that list and makes it the read list.
 * swapIndexLists sets attributesDirty and updateAttributes clears it after every attached
 * attribute has remapped, so attributes are remapped once per pass. reset deletes attached
 * attributes only when ownsAttributes is set, as copyFrom sets it.
 */
#include <Lumivar/stroke/SoStroke.h>

#include <Lumivar/stroke/PolylineWalk.h>

#include <Lumivar/stroke/SoGSColor.h>
#include <Lumivar/stroke/SoGSDashed.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSNormal.h>
#include <Lumivar/stroke/SoGSObjectID.h>
#include <Lumivar/stroke/SoGSOrientation.h>
#include <Lumivar/stroke/SoGSPriority.h>
#include <Lumivar/stroke/SoGSTexParameter.h>
#include <Lumivar/stroke/SoGSThickness.h>
#include <Lumivar/stroke/SoGSVisibility.h>

#include <iostream>

SoStroke::SoStroke(void)
    : readFromListA(true), writeToListA(true), priorityActive(false), attributesDirty(false),
      numCoords(0), numIndicesA(0), numIndicesB(0), priority(nullptr), ownsAttributes(false)
{
  // The fields have no container; notifications would only cost time.
  coords.enableNotify(FALSE);
  indicesA.enableNotify(FALSE);
  indicesB.enableNotify(FALSE);
  indexMap.enableNotify(FALSE);
}

// Delegating first disables notification and zeroes the counters, giving copyFrom the empty stroke
// it expects.
SoStroke::SoStroke(const SoStroke &other)
    : SoStroke()
{
  copyFrom(other);
}

SoStroke &SoStroke::operator=(const SoStroke &other)
{
  // Without this check reset would empty the source before it is copied.
  if (this != &other) {
    reset();
    copyFrom(other);
  }
  return *this;
}

SoStroke::~SoStroke()
{
  reset();
}

void SoStroke::copyFrom(const SoStroke &other)
{
  readFromListA = other.readFromListA;
  writeToListA = other.writeToListA;
  priorityActive = other.priorityActive;
  attributesDirty = other.attributesDirty;
  numCoords = other.numCoords;
  numIndicesA = other.numIndicesA;
  numIndicesB = other.numIndicesB;
  // A copy owns its attributes even when the source used shared instances, because each one is a
  // fresh clone.
  ownsAttributes = true;
  coords = other.coords;
  indicesA = other.indicesA;
  indicesB = other.indicesB;
  indexMap = other.indexMap;
  writtenPriorities = other.writtenPriorities;
  // The source's cached priority points into its own attributes; the copy caches the first
  // priority clone instead.
  priority = nullptr;
  for (const SoGStroke *attribute : other.attributes) {
    SoGStroke *copy = attribute->clone();
    attributes.push_back(copy);
    if (!priority)
      priority = dynamic_cast<SoGSPriority *>(copy);
  }
}

void SoStroke::reset(void)
{
  if (ownsAttributes)
    for (SoGStroke *attribute : attributes)
      delete attribute;
  attributes.clear();
  coords.deleteValues(0);
  indicesA.deleteValues(0);
  indicesB.deleteValues(0);
  indexMap.deleteValues(0);
  writtenPriorities.clear();
  numIndicesA = 0;
  numIndicesB = 0;
  numCoords = 0;
  priorityActive = false;
  priority = nullptr;
}

SoStroke *SoStroke::getSharedStroke(bool reset)
{
  // Never destroyed: its attributes are Inventor objects, which must not be
  // deleted from static destructors after the database is gone.
  static SoStroke *const shared = new SoStroke;
  if (reset) {
    shared->reset();
    shared->attributesDirty = true;
  }
  return shared;
}

int32_t SoStroke::addCoord(const SbVec3f &coord)
{
  // numCoords, not the field's size, is the append point; set1Value grows the field. Example: with
  // 3 coordinates, the new one goes to index 3, 3 is returned and the count becomes 4.
  coords.set1Value(numCoords, coord);
  return numCoords++;
}

int32_t SoStroke::addIndex(const int32_t &index, const int32_t &source, const int32_t &priorityValue)
{
  // A reference to numIndicesA or numIndicesB, whichever belongs to the write list; it is advanced
  // at the end.
  int32_t &count = writeCount();
  const int32_t k = count;
  writeList().set1Value(k, index);
  indexMap.set1Value(k, source);
  // The priority is only recorded here: shifting the attribute's values on
  // every insertion cost time per entry and lost the alignment as soon as a
  // pass dropped vertices too. The remap after the pass applies it.
  if (writtenPriorities.size() <= size_t(k))
    writtenPriorities.resize(size_t(k) + 1, -2);
  writtenPriorities[size_t(k)] = priorityValue;
  // The priority attribute is looked up, never created, the first time a separator or a given
  // priority is written; when none is attached priorityActive stays FALSE and the lookup repeats
  // on the next such entry.
  if (!priorityActive && (source == -1 || priorityValue != -2)) {
    priority = nullptr;
    getPriorityAttribute(priority, nullptr, false);
    priorityActive = priority != nullptr;
  }
  count = k + 1;
  return k;
}

void SoStroke::swapIndexLists(void)
{
  // The list emptied is the one that was not the write list, and it becomes the write list.
  // Starting from construction, the two list flags are equal between passes and differ during one,
  // since finishPass flips the read flag.
  SoMFInt32 &emptied = writeToListA ? indicesB : indicesA;
  emptied.deleteValues(0);
  (writeToListA ? numIndicesB : numIndicesA) = 0;
  // Index map and written priorities restart at position 0 together with the new write list.
  indexMap.deleteValues(0);
  writtenPriorities.clear();
  writeToListA = !writeToListA;
  attributesDirty = true;
}

bool SoStroke::finishPass(void)
{
  coords.setNum(numCoords);
  writeList().setNum(writeCount());
  // Keeps one priority entry per written position, padding with -2, for the remap that follows.
  writtenPriorities.resize(size_t(writeCount()), -2);
  readFromListA = !readFromListA;
  return readFromListA;
}

void SoStroke::updateAttributes(void)
{
  // Without a new pass the index map is unchanged, and remapping again would apply it to values
  // already remapped.
  if (!attributesDirty)
    return;
  for (SoGStroke *attribute : attributes)
    attribute->remapValues(this);
  attributesDirty = false;
}

void SoStroke::addAttribute(SoGStroke *attribute)
{
  for (const SoGStroke *attached : attributes)
    if (attached == attribute)
      return;
  attributes.push_back(attribute);
}

int32_t SoStroke::getIndex(const int32_t &position) const
{
  return readList()[position];
}

int32_t SoStroke::getNewIndex(const int32_t &position) const
{
  return writeList()[position];
}

SbVec3f SoStroke::getCoord(const int32_t &index) const
{
  if (index < 0 || index >= coords.getNum()) {
    std::cout << " SoStroke: getCoord() : pos wrong " << index << std::endl;
    return SbVec3f(0.0f, 0.0f, 0.0f);
  }
  return coords[index];
}

int32_t SoStroke::findCoord(const SbVec3f &coord) const
{
  const SbVec3f *values = coords.getValues(0);
  for (int32_t i = 0; i < coords.getNum(); ++i)
    if (values[i] == coord)
      return i;
  return -1;
}

bool SoStroke::isSegment(const int32_t &a, const int32_t &b) const
{
  // Each polyline is judged by the first entry that is a or b and its last
  // entry; for two-vertex polylines: the segment stands there either way.
  const SoMFInt32 &list = writeList();
  const int32_t *entries = list.getValues(0);
  bool found = false;
  // walkPolylines gives the start and the terminator position end, so entries[end - 1] is the
  // polyline's last vertex. Example: for 4 7 9 -1 with a 7, b 9, the first match is 7 and the last
  // entry is 9, giving TRUE; with a 4, b 7 the last entry 9 is not 7. Once found is TRUE the loop
  // condition skips later polylines.
  walkPolylines(entries, list.getNum(), [&](int32_t start, int32_t end) {
    for (int32_t q = start; q < end && !found; ++q) {
      if (entries[q] == a || entries[q] == b) {
        found = entries[end - 1] == (entries[q] == a ? b : a);
        break;
      }
    }
  });
  return found;
}

SoGSPriority *SoStroke::findPriority(void) const
{
  // The cached pointer set by addIndex or copyFrom comes first; otherwise the attached list is
  // searched.
  return priority ? priority : findAttribute<SoGSPriority>();
}

int32_t SoStroke::getPriority(const int32_t &position) const
{
  const SoGSPriority *attribute = findPriority();
  if (!attribute || position < 0 || position >= attribute->values.getNum())
    return -2;
  return attribute->values[position];
}

template <class Attribute>
void SoStroke::getAttribute(Attribute *&attribute, SoState *state, bool create)
{
  attribute = findAttribute<Attribute>();
  if (!create)
    return;
  // A newly made attribute is not attached here. clearValues also runs on an attribute that was
  // found, so asking with create TRUE restarts its values.
  if (!attribute)
    attribute = ownsAttributes ? new Attribute : Attribute::getSharedInstance();
  attribute->clearValues();
  attribute->state = state;
}

// The template body lives in this file, so other files can use getAttribute only with these ten
// classes.
template void SoStroke::getAttribute(SoGSColor *&, SoState *, bool);
template void SoStroke::getAttribute(SoGSEdgeID *&, SoState *, bool);
template void SoStroke::getAttribute(SoGSObjectID *&, SoState *, bool);
template void SoStroke::getAttribute(SoGSVisibility *&, SoState *, bool);
template void SoStroke::getAttribute(SoGSTexParameter *&, SoState *, bool);
template void SoStroke::getAttribute(SoGSOrientation *&, SoState *, bool);
template void SoStroke::getAttribute(SoGSThickness *&, SoState *, bool);
template void SoStroke::getAttribute(SoGSDashed *&, SoState *, bool);
template void SoStroke::getAttribute(SoGSPriority *&, SoState *, bool);
template void SoStroke::getAttribute(SoGSNormal *&, SoState *, bool);

void SoStroke::getColorAttribute(SoGSColor *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}

void SoStroke::getEdgeIDAttribute(SoGSEdgeID *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}

void SoStroke::getObjectIDAttribute(SoGSObjectID *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}

void SoStroke::getVisibilityAttribute(SoGSVisibility *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}

void SoStroke::getTexParameterAttribute(SoGSTexParameter *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}

void SoStroke::getOrientationAttribute(SoGSOrientation *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}

void SoStroke::getThicknessAttribute(SoGSThickness *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}

void SoStroke::getDashedAttribute(SoGSDashed *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}

void SoStroke::getPriorityAttribute(SoGSPriority *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}

void SoStroke::getNormalAttribute(SoGSNormal *&attribute, SoState *state, bool create)
{
  getAttribute(attribute, state, create);
}
