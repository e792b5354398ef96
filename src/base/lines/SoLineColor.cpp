/*
 * Colours the current stroke in place. doAction takes one of three ways: mSetColor forces mColor
 * on every vertex; otherwise mColorChooser selects colouring by object id or by edge id, and
 * COLOR_EVERYTHING_EQUALLY then leaves the stroke as it is. The colour attribute is fetched from
 * the stroke, written for every read-list position and handed back with addAttribute. colorTable
 * is filled once in the constructor and read by colorByID on every pass.
 */
#include <Lumivar/lines/SoLineColor.h>

#include <Lumivar/lines/LineStyleVariant.h>

#include <Lumivar/stroke/SoGSColor.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSObjectID.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

SO_NODE_SOURCE(SoLineColor);

void SoLineColor::initClass(void)
{
  SO_NODE_INIT_CLASS(SoLineColor, SoNode, "Node");
  if (SoStrokeElement::getClassTypeId() == SoType::badType())
    SoStrokeElement::initClass();
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
}

SoLineColor::SoLineColor(void)
{
  SO_NODE_CONSTRUCTOR(SoLineColor);
  SO_NODE_ADD_FIELD(mSetColor, (FALSE));
  SO_NODE_ADD_FIELD(mColor, (0.0f, 1.0f, 0.0f));
  SO_NODE_ADD_FIELD(mColorChooser, (COLOR_EVERYTHING_EQUALLY));
  SO_NODE_DEFINE_ENUM_VALUE(eColorChooser_, COLOR_EVERYTHING_EQUALLY);
  SO_NODE_DEFINE_ENUM_VALUE(eColorChooser_, COLOR_OBJECTS_DIFFERENTLY);
  SO_NODE_DEFINE_ENUM_VALUE(eColorChooser_, COLOR_EDGES_DIFFERENTLY);
  SO_NODE_SET_SF_ENUM_TYPE(mColorChooser, eColorChooser_);
  initColorTable();
}

SoLineColor::~SoLineColor()
{
}

// A function-local static: built on the first call and shared by every caller afterwards.
const std::vector<SbVec3f> &SoLineColor::sixColorTable(void)
{
  static const std::vector<SbVec3f> table = {
      {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f},
      {0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.5f}};
  return table;
}

const std::vector<SbVec3f> &SoLineColor::elevenColorTable(void)
{
  static const std::vector<SbVec3f> table = {
      {0.3f, 0.3f, 0.3f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
      {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
      {1.0f, 0.3f, 0.0f}, {1.0f, 0.3f, 0.3f}, {1.0f, 1.0f, 0.3f}};
  return table;
}

void SoLineColor::initColorTable(void)
{
  colorTable = Lumivar::lineColorTable();
}

void SoLineColor::GLRender(SoGLRenderAction *action)
{
  // Writes into the stroke on every traversal: never cache it away.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLineColor::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLineColor::doAction(SoAction *action)
{
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  // Fewer than 2 coordinates or 3 list entries: the stroke keeps its colours.
  if (!stroke || stroke->coords.getNum() < 2 || stroke->readList().getNum() < 3)
    return;
  // mSetColor wins over mColorChooser.
  if (mSetColor.getValue()) {
    colorEqually(stroke, state);
    return;
  }
  switch (mColorChooser.getValue()) {
  case COLOR_OBJECTS_DIFFERENTLY:
    colorByObjectID(stroke, state);
    break;
  case COLOR_EDGES_DIFFERENTLY:
    colorByEdgeID(stroke, state);
    break;
  // COLOR_EVERYTHING_EQUALLY acts only through mSetColor; here the colours stay.
  default:
    break;
  }
}

void SoLineColor::colorEqually(SoStroke *stroke, SoState *state)
{
  SoGSColor *color = nullptr;
  stroke->getColorAttribute(color, state, true);
  const SoMFInt32 &list = stroke->readList();
  const SbVec3f separator(-1.0f, -1.0f, -1.0f);
  // Every read-list position is written, so the attribute is exactly as long as the list.
  for (int32_t p = 0; p < list.getNum(); ++p)
    color->setValue(p, list[p] == -1 ? separator : SbVec3f(mColor.getValue().getValue()));
  stroke->addAttribute(color);
}

void SoLineColor::colorByObjectID(SoStroke *stroke, SoState *state)
{
  SoGSObjectID *ids = nullptr;
  // The id attribute is only looked up; when the stroke returns none, no colour is written.
  stroke->getObjectIDAttribute(ids, state, false);
  if (ids)
    colorByID(stroke, state, ids->values.getValues(0), ids->values.getNum());
}

void SoLineColor::colorByEdgeID(SoStroke *stroke, SoState *state)
{
  SoGSEdgeID *ids = nullptr;
  stroke->getEdgeIDAttribute(ids, state, false);
  if (ids)
    colorByID(stroke, state, ids->values.getValues(0), ids->values.getNum());
}

void SoLineColor::colorByID(SoStroke *stroke, SoState *state, const int32_t *ids, int32_t numIds)
{
  SoGSColor *color = nullptr;
  stroke->getColorAttribute(color, state, true);
  const SoMFInt32 &list = stroke->readList();
  // A table size of 0 sends every id to mColor, which also keeps the modulo below from dividing by
  // zero.
  const int32_t tableSize = static_cast<int32_t>(colorTable.size());
  const SbVec3f separator(-1.0f, -1.0f, -1.0f);
  const SbVec3f single(mColor.getValue().getValue());
  // With 6 table colours, id 8 gets entry 2 and id -2 gets mColor; a position past the ids counts
  // as -1 at a separator and as -2 elsewhere.
  for (int32_t p = 0; p < list.getNum(); ++p) {
    // Positions the id attribute holds no value for count as no id.
    const int32_t id = p < numIds ? ids[p] : (list[p] == -1 ? -1 : -2);
    if (id == -1)
      color->setValue(p, separator);
    else if (id < 0 || tableSize == 0)
      color->setValue(p, single);  // no object (-2) has no table entry
    else
      color->setValue(p, colorTable[id % tableSize]);
  }
  stroke->addAttribute(color);
}
