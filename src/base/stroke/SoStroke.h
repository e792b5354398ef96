#ifndef LUMIVAR_STROKE_SOSTROKE_H
#define LUMIVAR_STROKE_SOSTROKE_H

#include <Inventor/SbLinear.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <cstdint>
#include <vector>

class SoState;
class SoGStroke;
class SoGSPriority;
class SoGSColor;
class SoGSEdgeID;
class SoGSObjectID;
class SoGSVisibility;
class SoGSTexParameter;
class SoGSOrientation;
class SoGSThickness;
class SoGSDashed;
class SoGSNormal;

// The stroke buffer the line pipeline works on: coordinates, two
// coordinate-index lists (-1 ends a polyline) used as read and write list of
// a modifier pass, the index map from written positions to read positions
// (-1: no source), and the per-vertex attributes, whose values are stored per
// read-list position.
//
// A modifier pass: swapIndexLists(); for each read position p write entries
// with addIndex(index, p or -1, priority); finishPass(); then
// SoStrokeElement::set, which makes the attributes follow the index map.
// During a pass the attribute values stay those of the read list; every
// attribute, the priority included, is rebuilt for the written list in one
// sweep after the pass, so a pass costs time linear in what it writes.
class SoStroke {
public:
  SoStroke(void);
  SoStroke(const SoStroke &other);
  // Safe for strokes that own attribute clones: empties this stroke first.
  SoStroke &operator=(const SoStroke &other);
  virtual ~SoStroke();

  // Copies lists, counters and flags; the attributes become clones owned by
  // this stroke. Expects an empty stroke (after construction or reset).
  void copyFrom(const SoStroke &other);
  // Empties coordinates, lists, index map and attribute list (deleting the
  // attributes when they are owned). The list flags stay.
  void reset(void);
  // The one process-wide stroke, made on first use and never destroyed.
  // With `reset` TRUE it is emptied first and marked dirty.
  static SoStroke *getSharedStroke(bool reset);

  // Appends a coordinate; returns its index.
  int32_t addCoord(const SbVec3f &coord);
  // Writes coordinate index `index` at the next write position, with the
  // read position it came from (`source`, or -1) and a priority (-2: none),
  // which the priority attribute takes at the next remap (see
  // writtenPriorities). Returns the position written.
  int32_t addIndex(const int32_t &index, const int32_t &source, const int32_t &priority);
  // Starts a pass: empties the other list and makes it the write list.
  void swapIndexLists(void);
  // Ends a pass: trims coords and the write list to their counts and makes
  // the written list the read list. Returns the new readFromListA.
  bool finishPass(void);
  // Lets every attribute follow the last pass (only when it is pending).
  void updateAttributes(void);
  // Appends the attribute unless this very object is already attached.
  void addAttribute(SoGStroke *attribute);

  // Entry of the read list / write list at a position (no bounds check).
  int32_t getIndex(const int32_t &position) const;
  int32_t getNewIndex(const int32_t &position) const;
  // The coordinate at an index; a bad index prints a console line and gives
  // (0, 0, 0).
  SbVec3f getCoord(const int32_t &index) const;
  // Index of the first coordinate exactly equal to `coord`, or -1.
  int32_t findCoord(const SbVec3f &coord) const;
  // TRUE when a polyline of the write list meets a (or b) before the other
  // and ends with the other; for two-vertex polylines: segment a-b exists.
  bool isSegment(const int32_t &a, const int32_t &b) const;
  // Priority value at a read position, or -2 without a priority attribute.
  int32_t getPriority(const int32_t &position) const;

  // Find-or-create: `attribute` gets the first attached attribute of its
  // class. When there is none and `create` is TRUE it gets a new one (owned
  // by this stroke when ownsAttributes, else the class's shared instance),
  // which is NOT attached: call addAttribute after writing its values. With
  // `create` TRUE the attribute is cleared and remembers `state`.
  void getColorAttribute(SoGSColor *&attribute, SoState *state, bool create);
  void getEdgeIDAttribute(SoGSEdgeID *&attribute, SoState *state, bool create);
  void getObjectIDAttribute(SoGSObjectID *&attribute, SoState *state, bool create);
  void getVisibilityAttribute(SoGSVisibility *&attribute, SoState *state, bool create);
  void getTexParameterAttribute(SoGSTexParameter *&attribute, SoState *state, bool create);
  void getOrientationAttribute(SoGSOrientation *&attribute, SoState *state, bool create);
  void getThicknessAttribute(SoGSThickness *&attribute, SoState *state, bool create);
  void getDashedAttribute(SoGSDashed *&attribute, SoState *state, bool create);
  void getPriorityAttribute(SoGSPriority *&attribute, SoState *state, bool create);
  void getNormalAttribute(SoGSNormal *&attribute, SoState *state, bool create);
  // The same for any of the ten attribute classes.
  template <class Attribute>
  void getAttribute(Attribute *&attribute, SoState *state, bool create);
  // The first attached attribute of the class, or null.
  template <class Attribute>
  Attribute *findAttribute(void) const
  {
    for (SoGStroke *attached : attributes)
      if (Attribute *found = dynamic_cast<Attribute *>(attached))
        return found;
    return nullptr;
  }

  // The list named by readFromListA / writeToListA.
  SoMFInt32 &readList(void) { return readFromListA ? indicesA : indicesB; }
  const SoMFInt32 &readList(void) const { return readFromListA ? indicesA : indicesB; }
  SoMFInt32 &writeList(void) { return writeToListA ? indicesA : indicesB; }
  const SoMFInt32 &writeList(void) const { return writeToListA ? indicesA : indicesB; }

  bool readFromListA;
  bool writeToListA;
  bool priorityActive;
  bool attributesDirty;
  int32_t numCoords;
  int32_t numIndicesA;
  int32_t numIndicesB;
  SoGSPriority *priority;
  bool ownsAttributes;
  SoMFVec3f coords;
  SoMFInt32 indicesA;
  SoMFInt32 indicesB;
  SoMFInt32 indexMap;
  // For each position of the write list, the priority given to addIndex
  // (-2: none); emptied with the index map. The priority attribute's remap
  // reads it: a given priority wins, an entry without one keeps its
  // source's value, an inserted vertex gets 0 and a separator -1.
  std::vector<int32_t> writtenPriorities;
  std::vector<SoGStroke *> attributes;

private:
  int32_t &writeCount(void) { return writeToListA ? numIndicesA : numIndicesB; }
  SoGSPriority *findPriority(void) const;
};

#endif // LUMIVAR_STROKE_SOSTROKE_H
