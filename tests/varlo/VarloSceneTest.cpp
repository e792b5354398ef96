// The scene the window builds: the frame, the two pipelines and the varlo
// line styles.

#include "VarloTestSupport.h"

#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/lines/SoLineOutput.h>
#include <Lumivar/lines/SoLinePurifier.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/lines/SoLineStyleFilter.h>
#include <Lumivar/lines/SoLineSubdivider.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/stroke/SoGStroke.h>

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/misc/SoState.h>
#include <Lumivar/lines/SoLineColor.h>

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varlotest;

namespace {

// Lists the type names of a group's direct children in child order, as the type system registers
// them, so built-in nodes appear without the So prefix (SoTexture2 shows as "Texture2") while the
// library's nodes keep it.
std::vector<std::string> childTypes(SoGroup *group)
{
  std::vector<std::string> types;
  for (int i = 0; i < group->getNumChildren(); ++i)
    types.push_back(group->getChild(i)->getTypeId().getName().getString());
  return types;
}

// Returns the file name of the first SoTexture2 among the filter's direct children; the children
// are scanned in order, so the texture's position inside the filter does not matter.
std::string textureOf(SoGroup *filter)
{
  for (int i = 0; i < filter->getNumChildren(); ++i)
    if (filter->getChild(i)->isOfType(SoTexture2::getClassTypeId()))
      return static_cast<SoTexture2 *>(filter->getChild(i))->filename.getValue().getString();
  // Reached when the filter holds no texture node; the empty result matches none of the expected
  // paths, so the comparison fails rather than the test crashing.
  return "";
}

// The filter of a pipeline child: the child itself, or the one below the
// switch that holds a hidden-line style.
SoNode *styleFilter(SoNode *child)
{
  // Plain filters are returned unchanged; only a switch is unwrapped.
  if (!child->isOfType(SoSwitch::getClassTypeId()))
    return child;
  auto *withRemoval = static_cast<SoSwitch *>(child);
  // The switch must wrap exactly one filter. An empty switch gives nullptr, which fails the
  // caller's comparison instead of being read.
  EXPECT_EQ(withRemoval->getNumChildren(), 1);
  return withRemoval->getNumChildren() ? withRemoval->getChild(0) : nullptr;
}

} // namespace

