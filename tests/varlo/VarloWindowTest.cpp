// The demo window as built: menus, tool windows, texts, the state after start,
// idle behaviour and quitting.

#include "VarloTestSupport.h"

#include <Lumivar/edges/SfCompSilhouette.h>
#include <Lumivar/edges/SoGenerateEdgesFeatureLines.h>
#include <Lumivar/edges/SoGenerateEdgesSilhouette.h>
#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/lines/SoLinePurifier.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/mesh/SoModifyWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>

#include <Inventor/misc/SoState.h>
#include <Lumivar/lines/SoLineColor.h>

#include <Inventor/Qt/SoQt.h>
#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSwitch.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace varlotest;

namespace {

// Flattens a menu into the texts of its actions, in menu order, writing "-" for each separator so
// an expected list also pins where separators sit; a submenu shows up by the text of the action
// that opens it.
QStringList actionTexts(QMenu *menu)
{
  QStringList texts;
  for (QAction *action : menu->actions())
    texts << (action->isSeparator() ? QString("-") : action->text());
  return texts;
}

// Finds a top-level menu by its exact text, ampersand included, so "&File" matches and "File" does
// not. The first match wins. When none matches it records a non-fatal failure and returns nullptr,
// so the test keeps running and the caller must cope with null.
QMenu *menuBarMenu(const char *title)
{
  for (QAction *action : window()->menuBar()->actions())
    if (action->text() == title)
      return action->menu();
  ADD_FAILURE() << "no menu " << title;
  return nullptr;
}

// The checked radio button's text in the box with this title.
QString checkedIn(QWidget *parent, const char *title)
{
  // findChildren searches recursively, so nested group boxes count too. The first checked radio
  // button in the first box with this exact title is returned; "(none)" comes back both when no
  // box has the title and when no button in it is checked.
  for (QGroupBox *box : parent->findChildren<QGroupBox *>())
    if (box->title() == title)
      for (QRadioButton *button : box->findChildren<QRadioButton *>())
        if (button->isChecked())
          return button->text();
  return "(none)";
}

} // namespace

// Checks the menu bar order and each menu's items with their mnemonics and separators, plus the
// shortcuts of the items that have one.
TEST(VarloWindow, MenusInOrderWithTheirItemsAndShortcuts)
{
  QStringList bar;
  for (QAction *action : window()->menuBar()->actions())
    bar << action->text();
  EXPECT_EQ(bar, QStringList({"&File", "&Steganography", "&Model Options",
                              "View &Options", "&Help"}));

  EXPECT_EQ(actionTexts(menuBarMenu("&File")),
            QStringList({"&Open Model File", "Write Model to &VRML File ...",
                         "Write Model to &IV File ...", "-",
                         "Write Lines to &PDF File ...",
                         "Write Lines to &TXT File ...", "-", "&Quit"}));
  EXPECT_EQ(menuItem(menuBarMenu("&File"), "&Open Model File")->shortcut(),
            QKeySequence("Ctrl+O"));
  EXPECT_EQ(menuItem(menuBarMenu("&File"), "&Quit")->shortcut(),
            QKeySequence("Ctrl+Q"));

  EXPECT_EQ(actionTexts(menuBarMenu("&Steganography")),
            QStringList({"Write String Line Width Steganography PDF File ...",
                         "Write String Line Ratio Steganography PDF File ...",
                         "Write String Angled Lines Steganography PDF File ...",
                         "Write String Line Length Steganography PDF File ...",
                         "Write String Line Color Steganography PDF File ...", "-",
                         "Write Image Line Width Steganography PDF File ...",
                         "Write Image Line Ratio Steganography PDF File ..."}));

  QMenu *model = menuBarMenu("&Model Options");
  EXPECT_EQ(actionTexts(model),
            QStringList({"&Model Information ...", "&Model Settings",
                         "&Curvature Modes ...", "Sub&division ...", "&Reset Scene"}));
  // A plain item's menu() is null, so the assert stops the test before a missing submenu is
  // dereferenced below.
  QMenu *settings = menuItem(model, "&Model Settings")->menu();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isTearOffEnabled());
  EXPECT_EQ(actionTexts(settings),
            QStringList({"Generate &Winged Edge", "&Connect Objects"}));
  EXPECT_EQ(menuItem(settings, "Generate &Winged Edge")->shortcut(),
            QKeySequence("Ctrl+W"));
  EXPECT_EQ(menuItem(settings, "&Connect Objects")->shortcut(),
            QKeySequence("Ctrl+C"));

  QMenu *view = menuBarMenu("View &Options");
  EXPECT_EQ(actionTexts(view),
            QStringList({"&Appearance", "&Visualization ...", "&Line Styles ...",
                         "&Feature Line Algorithms ...", "&Artifacts"}));
  QMenu *appearance = menuItem(view, "&Appearance")->menu();
  QMenu *artifacts = menuItem(view, "&Artifacts")->menu();
  // Both submenus must exist before their tear-off flags are read; ASSERT_TRUE ends the test on
  // the first null.
  ASSERT_TRUE(appearance && artifacts);
  EXPECT_TRUE(appearance->isTearOffEnabled());
  EXPECT_TRUE(artifacts->isTearOffEnabled());
  EXPECT_EQ(actionTexts(appearance),
            QStringList({"&Background black/white", "Line &Antialiasing",
                         "&Fill Line Cracks", "&Hide Backfaces"}));
  EXPECT_EQ(actionTexts(artifacts),
            QStringList({"Mesh &Zig-Zag Repair", "&Triangle Chunk Repair",
                         "&Line Zig-Zag Repair", "&Short Edges Repair",
                         "Sharp &Angles Repair"}));

  EXPECT_EQ(actionTexts(menuBarMenu("&Help")), QStringList({"&About"}));
}

