/*
 * Edge generator base: getStroke finds the stroke already current in SoStrokeElement, or refills
 * the shared stroke from the line set in the state. addEdges then appends the edges a subclass
 * found, and setStroke makes the stroke current so later generators of the same traversal append
 * to it instead of refilling it. Each index written also gets an edge kind, object id and normal
 * at the same position, and other attributes are padded, so every attribute list stays as long as
 * the index list. With mDifferentStrokesOnly, a StrokeLookup answers which coordinates and
 * segments the stroke already holds.
 */
#include <Lumivar/edges/SoGenerateEdges.h>

#include <Lumivar/stroke/PolylineWalk.h>

#include <Lumivar/edges/LineSetIndices.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSNormal.h>
#include <Lumivar/stroke/SoGSObjectID.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/misc/SoState.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

SO_NODE_ABSTRACT_SOURCE(SoGenerateEdges);

namespace {

// Exact-match lookups that answer as SoStroke::findCoord (the first equal
// coordinate) and SoStroke::isSegment do, in constant time instead of a scan
// of the stroke per edge.
class StrokeLookup {
public:
  // Built from the stroke as it stands before the new edges: every coordinate (the first index
  // wins among equal ones) and every polyline of the write list.
  explicit StrokeLookup(const SoStroke &stroke)
  {
    for (int32_t i = 0; i < stroke.coords.getNum(); ++i)
      addCoord(stroke.coords[i], i);
    const SoMFInt32 &list = stroke.writeList();
    const int32_t *entries = list.getValues(0);
    walkPolylines(entries, list.getNum(), [&](int32_t start, int32_t end) {
      if (end > start)
        addPolyline(entries + start, entries + end);
    });
  }

  // Coordinates with a NaN are never stored, so they are never found and each gets a new index.
  int32_t findCoord(const SbVec3f &p) const
  {
    const auto found = coords_.find(key(p));
    return hasKey(p) && found != coords_.end() ? found->second : -1;
  }
  // Remembers index i for p unless an earlier coordinate equals p.
  void addCoord(const SbVec3f &p, int32_t i)
  {
    // emplace leaves an existing entry alone, so the first index for a coordinate stays.
    if (hasKey(p))
      coords_.emplace(key(p), i);
  }

  // isSegment(a, b) holds when a polyline meets a before b and ends with b,
  // or meets b before a and ends with a: the pairs (x, last) for every x met
  // before the polyline's first `last`, and (last, last).
  bool isSegment(int32_t a, int32_t b) const
  {
    // Example: after addPolyline over {3,5,7} the pairs are (3,7), (5,7) and (7,7); isSegment(7,5)
    // holds through (5,7), while isSegment(3,5) does not.
    return pairs_.count(pair(a, b)) || pairs_.count(pair(b, a));
  }
  void addPolyline(const int32_t *begin, const int32_t *end)
  {
    // Needs a non-empty range. The loop stops at the first entry equal to last, so later entries
    // are not paired; a two-entry {a,b} gives (a,b) and (b,b), or only (a,a) when a equals b.
    const int32_t last = end[-1];
    for (const int32_t *p = begin; *p != last; ++p)
      pairs_.insert(pair(*p, last));
    pairs_.insert(pair(last, last));
  }

private:
  // Bit patterns of the three floats. memcmp equality agrees with float == because keys are made
  // only from NaN-free points, with -0 turned into 0.
  struct Key {
    std::uint32_t bits[3];
    bool operator==(const Key &other) const
    {
      return std::memcmp(bits, other.bits, sizeof bits) == 0;
    }
  };
  struct KeyHash {
    size_t operator()(const Key &k) const
    {
      // Each word is scaled by its own constant and the results are XORed; equal keys hash
      // equally, which is all the map relies on.
      return (size_t(k.bits[0]) * 73856093u) ^ (size_t(k.bits[1]) * 19349663u) ^
             (size_t(k.bits[2]) * 83492791u);
    }
  };
  // Coordinates compare with ==: -0 equals 0, NaN equals nothing.
  static bool hasKey(const SbVec3f &p) { return p[0] == p[0] && p[1] == p[1] && p[2] == p[2]; }
  static Key key(const SbVec3f &p)
  {
    Key k;
    for (int i = 0; i < 3; ++i) {
      // -0 == 0 holds, so -0 is stored as +0 and both map to one key.
      const float value = p[i] == 0.0f ? 0.0f : p[i];
      std::memcpy(&k.bits[i], &value, sizeof value);
    }
    return k;
  }
  static std::uint64_t pair(int32_t a, int32_t b)
  {
    // Going through uint32_t keeps a negative b such as -1 in the low half only; (a,b) and (b,a)
    // are different keys.
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
  }