// Child 0 of the pipeline switch is the textured pipeline and child 1 the coloured one;
// changeLineStyleMode selects between them by these indices.
TEST(VarloScene, PipelinesInOrder)
{
  VarloInspector w = inspect();
  SoSwitch *pipelines = w.pipelineSwitch();
  ASSERT_EQ(pipelines->getNumChildren(), 2);
  auto *textured = static_cast<SoSeparator *>(pipelines->getChild(0));
  auto *coloured = static_cast<SoSeparator *>(pipelines->getChild(1));

  // The twelve nodes ahead of the textured style filters. The four purifier entries are only three
  // distinct nodes, as the identity checks below show.
  std::vector<std::string> texturedFrame = {
      "SoLineConcatenator",     "Texture2",          "SoLineParameterization",
      "SoLineHiddenLineRemover", "SoLinePurifier",   "SoLinePurifier",
      "SoLinePurifier",         "SoLinePurifier",    "SoLineCoordinateOrientation",
      "SoLineOutput",           "SoLineSubdivider",  "SoCycleObjectIds"};
  std::vector<std::string> types = childTypes(textured);
  // Fourteen children follow the head: a hidden and a visible filter for each of seven object ids,
  // at indices 12 to 25 (see TexturedStylesPerObject).
  ASSERT_EQ(types.size(), texturedFrame.size() + 14);
  EXPECT_EQ(std::vector<std::string>(types.begin(), types.begin() + texturedFrame.size()),
            texturedFrame);
  // Child 1 is the texture node; its file name is compared as an SbString and its mode must be
  // MODULATE, which combines the texture with the incoming colour.
  EXPECT_EQ(static_cast<SoTexture2 *>(textured->getChild(1))->filename.getValue(),
            SbString("textures/linetest.rgb"));
  EXPECT_EQ(static_cast<SoTexture2 *>(textured->getChild(1))->model.getValue(),
            SoTexture2::MODULATE);
  // Zig-zags are purified twice by the one node.
  EXPECT_EQ(textured->getChild(4), w.zigZagPurifier());
  // Children 4 and 7 are the same node, held twice in one group, so traversal runs it at both
  // places.
  EXPECT_EQ(textured->getChild(7), w.zigZagPurifier());
  EXPECT_EQ(textured->getChild(5), w.shortSegmentPurifier());
  EXPECT_EQ(textured->getChild(6), w.sharpAnglePurifier());
  EXPECT_EQ(w.zigZagPurifier()->purifyMethod.getValue(), SoLinePurifier::ELIMINATE_ZIG_ZAGS);
  EXPECT_EQ(w.shortSegmentPurifier()->purifyMethod.getValue(),
            SoLinePurifier::ELIMINATE_SHORT_SEGMENTS);
  EXPECT_EQ(w.sharpAnglePurifier()->purifyMethod.getValue(),
            SoLinePurifier::ELIMINATE_SHARP_ANGLES);
  // Child 9 must be the node the window keeps as its line output, and child 3 its textured
  // remover.
  EXPECT_EQ(textured->getChild(9), w.lineOutput());
  EXPECT_EQ(textured->getChild(3), w.texturedRemover());

  types = childTypes(coloured);
  // Five frame nodes, then eighteen filters: three per object id for six ids (see
  // ColouredStylesPerObject).
  ASSERT_EQ(types.size(), 5u + 18);
  EXPECT_EQ(types[0], "SoLineConcatenator");
  EXPECT_EQ(coloured->getChild(1), w.colouredRemover());
  EXPECT_EQ(coloured->getChild(2), w.colouredLineOutput());
  // Each pipeline has its own output node; the coloured one must be a separate instance from the
  // textured one.
  EXPECT_NE(w.colouredLineOutput(), w.lineOutput());
  EXPECT_EQ(types[3], "SoLineSubdivider");
  EXPECT_EQ(types[4], "SoCycleObjectIds");

  // Just before the pipelines, the depth both removers judge against
  // where the display node draws lines of its own: cleared, then the
  // faces'.
  SoSearchAction search;
  // Searching from the root gives the path to the pipeline switch; the node one step above its
  // tail is the group that holds the switch.
  search.setNode(pipelines);
  search.apply(w.root());
  ASSERT_NE(search.getPath(), nullptr);
  auto *model = static_cast<SoGroup *>(search.getPath()->getNodeFromTail(1));
  // The sibling immediately before the switch must be the face-depth group, so it is traversed
  // just ahead of either pipeline.
  EXPECT_EQ(model->getChild(model->findChild(pipelines) - 1), w.faceDepth());
  // The buffers are cleared first and the winged-edge faces are drawn second, in exactly this
  // child order.
  EXPECT_EQ(childTypes(w.faceDepth()),
            (std::vector<std::string>{"SoClearGLBuffers", "SoWingedEdge"}));

  // Both dash subdividers use a subdivide length of 10; the textured one makes 2 dashes and the
  // coloured one 3.
  auto *texturedDashes = static_cast<SoLineSubdivider *>(textured->getChild(10));
  auto *colouredDashes = static_cast<SoLineSubdivider *>(coloured->getChild(3));
  EXPECT_FLOAT_EQ(texturedDashes->subdivideLength.getValue(), 10);
  EXPECT_EQ(texturedDashes->numDashes.getValue(), 2);
  EXPECT_FLOAT_EQ(colouredDashes->subdivideLength.getValue(), 10);
  EXPECT_EQ(colouredDashes->numDashes.getValue(), 3);

  EXPECT_FLOAT_EQ(w.lineThickener()->thickenMethod.getValue(),
                  SoLineThickener::CONSTANT_TEXTURE_HEIGHT);
  // The window's own colour and display nodes are in no pipeline.
  for (SoGroup *pipeline : {static_cast<SoGroup *>(textured), static_cast<SoGroup *>(coloured)})
    for (int i = 0; i < pipeline->getNumChildren(); ++i)
      for (SoNode *own : {static_cast<SoNode *>(w.lineColor()),
                          static_cast<SoNode *>(w.displayStrokes())}) {
        // For each pipeline child and each of the window's two nodes, neither the child itself
        // nor, when it is a group, one of its direct children may be that node. Deeper levels are
        // not searched.
        EXPECT_NE(pipeline->getChild(i), own);
        if (pipeline->getChild(i)->isOfType(SoGroup::getClassTypeId())) {
          EXPECT_EQ(static_cast<SoGroup *>(pipeline->getChild(i))->findChild(own), -1);
        }
      }
}