// The check marks after start agree with what the primed slots applied.
TEST(VarloWindow, StartCheckMarksAndBackground)
{
  // w reaches the window's menus, viewer and scene nodes through its accessors; everything below
  // reads state and changes nothing.
  VarloInspector w = inspect();
  // Each row is one checkable menu item and the check state it must show right after start. The
  // item text is streamed into every failure message so the failing row can be identified.
  struct Row {
    QMenu *menu;
    const char *item;
    bool checked;
  } rows[] = {
      {w.modelSettingsMenu(), "Generate &Winged Edge", true},
      {w.modelSettingsMenu(), "&Connect Objects", false},
      {w.appearanceMenu(), "&Background black/white", false},
      {w.appearanceMenu(), "Line &Antialiasing", true},
      {w.appearanceMenu(), "&Fill Line Cracks", true},
      {w.appearanceMenu(), "&Hide Backfaces", true},
      {w.artifactsMenu(), "Mesh &Zig-Zag Repair", true},
      {w.artifactsMenu(), "&Triangle Chunk Repair", true},
      {w.artifactsMenu(), "&Line Zig-Zag Repair", true},
      {w.artifactsMenu(), "&Short Edges Repair", true},
      {w.artifactsMenu(), "Sharp &Angles Repair", true},
  };
  for (const Row &row : rows) {
    QAction *action = menuItem(row.menu, row.item);
    // An ASSERT inside the loop ends the whole test at the first missing item, so later rows go
    // unchecked in that run.
    ASSERT_NE(action, nullptr) << row.item;
    EXPECT_TRUE(action->isCheckable()) << row.item;
    EXPECT_EQ(action->isChecked(), row.checked) << row.item;
  }

  // initFlags set a black background; priming the menu cleared it.
  EXPECT_FALSE(w.blackBackground());
  EXPECT_TRUE(w.buildWingedEdge());
  // A white viewer background goes with the cleared flag, while the base colour, the first entry
  // of its multi-value rgb field, is black.
  EXPECT_EQ(w.viewer()->getBackgroundColor(), SbColor(1, 1, 1));
  EXPECT_EQ(w.baseColor()->rgb[0], SbColor(0, 0, 0));
  // The viewer starts with an orthographic camera, which is why the orthographic silhouette mode
  // is the one checked later as PreProcessing.
  EXPECT_EQ(w.viewer()->getCameraType(), SoOrthographicCamera::getClassTypeId());
  // whichChild 0 selects the first child of the pipeline switch.
  EXPECT_EQ(w.pipelineSwitch()->whichChild.getValue(), 0);
  EXPECT_DOUBLE_EQ(w.exportLineWidth(), 5.0);
  // Every style texture slot is still empty at start; no texture has been loaded yet.
  for (SoTexture2 *texture : w.styleTextures())
    EXPECT_EQ(texture, nullptr);

  // What the primed toggles and the widgets' first slot calls applied.
  EXPECT_TRUE(w.displayStrokes()->mAntialiasing.getValue());
  EXPECT_TRUE(w.displayStrokes()->mFillLineCracks.getValue());
  EXPECT_EQ(w.displayStrokes()->mColor.getValue(), SbColor(0, 0, 0));
  EXPECT_FLOAT_EQ(w.displayStrokes()->mLineWidth.getValue(), 5.0f);
  EXPECT_FLOAT_EQ(w.lineThickener()->amplitude.getValue(), 0.5f);
  EXPECT_TRUE(w.texturedRemover()->active.getValue());
  EXPECT_TRUE(w.colouredRemover()->active.getValue());
  EXPECT_TRUE(w.zigZagPurifier()->active.getValue());
  EXPECT_TRUE(w.shortSegmentPurifier()->active.getValue());
  EXPECT_TRUE(w.sharpAnglePurifier()->active.getValue());
  EXPECT_EQ(w.lineColor()->mColorChooser.getValue(), SoLineColor::COLOR_EVERYTHING_EQUALLY);
  // showLineStrips and sCameraStatic are static members, so their values are shared by every
  // instance and persist across tests run in the same process.
  EXPECT_EQ(SoLineShape::showLineStrips, 0);
  EXPECT_EQ(w.wingedEdge()->visualizationMode.getValue(), SoWingedEdge::VIS_MODE_FACES);
  EXPECT_TRUE(w.wingedEdge()->sendLines.getValue());

  SoGenerateEdgesSilhouette *silhouettes = w.silhouetteEdges();
  EXPECT_TRUE(silhouettes->mZigZagRepair.getValue());
  EXPECT_TRUE(silhouettes->mTriangleRepair.getValue());
  EXPECT_EQ(silhouettes->mGenSilOrtho.getValue(), SoGenerateEdgesSilhouette::GEN_SIL_ORTHO_PP);
  EXPECT_EQ(silhouettes->mGenSilPersp.getValue(), SoGenerateEdgesSilhouette::GEN_SIL_PERSP_BF);
  // The three generators are cast to their common base because a braced list needs one element
  // type; that lets one loop check the shared mDifferentStrokesOnly field on each.
  for (SoGenerateEdges *edges : {static_cast<SoGenerateEdges *>(silhouettes),
                                 static_cast<SoGenerateEdges *>(w.borderEdges()),
                                 static_cast<SoGenerateEdges *>(w.sharpEdges())})
    EXPECT_TRUE(edges->mDifferentStrokesOnly.getValue());
  // None of the three generators computes at start, which fits the Silhouette, Border and Sharp
  // Edges boxes all being unchecked in StartStateOfTheToolWindows.
  EXPECT_FALSE(silhouettes->mDoComputation.getValue());
  EXPECT_FALSE(w.borderEdges()->mDoComputation.getValue());
  EXPECT_FALSE(w.sharpEdges()->mDoComputation.getValue());
  // 115 degrees agrees with the start value of both Sharp Angle spin boxes and with the modifier's
  // sharpAngle below.
  EXPECT_FLOAT_EQ(w.sharpEdges()->mSharpEdgesAngle.getValue(), 115.0f);
  EXPECT_EQ(SfCompSilhouette::sCameraStatic, 0);

  SoModifyWingedEdge *modify = w.modifyWingedEdge();
  EXPECT_FALSE(modify->connectObjects.getValue());
  EXPECT_FLOAT_EQ(modify->sharpAngle.getValue(), 115.0f);
  EXPECT_FLOAT_EQ(modify->smoothingSpeed.getValue(), 1.0f);
  EXPECT_FALSE(modify->useSharpAngles.getValue());
  EXPECT_FALSE(modify->polygonationMode.getValue());
  // Fields are listed as pointers so one loop covers all four step counts of the same field type;
  // each starts at zero, matching the step spin boxes.
  for (SoSFInt32 *steps : {&modify->dividingSteps, &modify->adaptiveSubdivisionSteps,
                           &modify->subdivisionSteps, &modify->smoothingSteps})
    EXPECT_EQ(steps->getValue(), 0);
  // Every mode field starts at SUBDIVIDE_LOOP, which lines up with each subdivision list starting
  // at index 0, "Loop".
  for (SoSFEnum *mode : {&modify->dividingMode, &modify->adaptiveSubdivisionMode,
                         &modify->subdivisionMode})
    EXPECT_EQ(mode->getValue(), SoModifyWingedEdge::SUBDIVIDE_LOOP);
}

