// The slots as the meta-object calls them: value tables (indices outside a
// table change nothing) and the menu toggles.

#include "VarloTestSupport.h"

#include <Lumivar/edges/SfCompSilhouette.h>
#include <Lumivar/edges/SoGenerateEdgesFeatureLines.h>
#include <Lumivar/edges/SoGenerateEdgesSilhouette.h>
#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/lines/SoLinePurifier.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoModifyWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>

#include <Inventor/misc/SoState.h>
#include <Lumivar/lines/SoLineColor.h>

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoSwitch.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpinBox>
#include <QMenu>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace varlotest;

namespace {

// Marks a row whose expected value is the reading taken before the call. NaN is used because no
// field reading equals it, and checkRows tests it with isnan since NaN never compares equal.
constexpr double kUnchanged = NAN;

// One slot call: the slot name, its int argument, a reader that returns the current target value
// as a double, and the expected result.
struct ValueRow {
  const char *slot;
  int argument;
  std::function<double()> read;
  double expected; // kUnchanged: the value from before the call
};

// Rows run in order against shared window state, so a kUnchanged row expects whatever the row
// before it left. For example, changeCurvatureMode(13) after (12) must still read CURV_SING_INDEX.
void checkRows(const std::vector<ValueRow> &rows)
{
  for (const ValueRow &row : rows) {
    const double before = row.read();
    invoke(row.slot, row.argument);
    const double expected = std::isnan(row.expected) ? before : row.expected;
    // Exact equality holds because each reader widens its field to double, and every expected
    // value is an enum or a widened number.
    EXPECT_EQ(row.read(), expected) << row.slot << "(" << row.argument << ")";
  }
}

} // namespace