  // First stroke index seen for each coordinate.
  std::unordered_map<Key, int32_t, KeyHash> coords_;
  // Packed (x, last) pairs added by addPolyline.
  std::unordered_set<std::uint64_t> pairs_;
};

// Pads an attribute holding values of type T to `count` with its separator
// value; false when it is not of that type.
template <class T, class F>
bool padAttribute(SoGStroke *attribute, int32_t count)
{
  // The cast tells the attribute's value type. The caller tries the types in turn and stops at the
  // first match, even when nothing needed padding.
  SoGSData<T, F> *data = dynamic_cast<SoGSData<T, F> *>(attribute);
  if (!data)
    return false;
  // An attribute never written has nothing to keep in step.
  if (data->values.getNum() > 0)
    for (int32_t i = data->values.getNum(); i < count; ++i)
      data->values.set1Value(i, SoGSData<T, F>::separatorValue());
  return true;
}

void writeValues(SoGSEdgeID *kind, SoGSObjectID *object, SoGSNormal *normal, int32_t position,
                 int32_t kindValue, int32_t objectValue, const SbVec3f &normalValue)
{
  // addEdges fetches the attributes without creating them, so any of them may be null and only
  // those present are written.
  if (kind)
    kind->setValue(position, kindValue);
  if (object)
    object->setValue(position, objectValue);
  if (normal)
    normal->setValue(position, normalValue);
}

// Normal stored at separator positions, next to kind -1 and object -1.
const SbVec3f kSeparatorNormal(-1.0f, -1.0f, -1.0f);

} // namespace

void SoGenerateEdges::initClass(void)
{
  SO_NODE_INIT_ABSTRACT_CLASS(SoGenerateEdges, SoNode, "Node");
  // Elements are initialised once, whichever generator class is set up first.
  if (SoWingedEdgeElement::getClassTypeId() == SoType::badType())
    SoWingedEdgeElement::initClass();
  if (SoLineCoordinateIndexElement::getClassTypeId() == SoType::badType())
    SoLineCoordinateIndexElement::initClass();
  if (SoStrokeElement::getClassTypeId() == SoType::badType())
    SoStrokeElement::initClass();
  // Render traversals get the mesh, coordinate, line-index and stroke elements, because strokes
  // are built only there.
  SO_ENABLE(SoGLRenderAction, SoWingedEdgeElement);
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoGLRenderAction, SoLineCoordinateIndexElement);
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
  // The generators also compute (without strokes) in callback actions.
  SO_ENABLE(SoCallbackAction, SoWingedEdgeElement);
}

// meshId -1 matches no mesh stamp until a subclass sets it; stroke stays null until getStroke.
SoGenerateEdges::SoGenerateEdges(int type)
    : meshId(-1), edgeType(type), stroke(nullptr)
{
  SO_NODE_CONSTRUCTOR(SoGenerateEdges);
  SO_NODE_ADD_FIELD(mDifferentStrokesOnly, (FALSE));
}

SoGenerateEdges::~SoGenerateEdges()
{
  // The stroke is only forgotten here, not deleted.
  stroke = nullptr;
}

WingedEdgeMesh *SoGenerateEdges::getWingedEdge(SoState *state)
{
  return SoWingedEdgeElement::get(state);
}