// Checks the start values of widgets inside the tool windows, each looked up under its own window
// by name.
TEST(VarloWindow, StartStateOfTheToolWindows)
{
  QWidget *subdivision = toolWindow("Subdivision Settings");
  QWidget *visualization = toolWindow("Visualization");
  QWidget *lineStyle = toolWindow("Line Style and Texture Settings");
  QWidget *features = toolWindow("Feature Line Algorithms");
  QWidget *curvature = toolWindow("Curvature Mode Settings");
  // All five windows must exist before any is searched; the assert stops the test on the first
  // null.
  ASSERT_TRUE(subdivision && visualization && lineStyle && features && curvature);

  // Each row gives a window, a spin box name, its start value and its range. "Sharp Angle" appears
  // twice because the name is used in two windows, and each is checked under its own parent.
  struct Spin {
    QWidget *window;
    const char *name;
    int value, minimum, maximum;
  } spins[] = {
      {subdivision, "Dividing Steps", 0, 0, 99},
      {subdivision, "Adaptive Loop Subdivision Steps", 0, 0, 99},
      {subdivision, "Subdivision Steps", 0, 0, 99},
      {subdivision, "Smoothing Steps", 0, 0, 99},
      {subdivision, "Sharp Angle", 115, 0, 360},
      {visualization, "Sharp Angle", 115, 0, 360},
      {lineStyle, "Texture Size", 5, 0, 100},
  };
  for (const Spin &s : spins) {
    auto *spin = child<QSpinBox>(s.window, s.name);
    ASSERT_NE(spin, nullptr) << s.name;
    EXPECT_EQ(spin->value(), s.value) << s.name;
    EXPECT_EQ(spin->minimum(), s.minimum) << s.name;
    EXPECT_EQ(spin->maximum(), s.maximum) << s.name;
  }

  struct Combo {
    const char *name;
    QStringList items;
  } combos[] = {
      {"Adaptive Subdivision Algorithm", {"Loop", "Modified Butterfly"}},
      {"Subdivision Algorithm", {"Loop", "Modified Butterfly", "Catmull-Clark"}},
  };
  // Every listed combo must start on its first item and be non-editable; those two checks carry no
  // name in their messages.
  for (const Combo &c : combos) {
    auto *combo = child<QComboBox>(subdivision, c.name);
    ASSERT_NE(combo, nullptr) << c.name;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
      items << combo->itemText(i);
    EXPECT_EQ(items, c.items) << c.name;
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(combo->isEditable());
  }
  // Two lists share the name "Subdivision Algorithm": the regular one has
  // four schemes.
  int fourSchemes = 0;
  // The comparison adds as 0 or 1, so fourSchemes counts the lists with exactly four items whose
  // fourth is "Doo-Sabin"; requiring 1 means exactly one such list exists among all combos in the
  // window.
  for (QComboBox *combo : subdivision->findChildren<QComboBox *>())
    fourSchemes += combo->count() == 4 && combo->itemText(3) == "Doo-Sabin";
  EXPECT_EQ(fourSchemes, 1);

  EXPECT_EQ(child<QLineEdit>(subdivision, "Smoothing Speed")->text(), "1.0");

  struct Check {
    QWidget *window;
    const char *name;
    bool on;
  } checks[] = {
      {subdivision, "Sharp Angles Check", false},
      {subdivision, "Large Faces Check", false},
      {visualization, "Silhouette Edges", false},
      {visualization, "Border Edges", false},
      {visualization, "Sharp Edges", false},
      {visualization, "Hidden Line Removal", true},
      {visualization, "Avoid Double Strokes", true},
      {visualization, "Camera Static", false},
      {lineStyle, "Line Styles", true},
      {lineStyle, "Line Strips", false},
  };
  for (const Check &c : checks) {
    auto *check = child<QCheckBox>(c.window, c.name);
    ASSERT_NE(check, nullptr) << c.name;
    EXPECT_EQ(check->isChecked(), c.on) << c.name;
    // Every one of these check boxes has empty text of its own.
    EXPECT_TRUE(check->text().isEmpty()) << c.name;
  }

  // Titles and button texts are compared exactly, so they must be spelled as the widgets spell
  // them.
  EXPECT_EQ(checkedIn(curvature, "Choose Curvature Mode"), "Heuristic Curvature");
  EXPECT_EQ(checkedIn(visualization, "Choose Visialuzation Mode"), "Flat Shading");
  EXPECT_EQ(checkedIn(features, "Orthographic Proj"), "PreProcessing");
  EXPECT_EQ(checkedIn(features, "Perspective Proj"), "BruteForce");
  EXPECT_EQ(checkedIn(lineStyle, "Color Mode"), "Color Everything Equally");
  // Several boxes share the title "Choose Line Texture". Each one found must hold 14 radio
  // buttons, and the bool added per box counts those whose first button starts checked; 4 means
  // exactly four boxes start that way.
  int chalk = 0;
  for (QGroupBox *box : lineStyle->findChildren<QGroupBox *>())
    if (box->title() == "Choose Line Texture") {
      ASSERT_EQ(box->findChildren<QRadioButton *>().size(), 14);
      chalk += box->findChildren<QRadioButton *>()[0]->isChecked();
    }
  EXPECT_EQ(chalk, 4);
  // The 13 buttons are counted across the whole window in findChildren order; index 7 is pinned by
  // its text.
  ASSERT_EQ(curvature->findChildren<QRadioButton *>().size(), 13);
  EXPECT_EQ(curvature->findChildren<QRadioButton *>()[7]->text(), "Min/Max Seperately");
}