TEST(VarloSlots, ValueTables)
{
  VarloInspector w = inspect();
  SoGenerateWingedEdge *generator = w.generateWingedEdgeNode();
  auto curvature = [generator] { return double(generator->curvatureMode.getValue()); };
  // Indices 0 to 12 form the table; 13 and -1 fall outside it and must leave the previous mode in
  // place.
  checkRows({
      {"changeCurvatureMode", 0, curvature, SoGenerateWingedEdge::CURV_AVERAGE},
      {"changeCurvatureMode", 7, curvature, SoGenerateWingedEdge::CURV_MINMAX_SEPERATELY},
      {"changeCurvatureMode", 12, curvature, SoGenerateWingedEdge::CURV_SING_INDEX},
      {"changeCurvatureMode", 13, curvature, kUnchanged},
      {"changeCurvatureMode", -1, curvature, kUnchanged},
      {"changeCurvatureMode", 3, curvature, SoGenerateWingedEdge::CURV_MEAN},
  });

  SoLineColor *colour = w.lineColor();
  auto chooser = [colour] { return double(colour->mColorChooser.getValue()); };
  checkRows({
      {"changeLineColorMode", 1, chooser, SoLineColor::COLOR_OBJECTS_DIFFERENTLY},
      {"changeLineColorMode", 2, chooser, SoLineColor::COLOR_EDGES_DIFFERENTLY},
      {"changeLineColorMode", 3, chooser, kUnchanged},
      {"changeLineColorMode", -1, chooser, kUnchanged},
      {"changeLineColorMode", 0, chooser, SoLineColor::COLOR_EVERYTHING_EQUALLY},
  });

  // One slot writes three targets, and each row reads a different one. The amplitude is the
  // argument times 0.1f, so 12 gives 12 * 0.1f widened to double, which is the same float
  // computation the expected value uses. The stroke width and the export width take the argument
  // itself.
  auto amplitude = [&w] { return double(w.lineThickener()->amplitude.getValue()); };
  auto width = [&w] { return double(w.displayStrokes()->mLineWidth.getValue()); };
  auto exportWidth = [&w] { return w.exportLineWidth(); };
  checkRows({
      {"changeLineTextureSizeMode", 12, amplitude, double(12 * 0.1f)},
      {"changeLineTextureSizeMode", 7, width, 7},
      {"changeLineTextureSizeMode", 9, exportWidth, 9},
      {"changeLineTextureSizeMode", 0, amplitude, 0},
  });

  SoWingedEdge *display = w.wingedEdge();
  auto visual = [display] { return double(display->visualizationMode.getValue()); };
  // Table indices 0 to 6; 7 and -1 lie outside it.
  checkRows({
      {"changeVisualizationMode", 0, visual, SoWingedEdge::VIS_MODE_LINES},
      {"changeVisualizationMode", 2, visual, SoWingedEdge::VIS_MODE_COLORED_FACES},
      {"changeVisualizationMode", 3, visual, SoWingedEdge::VIS_MODE_THREE_COLORED_FACES},
      {"changeVisualizationMode", 4, visual, SoWingedEdge::VIS_MODE_DIRECTION_LINES},
      {"changeVisualizationMode", 5, visual, SoWingedEdge::VIS_MODE_Z_BUFFER},
      {"changeVisualizationMode", 6, visual, SoWingedEdge::VIS_MODE_NOTHING},
      {"changeVisualizationMode", 7, visual, kUnchanged},
      {"changeVisualizationMode", -1, visual, kUnchanged},
      {"changeVisualizationMode", 1, visual, SoWingedEdge::VIS_MODE_FACES},
  });

  SoGenerateEdgesSilhouette *silhouettes = w.silhouetteEdges();
  auto ortho = [silhouettes] { return double(silhouettes->mGenSilOrtho.getValue()); };
  auto persp = [silhouettes] { return double(silhouettes->mGenSilPersp.getValue()); };
  auto sharp = [&w] { return double(w.sharpEdges()->mSharpEdgesAngle.getValue()); };
  // The orthographic table has three entries (0 to 2) and the perspective table two (0 and 1). The
  // sharp-edge angle is taken as given, 360 included.
  checkRows({
      {"changeSilhouetteAlgoOrtho", 0, ortho, SoGenerateEdgesSilhouette::GEN_SIL_ORTHO_BF},
      {"changeSilhouetteAlgoOrtho", 2, ortho, SoGenerateEdgesSilhouette::GEN_SIL_ORTHO_BF_SUBPOLY},
      {"changeSilhouetteAlgoOrtho", 3, ortho, kUnchanged},
      {"changeSilhouetteAlgoOrtho", 1, ortho, SoGenerateEdgesSilhouette::GEN_SIL_ORTHO_PP},
      {"changeSilhouetteAlgoPersp", 1, persp, SoGenerateEdgesSilhouette::GEN_SIL_PERSP_BF_SUBPOLY},
      {"changeSilhouetteAlgoPersp", 2, persp, kUnchanged},
      {"changeSilhouetteAlgoPersp", -1, persp, kUnchanged},
      {"changeSilhouetteAlgoPersp", 0, persp, SoGenerateEdgesSilhouette::GEN_SIL_PERSP_BF},
      {"changeSharpEdgesAngleRender", 30, sharp, 30},
      {"changeSharpEdgesAngleRender", 360, sharp, 360},
  });

  SoModifyWingedEdge *modify = w.modifyWingedEdge();
  // Builds a reader for a single-value field by checking its type: float, then enum, otherwise
  // read as SoSFInt32. It holds a reference to the field, so each call returns the current value.
  auto field = [](SoSField &f) {
    return [&f] {
      if (f.isOfType(SoSFFloat::getClassTypeId()))
        return double(static_cast<SoSFFloat &>(f).getValue());
      if (f.isOfType(SoSFEnum::getClassTypeId()))
        return double(static_cast<SoSFEnum &>(f).getValue());
      return double(static_cast<SoSFInt32 &>(f).getValue());
    };
  };
  const auto LOOP = SoModifyWingedEdge::SUBDIVIDE_LOOP;
  const auto BUTTERFLY = SoModifyWingedEdge::SUBDIVIDE_MODIFIED_BUTTERFLY;
  const auto CATMULL = SoModifyWingedEdge::SUBDIVIDE_CATMULL_CLARK;
  const auto DOO = SoModifyWingedEdge::SUBDIVIDE_DOO_SABIN;
  // Table sizes by slot: adaptive subdivision has 2 entries, subdivision 4 and dividing 3. The
  // step counts and the subdivision angle pass straight through.
  checkRows({
      {"changeAdaptiveSubdivisionMode", 1, field(modify->adaptiveSubdivisionMode), BUTTERFLY},
      {"changeAdaptiveSubdivisionMode", 2, field(modify->adaptiveSubdivisionMode), kUnchanged},
      {"changeAdaptiveSubdivisionMode", 0, field(modify->adaptiveSubdivisionMode), LOOP},
      {"changeSubdivisionMode", 1, field(modify->subdivisionMode), BUTTERFLY},
      {"changeSubdivisionMode", 2, field(modify->subdivisionMode), CATMULL},
      {"changeSubdivisionMode", 3, field(modify->subdivisionMode), DOO},
      {"changeSubdivisionMode", 4, field(modify->subdivisionMode), kUnchanged},
      {"changeSubdivisionMode", 0, field(modify->subdivisionMode), LOOP},
      {"changeDividingMode", 2, field(modify->dividingMode), CATMULL},
      {"changeDividingMode", 1, field(modify->dividingMode), BUTTERFLY},
      {"changeDividingMode", 3, field(modify->dividingMode), kUnchanged},
      {"changeDividingMode", -1, field(modify->dividingMode), kUnchanged},
      {"changeDividingMode", 0, field(modify->dividingMode), LOOP},
      {"changeDividingSteps", 2, field(modify->dividingSteps), 2},
      {"changeAdaptiveSubdivisionSteps", 3, field(modify->adaptiveSubdivisionSteps), 3},
      {"changeSubdivisionSteps", 4, field(modify->subdivisionSteps), 4},
      {"changeSmoothingSteps", 5, field(modify->smoothingSteps), 5},
      {"changeSharpEdgesAngleSubdiv", 90, field(modify->sharpAngle), 90},
  });

  // In this build no texture group has a target: nothing changes, nothing
  // breaks, inside or outside the list.
  for (int item : {0, 13, 14, -1})
    for (const char *slot : {"changeLineTextureMode1", "changeLineTextureMode2",
                             "changeLineTextureMode3", "changeLineTextureMode4"})
      invoke(slot, item);
}