void SoGenerateEdges::generateStrokes(SoState *state, WingedEdgeMesh *mesh,
                                      const WEEdgeList &edges)
{
  // The order matters: addEdges returns at once without a stroke, and setStroke is what lets the
  // next generator find this stroke instead of refilling the shared one.
  getStroke(state);
  addEdges(mesh, edges);
  setStroke(state);
}

void SoGenerateEdges::getStroke(SoState *state)
{
  // A stroke already in the element was made by an earlier generator of this traversal, and the
  // new edges are appended to it.
  stroke = SoStrokeElement::get(state);
  if (!stroke) {
    // Otherwise this is the first generator: the shared stroke is taken, and the current line set
    // goes into it before any edges.
    stroke = SoStroke::getSharedStroke(true);
    fillStrokeFromLines(state);
  }
}

void SoGenerateEdges::takeOverLineSet(SoAction *action)
{
  if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  SoState *state = action->getState();
  // A current stroke already holds the line set.
  if (SoStrokeElement::get(state))
    return;
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  // With no line set, no stroke is set, so a later generator may still fill the shared stroke.
  if (!lines || !lines->indices || lines->numIndices <= 0)
    return;
  // The shared stroke is filled afresh in every traversal.
  SoCacheElement::invalidate(state);
  // getStroke refills the shared stroke from the line set, and setStroke publishes it so later
  // generators append to it.
  getStroke(state);
  setStroke(state);
}

void SoGenerateEdges::fillStrokeFromLines(SoState *state)
{
  SoGSEdgeID *kind = nullptr;
  SoGSObjectID *object = nullptr;
  SoGSNormal *normal = nullptr;
  // Fetched with the state and true, where addEdges passes false; the three pointers are
  // dereferenced right after.
  stroke->getEdgeIDAttribute(kind, state, true);
  stroke->getObjectIDAttribute(object, state, true);
  stroke->getNormalAttribute(normal, state, true);
  kind->valid = false;
  object->valid = false;
  normal->valid = false;

  // Coordinates go in first, so stroke->numCoords bounds the line-set indices at the line set's
  // own coordinate count.
  if (state->isElementEnabled(SoCoordinateElement::getClassStackIndex())) {
    const SoCoordinateElement *coordinates = SoCoordinateElement::getInstance(state);
    for (int32_t i = 0; i < coordinates->getNum(); ++i)
      stroke->addCoord(coordinates->get3(i));
  }
  const SoLineCoordinateIndexElement *lines = SoLineCoordinateIndexElement::getInstance(state);
  const int32_t count = lines && lines->indices ? lines->numIndices : 0;
  // Each copied index gets its attribute values at the position addIndex returns. Separators get
  // kind -1, object -1 and kSeparatorNormal; line points get kind 0, object -2 and a zero normal.
  auto copy = [&](int32_t index, int32_t source) {
    const int32_t position = stroke->addIndex(index, source, -2);
    if (index == -1)
      writeValues(kind, object, normal, position, -1, -1, kSeparatorNormal);
    else
      writeValues(kind, object, normal, position, 0, -2, SbVec3f(0, 0, 0));
  };
  // The mesh coordinates appended later must not make a bad index valid;
  // every polyline of a stroke ends with -1 (the segment test relies on it).
  const int32_t *indices = count > 0 ? lines->indices : nullptr;
  const LineSetCopy copied = copyLineSetIndices(indices, count, stroke->numCoords, copy);
  // An unterminated last polyline gets its -1 here, so the first edge appended later starts a
  // polyline of its own.
  if (copied.open)
    copy(-1, -1);
  badIndexReport.update("SoGenerateEdges", copied, lines ? lines->getNodeId() : 0, indices, count,
                        stroke->coords.getValues(0), stroke->numCoords);
  // The attributes join the stroke only after the line set has been written through them.
  stroke->addAttribute(kind);
  stroke->addAttribute(object);
  stroke->addAttribute(normal);
}