TEST(VarloWindow, ToolWindowsAndInfoLine)
{
  // Each row pairs a tool window's lookup name with its expected caption; the line style window is
  // the one whose caption differs from its name.
  struct Tool {
    const char *name;
    const char *caption;
  } tools[] = {
      {"Model Information", "Model Information"},
      {"Subdivision Settings", "Subdivision Settings"},
      {"Line Style and Texture Settings", "Line Texture Settings"},
      {"Feature Line Algorithms", "Feature Line Algorithms"},
      {"Visualization", "Visualization"},
      {"Curvature Mode Settings", "Curvature Mode Settings"},
  };
  for (const Tool &t : tools) {
    // qobject_cast yields nullptr when the widget is not a QMainWindow, which the assert then
    // reports by name.
    auto *tool = qobject_cast<QMainWindow *>(toolWindow(t.name));
    ASSERT_NE(tool, nullptr) << t.name;
    EXPECT_EQ(tool->windowTitle(), t.caption);
    // Each tool window is a top-level window of its own and starts hidden.
    EXPECT_TRUE(tool->isWindow());
    EXPECT_FALSE(tool->isVisible()) << t.name;
  }

  // Rows cover the info line of the main window and labels in two tool windows; texts are compared
  // exactly, trailing spaces included.
  struct Label {
    QWidget *parent;
    const char *name;
    const char *text;
  } labels[] = {
      {window(), "Filename Label", "File:"},
      {window(), "Filename", "(none)"},
      {window(), "Face Number Orig Label", "Face Number (Original Model):"},
      {window(), "Face Number Orig", "0"},
      {window(), "FPS Label", "Fps:"},
      {window(), "Misc Space Label", ""},
      {toolWindow("Model Information"), "Object Number Label", "Object Number: "},
      {toolWindow("Model Information"), "Vertex Number", "0"},
      {toolWindow("Line Style and Texture Settings"), "Texture Size Label",
       "Line Texture Size: "},
      {toolWindow("Line Style and Texture Settings"), "Line Strips Label",
       "Show Line Strips "},
  };
  for (const Label &l : labels) {
    auto *label = child<QLabel>(l.parent, l.name);
    ASSERT_NE(label, nullptr) << l.name;
    EXPECT_EQ(label->text(), l.text) << l.name;
  }
  EXPECT_EQ(window()->objectName(), "mainWindow");

  // Choosing the item twice shows the one window.
  QMenu *model = menuBarMenu("&Model Options");
  // The count of QMainWindow children before and after triggering the item twice must match, so
  // showing the window does not create another.
  const int before = window()->findChildren<QMainWindow *>().size();
  menuItem(model, "&Model Information ...")->trigger();
  menuItem(model, "&Model Information ...")->trigger();
  settle(50);
  EXPECT_TRUE(toolWindow("Model Information")->isVisible());
  EXPECT_EQ(window()->findChildren<QMainWindow *>().size(), before);
  // Closing only hides the window; it can still be found afterwards.
  toolWindow("Model Information")->close();
  EXPECT_FALSE(toolWindow("Model Information")->isVisible());
  EXPECT_NE(toolWindow("Model Information"), nullptr);
}