TEST(VarloSlots, CheckBoxSlots)
{
  VarloInspector w = inspect();
  // Each slot is driven off and then on, so both states of every target are checked.
  for (bool on : {false, true}) {
    // One slot drives both removers and all nineteen hide-switches: seven textured, plus two
    // hidden parts for each of six coloured ids.
    invoke("changeEdgeHLRMode", on);
    EXPECT_EQ(w.texturedRemover()->active.getValue(), on);
    EXPECT_EQ(w.colouredRemover()->active.getValue(), on);
    // The hidden-line styles of the six objects and the mesh lines, textured
    // and coloured.
    ASSERT_EQ(w.hiddenLineStyles().size(), 7u + 12u);
    for (SoSwitch *style : w.hiddenLineStyles())
      EXPECT_EQ(style->whichChild.getValue(), on ? SO_SWITCH_ALL : SO_SWITCH_NONE);
    invoke("changeSilhouetteMode", on);
    EXPECT_EQ(w.silhouetteEdges()->mDoComputation.getValue(), on);
    invoke("changeBorderEdgesMode", on);
    EXPECT_EQ(w.borderEdges()->mDoComputation.getValue(), on);
    invoke("changeSharpEdgesMode", on);
    EXPECT_EQ(w.sharpEdges()->mDoComputation.getValue(), on);
    invoke("changeDiffStrokesMode", on);
    EXPECT_EQ(w.silhouetteEdges()->mDifferentStrokesOnly.getValue(), on);
    EXPECT_EQ(w.borderEdges()->mDifferentStrokesOnly.getValue(), on);
    EXPECT_EQ(w.sharpEdges()->mDifferentStrokesOnly.getValue(), on);
    invoke("changeSharpAngleMode", on);
    EXPECT_EQ(w.modifyWingedEdge()->useSharpAngles.getValue(), on);
    invoke("changePolygonationMode", on);
    EXPECT_EQ(w.modifyWingedEdge()->polygonationMode.getValue(), on);
    invoke("changeLineStripMode", on);
    // showLineStrips is a static of SoLineShape, shared by every instance and stored as an int.
    EXPECT_EQ(SoLineShape::showLineStrips, on ? 1 : 0);
    invoke("changeLineStyleMode", on);
    // When on, the slot selects the textured pipeline (child 0) and makes the winged edge send its
    // lines; when off, it selects the coloured pipeline (child 1).
    EXPECT_EQ(w.pipelineSwitch()->whichChild.getValue(), on ? 0 : 1);
    EXPECT_EQ(w.wingedEdge()->sendLines.getValue(), on);
  }
}