void SoGenerateEdges::addEdges(WingedEdgeMesh *mesh, const WEEdgeList &edges)
{
  if (!stroke || !mesh)
    return;
  SoGSEdgeID *kind = nullptr;
  SoGSObjectID *object = nullptr;
  SoGSNormal *normal = nullptr;
  // Looked up without creating, so any of the three may be null; writeValues skips those.
  stroke->getEdgeIDAttribute(kind, nullptr, false);
  stroke->getObjectIDAttribute(object, nullptr, false);
  stroke->getNormalAttribute(normal, nullptr, false);

  const bool different = mDifferentStrokesOnly.getValue();
  // Built only with mDifferentStrokesOnly; otherwise every vertex record gets a new coordinate.
  std::unique_ptr<StrokeLookup> lookup(different ? new StrokeLookup(*stroke) : nullptr);
  // One stroke coordinate per mesh vertex record (unique also where two
  // objects share ids or vertex indices).
  std::unordered_map<const WEVertex *, int32_t> coordinateOf;
  // At most two vertices per edge.
  coordinateOf.reserve(2 * edges.size());
  // Gives the stroke coordinate index for a vertex record and computes it only once. With the
  // lookup, an equal earlier coordinate is reused; otherwise a new coordinate is added and, with
  // the lookup, registered for later edges.
  auto coordinate = [&](const WEVertex *v) {
    const auto inserted = coordinateOf.emplace(v, -1);
    int32_t &i = inserted.first->second;
    if (inserted.second) {
      i = different ? lookup->findCoord(v->position) : -1;
      if (i == -1) {
        i = stroke->addCoord(v->position);
        if (different)
          lookup->addCoord(v->position, i);
      }
    }
    return i;
  };
  for (const WEEdge *e : edges) {
    // Edges lacking either vertex are skipped and add nothing.
    if (!e || !e->vertex1 || !e->vertex2)
      continue;
    const int32_t a = coordinate(e->vertex1), b = coordinate(e->vertex2);
    // A newly added coordinate index is in no pair yet, so only an edge whose two ends both reuse
    // coordinates can be skipped.
    if (different && lookup->isSegment(a, b))
      continue;
    // Example: a stroke with 4 coordinates and edges (v1,v2), (v2,v3) of fresh vertices gives
    // coordinates 4, 5, 6 and indices 4 5 -1 5 6 -1. Each index carries edgeType, the edge's
    // objectId and the vertex normal.
    writeValues(kind, object, normal, stroke->addIndex(a, -1, -2), edgeType, e->objectId,
                e->vertex1->normal);
    writeValues(kind, object, normal, stroke->addIndex(b, -1, -2), edgeType, e->objectId,
                e->vertex2->normal);
    writeValues(kind, object, normal, stroke->addIndex(-1, -1, -2), -1, -1, kSeparatorNormal);
    if (different) {
      const int32_t segment[2] = {a, b};
      // Registers the new segment, so a later edge between the same coordinates, in either
      // direction, is skipped.
      lookup->addPolyline(segment, segment + 2);
    }
  }
  // Trims the coordinate and index fields to the counts the stroke tracks; count is the length of
  // whichever index list is being written.
  stroke->coords.setNum(stroke->numCoords);
  const int32_t count = stroke->writeToListA ? stroke->numIndicesA : stroke->numIndicesB;
  stroke->writeList().setNum(count);

  // The three attributes written above are left out. The others are padded with separator values
  // up to count, so every attribute again has one value per index.
  for (SoGStroke *attribute : stroke->attributes)
    if (attribute != kind && attribute != object && attribute != normal)
      padAttribute<int32_t, SoMFInt32>(attribute, count) ||
          padAttribute<float, SoMFFloat>(attribute, count) ||
          padAttribute<SbVec2f, SoMFVec2f>(attribute, count) ||
          padAttribute<SbVec3f, SoMFVec3f>(attribute, count);
}

void SoGenerateEdges::setStroke(SoState *state)
{
  SoStrokeElement::set(state, this, stroke);
}