TEST(VarloWindow, AboutBox)
{
  // window() is called only for its effect, before the message box answer is set up; its result is
  // unused.
  window();
  MessageBoxSeen seen;
  // seen records whether a message box appeared and its caption and text.
  answerNextMessageBox(seen);
  menuItem(menuBarMenu("&Help"), "&About")->trigger();
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.caption, "Silhouette and Winged Edge Demo Application v1.3");
  // Only the opening and one later passage of the text are checked, with the embedded line breaks,
  // so other parts of the text may vary.
  EXPECT_TRUE(seen.text.startsWith(
      "This application demonstrates the generation of\nWinged Edge data "
      "structure within Lumivar.\nIt shows the implemented functionality of\n"
      "the Winged Edge and the generation of stylized\nsilhouettes at "
      "interactive rates."));
  EXPECT_TRUE(seen.text.contains(
      "Supports the export of the modified meshes to\nVRML 2.0 and Inventor "
      "2.1. Also provides vector\ngraphic export to PDF."));
}

// Once the first frames are drawn, an idle window changes nothing in its
// scene, so the viewer schedules no redraw. (Frames themselves are not
// counted: other test windows on the display cause exposes.)
TEST(VarloWindow, DoesNotRedrawWhenIdle)
{
  window();
  // Scene changes are sampled in one-second windows; quietAfter counts busy seconds and the loop
  // stops at the first quiet one. The test fails only if fifteen seconds in a row were busy, then
  // two further seconds must be fully quiet.
  int quietAfter = 0;
  while (countSceneChanges(1000) > 0 && quietAfter < 15)
    ++quietAfter;
  EXPECT_LT(quietAfter, 15);
  EXPECT_EQ(countSceneChanges(2000), 0);
  // Drawing frames changes nothing either.
  EXPECT_EQ(countSceneChanges(500, [] {
              renderFrame();
              renderFrame();
            }),
            0);
}