// Each toggle applies its flag and shows it in its check mark; a second
// choice undoes the first.
TEST(VarloSlots, MenuTogglesTwice)
{
  // A menu action, found by its text with the & shortcut marker, together with a reader of the
  // state that action controls.
  VarloInspector w = inspect();
  struct Toggle {
    QMenu *menu;
    const char *item;
    std::function<bool()> applied;
  } toggles[] = {
      {w.modelSettingsMenu(), "&Connect Objects",
       [&w] { return w.modifyWingedEdge()->connectObjects.getValue() != 0; }},
      {w.modelSettingsMenu(), "Generate &Winged Edge",
       [&w] { return w.generateWingedEdgeNode()->doBuildWingedEdge.getValue() != 0; }},
      {w.appearanceMenu(), "&Background black/white",
       [&w] { return w.viewer()->getBackgroundColor() == SbColor(0, 0, 0); }},
      {w.appearanceMenu(), "&Hide Backfaces",
       [&w] { return w.wingedEdge()->hideBackfaces.getValue() != 0; }},
      {w.appearanceMenu(), "Line &Antialiasing",
       [&w] { return w.displayStrokes()->mAntialiasing.getValue() != 0; }},
      {w.appearanceMenu(), "&Fill Line Cracks",
       [&w] { return w.displayStrokes()->mFillLineCracks.getValue() != 0; }},
      {w.artifactsMenu(), "Mesh &Zig-Zag Repair",
       [&w] { return w.silhouetteEdges()->mZigZagRepair.getValue() != 0; }},
      {w.artifactsMenu(), "&Triangle Chunk Repair",
       [&w] { return w.silhouetteEdges()->mTriangleRepair.getValue() != 0; }},
      {w.artifactsMenu(), "&Line Zig-Zag Repair",
       [&w] { return w.zigZagPurifier()->active.getValue() != 0; }},
      {w.artifactsMenu(), "&Short Edges Repair",
       [&w] { return w.shortSegmentPurifier()->active.getValue() != 0; }},
      {w.artifactsMenu(), "Sharp &Angles Repair",
       [&w] { return w.sharpAnglePurifier()->active.getValue() != 0; }},
  };
  for (const Toggle &t : toggles) {
    QAction *action = menuItem(t.menu, t.item);
    ASSERT_NE(action, nullptr);
    // The initial check mark must match the applied state; the two triggers below then flip it and
    // flip it back.
    const bool start = action->isChecked();
    if (t.applied) {
      EXPECT_EQ(t.applied(), start) << t.item;
    }
    for (int i = 1; i <= 2; ++i) {
      action->trigger();
      // For the first trigger (odd i) the expected state is the opposite of start; for the second
      // it is start again.
      const bool now = i % 2 ? !start : start;
      EXPECT_EQ(action->isChecked(), now) << t.item << " #" << i;
      if (t.applied) {
        EXPECT_EQ(t.applied(), now) << t.item << " #" << i;
      }
    }
  }
}