// Per object id: hidden dashes of number 0 in pen, visible lines in the
// texture of the id, all through the shared thickener and line shape. The
// mesh lines of a line visualization (object id -2) are drawn like object 0.
TEST(VarloScene, TexturedStylesPerObject)
{
  // Seven ids in the order of the filter pairs. Pair k is texturedFilters()[2k] (hidden) and
  // [2k+1] (shown), found at children 12+2k and 13+2k; for k = 6 (id -2) that gives filters 12 and
  // 13 and children 24 and 25.
  VarloInspector w = inspect();
  const int ids[7] = {0, 1, 2, 3, 4, 5, -2};
  const char *visible[7] = {"textures/line2.rgb",        "textures/line.rgb",
                            "textures/pen_squiggle.rgb", "textures/vangogh.rgb",
                            "textures/pen_squiggle.rgb", "textures/vangogh.rgb",
                            "textures/line2.rgb"};
  auto *textured = static_cast<SoSeparator *>(w.pipelineSwitch()->getChild(0));
  ASSERT_EQ(w.texturedFilters().size(), 14u);
  for (int k = 0; k < 7; ++k) {
    const int id = ids[k];
    SoLineStyleFilter *hidden = w.texturedFilters()[2 * k];
    SoLineStyleFilter *shown = w.texturedFilters()[2 * k + 1];
    // The hidden filter may sit inside its hide-switch, so styleFilter unwraps it; the shown
    // filter is a direct child.
    EXPECT_EQ(styleFilter(textured->getChild(12 + 2 * k)), hidden);
    EXPECT_EQ(textured->getChild(13 + 2 * k), shown);
    for (SoLineStyleFilter *f : {hidden, shown}) {
      // Both filters select strokes by object id equal to the id and by visibility, but never by
      // edge id.
      EXPECT_TRUE(f->mObjectIDStroke.getValue());
      EXPECT_EQ(f->mObjectIDStrOp.getValue(), SoGStroke::EQUAL);
      EXPECT_EQ(f->mObjectIDVal.getValue(), id);
      EXPECT_TRUE(f->mVisibilityStroke.getValue());
      EXPECT_EQ(f->mVisibilityStrOp.getValue(), SoGStroke::EQUAL);
      EXPECT_FALSE(f->mEdgeIDStroke.getValue());
      // Three children: the texture (located by textureOf), a thickener and the shared line shape.
      ASSERT_EQ(f->getNumChildren(), 3);
      // The mesh lines (-2) thin, the objects' lines as the texture size says.
      EXPECT_EQ(f->getChild(1), id == -2 ? w.meshLineThickener() : w.lineThickener());
      EXPECT_EQ(f->getChild(2), w.lineShape());
    }
    // Hidden strokes match only dash number 0. Visible strokes have no dash criterion, so every
    // dash of a visible line is drawn.
    EXPECT_FALSE(hidden->mVisibilityVal.getValue());
    EXPECT_TRUE(hidden->mDashedStroke.getValue());
    EXPECT_EQ(hidden->mDashedStrOp.getValue(), SoGStroke::EQUAL);
    EXPECT_EQ(hidden->mDashedVal.getValue(), 0);
    EXPECT_EQ(textureOf(hidden), "textures/pen.rgb");
    EXPECT_TRUE(shown->mVisibilityVal.getValue());
    EXPECT_FALSE(shown->mDashedStroke.getValue());
    EXPECT_EQ(textureOf(shown), visible[k]) << id;
  }
}

// Three coloured filters per id: part 0 draws hidden dash 0, part 1 hidden dash 1, and part 2 the
// visible lines.
TEST(VarloScene, ColouredStylesPerObject)
{
  VarloInspector w = inspect();
  // RGB rows indexed by object id: visible line colours and the colours of hidden dash 1.
  const float visible[6][3] = {{0.6f, 0, 0}, {0, 0.6f, 0},       {0, 0, 0.6f},
                               {0.6f, 0.6f, 0}, {0.6f, 0, 0.6f}, {0, 0, 0}};
  const float dashes[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                              {1, 1, 0}, {1, 0, 1}, {0.5f, 0.5f, 0.5f}};
  ASSERT_EQ(w.colouredFilters().size(), 18u);
  for (int id = 0; id < 6; ++id)
    for (int part = 0; part < 3; ++part) {
      SoLineStyleFilter *f = w.colouredFilters()[3 * id + part];
      SCOPED_TRACE(testing::Message() << "id " << id << " part " << part);
      EXPECT_TRUE(f->mObjectIDStroke.getValue());
      EXPECT_EQ(f->mObjectIDVal.getValue(), id);
      EXPECT_TRUE(f->mVisibilityStroke.getValue());
      // Only part 2 matches visible strokes; parts 0 and 1 match hidden ones and also select a
      // dash number equal to the part.
      EXPECT_EQ(f->mVisibilityVal.getValue(), part == 2);
      EXPECT_EQ(f->mDashedStroke.getValue(), part < 2);
      if (part < 2) {
        EXPECT_EQ(f->mDashedVal.getValue(), part);
      }
      ASSERT_EQ(f->getNumChildren(), 2);
      ASSERT_TRUE(f->getChild(0)->isOfType(SoLineColor::getClassTypeId()));
      ASSERT_TRUE(f->getChild(1)->isOfType(SoDisplayStrokes::getClassTypeId()));
      auto *colour = static_cast<SoLineColor *>(f->getChild(0));
      auto *display = static_cast<SoDisplayStrokes *>(f->getChild(1));
      // Part 0 has no table row, so black is expected. For example, id 3 part 1 expects dashes[3]
      // = (1,1,0), and id 3 part 2 expects visible[3] = (0.6,0.6,0).
      const float *rgb = part == 0 ? nullptr : part == 1 ? dashes[id] : visible[id];
      // All three parts set their colour explicitly, so part 0 writes black rather than inheriting
      // the current colour.
      EXPECT_TRUE(colour->mSetColor.getValue());
      EXPECT_EQ(colour->mColor.getValue(),
                rgb ? SbColor(rgb[0], rgb[1], rgb[2]) : SbColor(0, 0, 0));
      // Visible lines are drawn 4 wide and both hidden parts 0.5 wide.
      EXPECT_FLOAT_EQ(display->mLineWidth.getValue(), part == 2 ? 4.0f : 0.5f);
    }
}
