/*
 * Moves HQ line sets in and out of a collection record kept in the traversal state. currentLines
 * reads coordinates, indices, thickness and density from their elements; doAction then stores them
 * into a new record, appends them to the current record, or copies the record back into those
 * elements. Each store or merge empties the line elements afterwards, so nodes after the merger
 * see no lines until a restore. The record pointer is carried by SoLineMergerElementHQ, while the
 * record owned by this node lives in the stored member.
 */
#include <Lumivar/hq/SoLineMergerHQ.h>

#include <Lumivar/hq/SoLineDensityElementHQ.h>
#include <Lumivar/hq/SoLineMergerElementHQ.h>
#include <Lumivar/hq/SoLineThicknessElement.h>
#include <Lumivar/stroke/SoLineCoordinateIndexElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCoordinateElement.h>

namespace {

// Registers an element type once and enables it for both actions this node handles.
template <class Element>
void enableInBoth()
{
  if (Element::getClassTypeId() == SoType::badType())
    Element::initClass();
  SO_ENABLE(SoGLRenderAction, Element);
  SO_ENABLE(SoCallbackAction, Element);
}

// The current HQ line set as the state holds it.
SbMergedLinesHQ::Lines currentLines(SoState *state)
{
  SbMergedLinesHQ::Lines lines;
  if (state->isElementEnabled(SoCoordinateElement::getClassStackIndex())) {
    const SoCoordinateElement *coords = SoCoordinateElement::getInstance(state);
    // Only 3D coordinate arrays are taken; otherwise the coordinate members keep their
    // default-constructed values.
    if (coords->is3D()) {
      lines.coords = coords->getArrayPtr3();
      lines.numCoords = coords->getNum();
    }
  }
  if (const SoLineCoordinateIndexElement *indices = SoLineCoordinateIndexElement::getInstance(state)) {
    lines.indices = indices->indices;
    lines.numIndices = indices->numIndices;
  }
  // count is reused by both get calls; a count is kept only with a non-null array, so a null array
  // always pairs with 0.
  int32_t count = 0;
  const float *values = nullptr;
  SoLineThicknessElement::get(state, count, values);
  lines.thickness = values;
  lines.numThickness = values ? count : 0;
  SoLineDensityElementHQ::get(state, count, values);
  lines.density = values;
  lines.numDensity = values ? count : 0;
  return lines;
}

// A non-null one-point array for empty coordinate sets, so every set3 call in this file receives a
// valid pointer even with count 0.
const SbVec3f kNoCoords[1] = {SbVec3f(0.0f, 0.0f, 0.0f)};

} // namespace

SO_NODE_SOURCE(SoLineMergerHQ);

void SoLineMergerHQ::initClass(void)
{
  // Registered as a group, but doAction never calls the group traversal, so children are not
  // visited in these actions.
  SO_NODE_INIT_CLASS(SoLineMergerHQ, SoGroup, "Group");
  enableInBoth<SoLineMergerElementHQ>();
  enableInBoth<SoLineCoordinateIndexElement>();
  enableInBoth<SoLineThicknessElement>();
  enableInBoth<SoLineDensityElementHQ>();
  SO_ENABLE(SoGLRenderAction, SoCoordinateElement);
  SO_ENABLE(SoCallbackAction, SoCoordinateElement);
}

SoLineMergerHQ::SoLineMergerHQ(void)
{
  SO_NODE_CONSTRUCTOR(SoLineMergerHQ);
  SO_NODE_ADD_FIELD(method, (LM_STORE));
  SO_NODE_DEFINE_ENUM_VALUE(Method, LM_STORE);
  SO_NODE_DEFINE_ENUM_VALUE(Method, LM_MERGE);
  SO_NODE_DEFINE_ENUM_VALUE(Method, LM_RESTORE);
  SO_NODE_SET_SF_ENUM_TYPE(method, Method);
}

SoLineMergerHQ::~SoLineMergerHQ()
{
}

// Replaces all four line elements with empty ones at this node; the coordinate element gets
// kNoCoords, the others null with count 0.
void SoLineMergerHQ::emptyLines(SoState *state)
{
  SoCoordinateElement::set3(state, this, 0, kNoCoords);
  SoLineCoordinateIndexElement::set(state, this, 0, nullptr);
  SoLineThicknessElement::set(state, this, 0, nullptr);
  SoLineDensityElementHQ::set(state, this, 0, nullptr);
}

void SoLineMergerHQ::doAction(SoAction *action)
{
  SoState *state = action->getState();
  // Only the actions that enable the line elements (GL render, callback).
  if (!state->isElementEnabled(SoCoordinateElement::getClassStackIndex()) ||
      !state->isElementEnabled(SoLineMergerElementHQ::getClassStackIndex()))
    return;
  // Null when no record is current; merge and restore then leave the state unchanged.
  SbMergedLinesHQ *record = SoLineMergerElementHQ::get(state);
  switch (method.getValue()) {
  case LM_STORE: {
    // The new record first: the current lines may live in the old one.
    std::unique_ptr<SbMergedLinesHQ> fresh(new SbMergedLinesHQ);
    fresh->store(currentLines(state));
    // Emptied only after store has read the current lines, and before the new record becomes
    // current.
    emptyLines(state);
    SoLineMergerElementHQ::set(state, this, fresh.get());
    // The element already points at the fresh record; moving it into stored keeps it alive and
    // frees the previous one.
    stored = std::move(fresh);
    break;
  }
  case LM_MERGE:
    if (!record)
      return;
    // Appends to whatever record the element points at, then empties the line set as a store does.
    record->merge(currentLines(state));
    emptyLines(state);
    break;
  case LM_RESTORE:
    if (!record)
      return;
    // Each array is copied into restored, so the elements set below point at this node's own
    // storage, overwritten by its next restore.
    restored.coordinates = record->coordinates;
    restored.indices = record->indices;
    restored.thickness = record->thickness;
    restored.density = record->density;
    restored.count = record->count;
    // An empty coordinate vector passes kNoCoords, matching emptyLines; the other three pass
    // data() with the size.
    SoCoordinateElement::set3(state, this, int32_t(restored.coordinates.size()),
                              restored.coordinates.empty() ? kNoCoords
                                                           : restored.coordinates.data());
    SoLineCoordinateIndexElement::set(state, this, int32_t(restored.indices.size()),
                                      restored.indices.data());
    SoLineThicknessElement::set(state, this, int32_t(restored.thickness.size()),
                                restored.thickness.data());
    SoLineDensityElementHQ::set(state, this, int32_t(restored.density.size()),
                                restored.density.data());
    break;
  // Any other enum value read from a scene file leaves the state as it was.
  default:
    break;
  }
}

void SoLineMergerHQ::GLRender(SoGLRenderAction *action)
{
  SoLineMergerHQ::doAction(action);
}

void SoLineMergerHQ::callback(SoCallbackAction *action)
{
  SoLineMergerHQ::doAction(action);
}