// The smoothing speed is read from its line edit when Return is pressed;
// text that is no number, and 0, give the speed 1.
TEST(VarloSlots, SmoothingSpeedText)
{
  VarloInspector w = inspect();
  QLineEdit *edit = child<QLineEdit>(toolWindow("Subdivision Settings"), "Smoothing Speed");
  const struct {
    const char *text;
    float speed;
  } rows[] = {{"2.5", 2.5f}, {"-2", -2.0f}, {"abc", 1.0f}, {"0", 1.0f}, {"", 1.0f}, {"0.25", 0.25f}};
  for (const auto &row : rows) {
    // The speed is reset to 7 before each row, so a row expecting 1 shows that the slot wrote 1,
    // not that it left the old value.
    w.modifyWingedEdge()->smoothingSpeed = 7.0f;
    edit->setText(row.text);
    // Emits the edit's returnPressed signal through the meta-object; the edit's connected slot
    // then reads the text.
    QMetaObject::invokeMethod(edit, "returnPressed");
    EXPECT_FLOAT_EQ(w.modifyWingedEdge()->smoothingSpeed.getValue(), row.speed) << row.text;
  }
}

// The info line shows the input's face count and the modified one's: a
// regular subdivision step makes four faces of each triangle.
TEST(VarloSlots, SubdivisionStepShowsInTheFaceCounts)
{
  window();
  loadModel("models/box.iv");
  // A frame is rendered and events are settled before the labels are read, so they hold the counts
  // of the loaded model.
  renderFrame();
  settle(100);
  QLabel *original = child<QLabel>(window(), "Face Number Orig");
  QLabel *modified = child<QLabel>(window(), "Face Number");
  const int faces = original->text().toInt();
  ASSERT_GT(faces, 0);
  EXPECT_EQ(modified->text().toInt(), faces);
  // One subdivision step; the frame rendered after it recomputes the modified mesh. With n faces
  // read before, the labels must show n for the original and 4n for the modified mesh.
  child<QSpinBox>(toolWindow("Subdivision Settings"), "Subdivision Steps")->setValue(1);
  settle(100);
  renderFrame();
  settle(100);
  EXPECT_EQ(original->text().toInt(), faces);
  EXPECT_EQ(modified->text().toInt(), 4 * faces);
  // The "Model Information" tool window shows the modified count as well.
  EXPECT_EQ(child<QLabel>(toolWindow("Model Information"), "Face Number")->text().toInt(),
            4 * faces);
}

// The camera-static switch ignores the state it is given: each call turns
// the library's flag over, in step with the check box.
TEST(VarloSlots, CameraStaticToggles)
{
  QCheckBox *box = child<QCheckBox>(toolWindow("Visualization"), "Camera Static");
  // The check box sets the flag to 1 and clears it to 0. After that, two direct calls with false
  // turn it from 0 to 1 and then back to 0.
  box->setChecked(true);
  EXPECT_EQ(SfCompSilhouette::sCameraStatic, 1);
  box->setChecked(false);
  EXPECT_EQ(SfCompSilhouette::sCameraStatic, 0);
  invoke("changeCameraStaticMode", false);
  EXPECT_EQ(SfCompSilhouette::sCameraStatic, 1);
  invoke("changeCameraStaticMode", false);
  EXPECT_EQ(SfCompSilhouette::sCameraStatic, 0);
}

// The background colours follow the flag together.
TEST(VarloSlots, BlackBackground)
{
  VarloInspector w = inspect();
  // A single trigger must turn the background black, so the toggle is expected to start at white.
  menuItem(w.appearanceMenu(), "&Background black/white")->trigger();
  EXPECT_TRUE(w.blackBackground());
  EXPECT_EQ(w.viewer()->getBackgroundColor(), SbColor(0, 0, 0));
  // The base colour and the stroke colour turn white together with the background.
  EXPECT_EQ(w.baseColor()->rgb[0], SbColor(1, 1, 1));
  EXPECT_EQ(w.displayStrokes()->mColor.getValue(), SbColor(1, 1, 1));
  Frame frame = renderFrame();
  ASSERT_GT(frame.width, 0);
  // Every pixel of the rendered frame must count as dark.
  EXPECT_EQ(frame.countDark(), frame.width * frame.height);
}