// The frame rate shows once frames have been timed: "0" after the first
// frame (not one frame over the time since the epoch), then a rate.
TEST(VarloWindow, FrameRateShowsOnceFramesAreTimed)
{
  window();
  // The rate label is fetched once and read again after each frame below.
  auto *rate = child<QLabel>(window(), "FPS Number");
  // Read where the first frame left it: on a busy machine the window may
  // draw again more than a second later before it is handed over.
  EXPECT_EQ(firstFrameRate(), "0");
  // The label changes once more than a second has passed between frames
  // (a minute is the guard against a label that never changes).
  QElapsedTimer timer;
  // The loop draws frames for at least 1.5 seconds and until the label leaves "0", but never past
  // 60 seconds.
  timer.start();
  while ((timer.elapsed() < 1500 || rate->text() == "0") && timer.elapsed() < 60000)
    renderFrame();
  bool number = false;
  const double fps = rate->text().toDouble(&number);
  EXPECT_TRUE(number) << rate->text().toStdString();
  EXPECT_GT(fps, 1e-3);
  EXPECT_LT(fps, 1e5);
}

// "&Quit" closes the window, which ends the main loop.
TEST(VarloWindow, QuitEndsTheMainLoop)
{
  window();
  QAction *quit = menuItem(menuBarMenu("&File"), "&Quit");
  ASSERT_NE(quit, nullptr);
  bool timedOut = false;
  // The trigger is queued 300 ms ahead so it fires inside the running main loop; with quit as
  // context the call is dropped if the action is destroyed first.
  QTimer::singleShot(300, quit, &QAction::trigger);
  // After 20 seconds this timer ends the main loop with code 1 and sets timedOut, so a Quit that
  // fails to end the loop fails the test instead of hanging it.
  QTimer::singleShot(20000, [&timedOut] {
    timedOut = true;
    QApplication::exit(1);
  });
  SoQt::mainLoop();
  EXPECT_FALSE(timedOut);
  // window() still returns the window after the loop ends, and it must now be hidden.
  EXPECT_FALSE(window()->isVisible());
}
