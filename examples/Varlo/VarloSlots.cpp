/*
 * Qt slots of VarloApplication that turn GUI input into fields of Lumivar nodes in the scene
 * graph: winged-edge generation and modification, edge generators, line purifiers, hidden-line
 * removers, stroke display and output nodes. Menu toggles keep a function-local static flag that
 * they pass to toggle with the menu and item id, and they store toggle's result in the node field.
 * Slots driven by a button or combo index map it through a static table with lookUp, so an index
 * outside the table changes nothing. Export slots get a file name from varloDialogs and hand it to
 * armLineOutput or writeWingedEdge, which set up the output node and make it write.
 */
#include "VarloApplication.h"
#include "VarloDialogs.h"
#include "VarloImageCode.h"

#include <Lumivar/edges/SfCompSilhouette.h>
#include <Lumivar/edges/SoGenerateEdgesFeatureLines.h>
#include <Lumivar/edges/SoGenerateEdgesSilhouette.h>
#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineColor.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/lines/SoLineOutput.h>
#include <Lumivar/lines/SoLinePurifier.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/lines/SoLineThickener.h>
#include <Lumivar/lines/SoWingedEdgeOutput.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoModifyWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>

#include <QCheckBox>
#include <QFile>
#include <QGLWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <iostream>
#include <iterator>

namespace {

// A texture slot's combo item indexes this array directly; setStyleTexture ignores any item
// outside its 14 entries.
const char *const kTextureFiles[] = {
    "textures/chalk.rgb",    "textures/chalk_old.rgb",    "textures/line1.rgb",
    "textures/line2.rgb",    "textures/line.rgb",         "textures/linetest.rgb",
    "textures/oilpaint.rgb", "textures/pen.rgb",          "textures/pen_squiggle.rgb",
    "textures/pencil.rgb",   "textures/teapot.rgb",       "textures/test.rgb",
    "textures/vangogh.rgb",  "textures/watercolor.rgb"};

// The value of a GUI index in its table; false for an index outside it.
template <size_t N> bool lookUp(const int (&table)[N], int index, int &value)
{
  // With a three-entry table, index 3 or -1 returns false and leaves value untouched, so callers
  // read their uninitialised value only after a true result.
  if (index < 0 || index >= static_cast<int>(N))
    return false;
  value = table[index];
  return true;
}

} // namespace

void VarloApplication::render()
{
  // Slots that redraw also run while the constructor builds the window,
  // before the viewer has a GL context to draw into.
  if (viewer && isVisible())
    viewer->render();
}

void VarloApplication::renderUnshown()
{
  // qobject_cast yields null when the widget is not a QGLWidget, so a missing viewer and a widget
  // of another type both end at the early return.
  auto *area = qobject_cast<QGLWidget *>(viewer ? viewer->getGLWidget() : nullptr);
  if (!area || !isVisible())
    return;
  // Into the back buffer, which the next render clears before it is shown.
  area->makeCurrent();
  // Draws through the scene manager rather than viewer->render; armLineOutput relies on this one
  // traversal to run the armed output node while sendLines is on.
  viewer->getSceneManager()->render();
}

void VarloApplication::about()
{
  QMessageBox::about(
      this, "Silhouette and Winged Edge Demo Application v1.3",
      "This application demonstrates the generation of\n"
      "Winged Edge data structure within Lumivar.\n"
      "It shows the implemented functionality of\n"
      "the Winged Edge and the generation of stylized\n"
      "silhouettes at interactive rates.\n"
      "\n"
      "Supports the export of the modified meshes to\n"
      "VRML 2.0 and Inventor 2.1. Also provides vector\n"
      "graphic export to PDF.\n"
      "\n"
      "Thanks to our colleagues for their ideas, their models\n"
      "and their patience while testing.\n"
      "\n"
      "Uses Lumivar, Open Inventor (Coin), Qt, SoQt\n"
      "and libharu for writing PDF.\n"
      "\n"
      "Written by the Lumivar developers.");
}

void VarloApplication::openFile()
{
  // An empty path means the dialog was cancelled, and the current model stays loaded.
  const QString path = varloDialogs().openFileName(nullptr, QString(), "*.iv");
  if (path.isEmpty())
    return;
  // The viewer holds an empty separator while loadModel rebuilds the model under root, then gets
  // root back and viewWholeModel fits the view to it.
  auto *empty = new SoSeparator;
  viewer->setSceneGraph(empty);
  // encodeName turns the path into the 8-bit file-system encoding that loadModel takes as a C
  // string.
  loadModel(QFile::encodeName(path).constData());
  viewer->setSceneGraph(root);
  viewWholeModel();
}

void VarloApplication::resetScene()
{
  resetSceneTransforms();
}

void VarloApplication::generateWingedEdge(int id)
{
  // Each toggle slot has its own static flag, so its state lasts across calls; the initial value
  // is that toggle's starting state.
  static bool flag = true;
  buildWingedEdge = toggle(modelSettingsMenu, id, flag);
  // buildWingedEdge is a member rather than a node field, so updateWingedEdgeGeneration must run
  // for the change to take effect.
  updateWingedEdgeGeneration();
}

void VarloApplication::connectObjects(int id)
{
  static bool flag = false;
  modifyWingedEdge->connectObjects = toggle(modelSettingsMenu, id, flag);
}

void VarloApplication::changeBackgroundMode(int id)
{
  static bool flag = false;
  blackBackground = toggle(appearanceMenu, id, flag);
  // blackBackground is only a member; updateBackground is what applies it to the view.
  updateBackground();
}

void VarloApplication::changeAntialiasingMode(int id)
{
  static bool flag = true;
  displayStrokes->mAntialiasing = toggle(appearanceMenu, id, flag);
}

void VarloApplication::changeLineCrackMode(int id)
{
  static bool flag = true;
  displayStrokes->mFillLineCracks = toggle(appearanceMenu, id, flag);
}

void VarloApplication::changeBackfacesMode(int id)
{
  static bool flag = true;
  wingedEdge->hideBackfaces = toggle(appearanceMenu, id, flag);
  // Hidden backfaces change what depth the faces give, so updateFaceDepth follows, as it does
  // after sendLines and visualizationMode change.
  updateFaceDepth();
}

void VarloApplication::changeSilhouetteMode(bool on)
{
  silhouetteEdges->mDoComputation = on;
}

void VarloApplication::changeEdgeHLRMode(bool on)
{
  texturedRemover->active = on;
  colouredRemover->active = on;
  // Each hidden-line style switch shows all its children when removal is on and none when off,
  // kept in step with both removers.
  for (SoSwitch *style : hiddenLineStyles)
    style->whichChild = on ? SO_SWITCH_ALL : SO_SWITCH_NONE;
}

void VarloApplication::changeBorderEdgesMode(bool on)
{
  borderEdges->mDoComputation = on;
}

void VarloApplication::changeSharpEdgesMode(bool on)
{
  sharpEdges->mDoComputation = on;
}

void VarloApplication::changeDiffStrokesMode(bool on)
{
  // One check box sets the flag on all three edge generators alike.
  silhouetteEdges->mDifferentStrokesOnly = on;
  borderEdges->mDifferentStrokesOnly = on;
  sharpEdges->mDifferentStrokesOnly = on;
}

void VarloApplication::changeCameraStaticMode(bool)
{
  // The check box and this flag start in step and toggle together.
  static bool flag = false;
  // The bool argument is unused. The value written alternates: the first call writes false and
  // leaves flag true, so the next call writes true. sCameraStatic is a static member, so it holds
  // for every SfCompSilhouette.
  SfCompSilhouette::sCameraStatic = flag;
  flag = !flag;
  render();
}

void VarloApplication::changeMeshZigZagMode(int id)
{
  static bool flag = true;
  silhouetteEdges->mZigZagRepair = toggle(artifactsMenu, id, flag);
}

void VarloApplication::changeTriagleChunkMode(int id)
{
  static bool flag = true;
  silhouetteEdges->mTriangleRepair = toggle(artifactsMenu, id, flag);
}

void VarloApplication::changeLineZigZagMode(int id)
{
  static bool flag = true;
  zigZagPurifier->active = toggle(artifactsMenu, id, flag);
}

void VarloApplication::changeShortEdgesMode(int id)
{
  static bool flag = true;
  shortSegmentPurifier->active = toggle(artifactsMenu, id, flag);
}

void VarloApplication::changeSharpAnglesMode(int id)
{
  static bool flag = true;
  sharpAnglePurifier->active = toggle(artifactsMenu, id, flag);
}

void VarloApplication::changeLineStyleMode(bool on)
{
  wingedEdge->sendLines = on;
  // Child 1 is the pipeline armLineOutput treats as the coloured one, and it is shown exactly when
  // sendLines is off.
  pipelineSwitch->whichChild = on ? 0 : 1;
  updateFaceDepth();
}

void VarloApplication::changeLineStripMode(bool on)
{
  SoLineShape::showLineStrips = on;
  // A library flag, not a field: nothing else tells the viewer to redraw.
  render();
}

void VarloApplication::changeLineColorMode(int button)
{
  static const int modes[] = {SoLineColor::COLOR_EVERYTHING_EQUALLY,
                              SoLineColor::COLOR_OBJECTS_DIFFERENTLY,
                              SoLineColor::COLOR_EDGES_DIFFERENTLY};
  // mode is read only when lookUp succeeds.
  int mode;
  if (lookUp(modes, button, mode))
    lineColor->mColorChooser = mode;
  // Redraws even when the index was rejected; the colour field is then unchanged.
  render();
}

void VarloApplication::changeAdaptiveSubdivisionSteps(int n)
{
  // Step counts from the spin boxes are stored unchecked; the modifier node decides what they
  // mean.
  modifyWingedEdge->adaptiveSubdivisionSteps = n;
}

void VarloApplication::changeAdaptiveSubdivisionMode(int item)
{
  static const int modes[] = {SoModifyWingedEdge::SUBDIVIDE_LOOP,
                              SoModifyWingedEdge::SUBDIVIDE_MODIFIED_BUTTERFLY};
  int mode;
  if (lookUp(modes, item, mode))
    modifyWingedEdge->adaptiveSubdivisionMode = mode;
}

void VarloApplication::changeSubdivisionSteps(int n)
{
  modifyWingedEdge->subdivisionSteps = n;
}

void VarloApplication::changeSubdivisionMode(int item)
{
  static const int modes[] = {
      SoModifyWingedEdge::SUBDIVIDE_LOOP, SoModifyWingedEdge::SUBDIVIDE_MODIFIED_BUTTERFLY,
      SoModifyWingedEdge::SUBDIVIDE_CATMULL_CLARK, SoModifyWingedEdge::SUBDIVIDE_DOO_SABIN};
  int mode;
  if (lookUp(modes, item, mode))
    modifyWingedEdge->subdivisionMode = mode;
}

void VarloApplication::changeDividingSteps(int n)
{
  modifyWingedEdge->dividingSteps = n;
}

void VarloApplication::changeDividingMode(int item)
{
  // The dividing table has three modes against four for subdivision, so item 3 is ignored here.
  static const int modes[] = {SoModifyWingedEdge::SUBDIVIDE_LOOP,
                              SoModifyWingedEdge::SUBDIVIDE_MODIFIED_BUTTERFLY,
                              SoModifyWingedEdge::SUBDIVIDE_CATMULL_CLARK};
  int mode;
  if (lookUp(modes, item, mode))
    modifyWingedEdge->dividingMode = mode;
}

void VarloApplication::changeSmoothingSteps(int n)
{
  modifyWingedEdge->smoothingSteps = n;
}

void VarloApplication::changeSmoothingSpeed()
{
  // Text that is no number reads as 0, and 0 means the normal speed.
  float speed = smoothingSpeedEdit->text().toFloat();
  // "abc" gives 0 and thus 1.0, while "0.5" gives 0.5; a negative number is passed through as is.
  if (speed == 0.0f)
    speed = 1.0f;
  modifyWingedEdge->smoothingSpeed = speed;
}

void VarloApplication::changeSharpEdgesAngleRender(int degrees)
{
  sharpEdges->mSharpEdgesAngle = static_cast<float>(degrees);
  render();
}

void VarloApplication::changeSharpEdgesAngleSubdiv(int degrees)
{
  modifyWingedEdge->sharpAngle = static_cast<float>(degrees);
  render();
}

void VarloApplication::changeSharpAngleMode(bool on)
{
  modifyWingedEdge->useSharpAngles = on;
}

void VarloApplication::changePolygonationMode(bool on)
{
  modifyWingedEdge->polygonationMode = on;
}

namespace {

void setStyleTexture(SoTexture2 *texture, int item)
{
  // A null texture or an item outside 0..13 leaves the texture's filename as it was.
  if (!texture || item < 0 || item >= static_cast<int>(std::size(kTextureFiles)))
    return;
  texture->filename = kTextureFiles[item];
}

} // namespace

void VarloApplication::changeLineTextureMode1(int item)
{
  // Each of the four combos drives one of styleTextures[0..3].
  setStyleTexture(styleTextures[0], item);
}

void VarloApplication::changeLineTextureMode2(int item)
{
  setStyleTexture(styleTextures[1], item);
}

void VarloApplication::changeLineTextureMode3(int item)
{
  setStyleTexture(styleTextures[2], item);
}

void VarloApplication::changeLineTextureMode4(int item)
{
  setStyleTexture(styleTextures[3], item);
}

void VarloApplication::changeLineTextureSizeMode(int n)
{
  // For n = 5: thickener amplitude 0.5, display width 5, and exportLineWidth 5, which becomes a
  // PDF line width of 2.0 in armLineOutput.
  lineThickener->amplitude = n * 0.1f;
  displayStrokes->mLineWidth = static_cast<float>(n);
  exportLineWidth = n;
}

void VarloApplication::changeSilhouetteAlgoOrtho(int button)
{
  static const int algorithms[] = {SoGenerateEdgesSilhouette::GEN_SIL_ORTHO_BF,
                                   SoGenerateEdgesSilhouette::GEN_SIL_ORTHO_PP,
                                   SoGenerateEdgesSilhouette::GEN_SIL_ORTHO_BF_SUBPOLY};
  int algorithm;
  if (lookUp(algorithms, button, algorithm))
    silhouetteEdges->mGenSilOrtho = algorithm;
}

void VarloApplication::changeSilhouetteAlgoPersp(int button)
{
  static const int algorithms[] = {SoGenerateEdgesSilhouette::GEN_SIL_PERSP_BF,
                                   SoGenerateEdgesSilhouette::GEN_SIL_PERSP_BF_SUBPOLY};
  int algorithm;
  if (lookUp(algorithms, button, algorithm))
    silhouetteEdges->mGenSilPersp = algorithm;
}

void VarloApplication::changeVisualizationMode(int button)
{
  static const int modes[] = {
      SoWingedEdge::VIS_MODE_LINES,           SoWingedEdge::VIS_MODE_FACES,
      SoWingedEdge::VIS_MODE_COLORED_FACES,   SoWingedEdge::VIS_MODE_THREE_COLORED_FACES,
      SoWingedEdge::VIS_MODE_DIRECTION_LINES, SoWingedEdge::VIS_MODE_Z_BUFFER,
      SoWingedEdge::VIS_MODE_NOTHING};
  int mode;
  if (lookUp(modes, button, mode))
    wingedEdge->visualizationMode = mode;
  updateFaceDepth();
}

void VarloApplication::changeCurvatureMode(int button)
{
  // The buttons follow the curvature modes from CURV_AVERAGE (1) on.
  if (button >= 0 && button <= 12)
    generateWingedEdgeNode->setCurvatureMode(button + 1);
}

bool VarloApplication::askPdfFileName(QString &path)
{
  path = varloDialogs().saveFileName(
      this, "Choose a PDF file to save vector graphic to ...", "*.pdf");
  // An empty path means the dialog was cancelled, and callers then write nothing.
  return !path.isEmpty();
}

void VarloApplication::armLineOutput(const QString &path, bool pdf,
                                     int steganoMode, const QByteArray *code)
{
  // Each pipeline has its output node: the file holds the lines of the
  // pipeline shown.
  SoLineOutput *output =
      pipelineSwitch->whichChild.getValue() == 1 ? colouredLineOutput : lineOutput;
  // Only plain PDF output turns compression on; with a code, compression stays as it was.
  if (pdf && !code)
    output->compression = TRUE;
  output->filename = QFile::encodeName(path).constData();
  output->steganoMode = steganoMode;
  // The string is built with an explicit size, so zero bytes inside the code survive.
  if (code)
    output->setCode(std::string(code->constData(), code->size()));
  if (pdf) {
    // Scaled by 0.4: an export width of 5 gives 2.0 in the PDF.
    output->lineWidth = static_cast<float>(exportLineWidth * 0.4);
    output->writePDF();
  } else {
    output->writeTXT();
  }
  // In "Wireframe" the coloured pipeline shows the mesh lines that the
  // display node draws itself, which are no strokes: the file is written
  // from a frame in which they are sent down as lines (judged against the
  // faces as "Line Styles" judges them), a frame that is never shown.
  if (output == colouredLineOutput &&
      wingedEdge->visualizationMode.getValue() == SoWingedEdge::VIS_MODE_LINES) {
    // FALSE restores the state, since the coloured pipeline is shown only when changeLineStyleMode
    // has turned sendLines off.
    wingedEdge->sendLines = TRUE;
    renderUnshown();
    wingedEdge->sendLines = FALSE;
  }
  // Written now: a scheduled redraw would let a second export re-arm the
  // node before this one is written.
  SoDB::getSensorManager()->processDelayQueue(TRUE);
  render();
}

void VarloApplication::writeLinesToPDFFile()
{
  QString path;
  if (askPdfFileName(path))
    armLineOutput(path, true, SoLineOutput::NO_STEGANO, nullptr);
}

void VarloApplication::writeLinesToASCIIFile()
{
  const QString path = varloDialogs().saveFileName(
      this, "Choose a TXT file to save vector graphic to ...", "*.txt");
  if (!path.isEmpty())
    armLineOutput(path, false, SoLineOutput::NO_STEGANO, nullptr);
}

void VarloApplication::writeStringStegano(int steganoMode)
{
  QString path;
  if (!askPdfFileName(path))
    return;
  // ok turns false on cancel; an empty text is treated as a cancel too.
  bool ok = false;
  const QString text = varloDialogs().text(
      this, "Steganography Output to PDF ...", "Enter the steganography code:",
      "(c) the Lumivar developers", &ok);
  if (!ok || text.isEmpty())
    return;
  // The message is the bytes of the text's 8-bit form, all of them.
  const QByteArray code = text.toLocal8Bit();
  armLineOutput(path, true, steganoMode, &code);
}

void VarloApplication::writeImageStegano(int steganoMode)
{
  QString path;
  if (!askPdfFileName(path))
    return;
  const QString imagePath = varloDialogs().openFileName(
      this, "Choose an image that is to be encoded in the PDF file ...", "*.ppm");
  if (imagePath.isEmpty())
    return;
  QImage image;
  // An image that fails to load ends the export silently, with no file written.
  if (!image.load(imagePath))
    return;
  // The packed bytes become the steganography code, so armLineOutput leaves compression as it was.
  const QByteArray code = packImageCode(image, std::cout);
  armLineOutput(path, true, steganoMode, &code);
}

void VarloApplication::writeStringSteganoLineWidthLinesToPDFFile()
{
  writeStringStegano(SoLineOutput::STEGANO_WIDTH);
}

void VarloApplication::writeStringSteganoLineRatioToPDFFile()
{
  writeStringStegano(SoLineOutput::STEGANO_RATIO);
}

void VarloApplication::writeStringSteganoAngledLinesToPDFFile()
{
  writeStringStegano(SoLineOutput::STEGANO_ANGLE);
}

void VarloApplication::writeStringSteganoLineLengthToPDFFile()
{
  writeStringStegano(SoLineOutput::STEGANO_LENGTH);
}

void VarloApplication::writeStringSteganoLineColorToPDFFile()
{
  writeStringStegano(SoLineOutput::STEGANO_COLOR);
}

void VarloApplication::writeImageSteganoLineWidthLinesToPDFFile()
{
  writeImageStegano(SoLineOutput::STEGANO_WIDTH);
}

void VarloApplication::writeImageSteganoLineRatioLinesToPDFFile()
{
  writeImageStegano(SoLineOutput::STEGANO_RATIO);
}

void VarloApplication::writeWingedEdge(bool vrml, const char *filter)
{
  const QString path = varloDialogs().saveFileName(nullptr, QString(), filter);
  if (path.isEmpty())
    return;
  // The path is encoded as in openFile; the same output node is used for both formats, and its
  // filename is overwritten on each export.
  wingedEdgeOutput->filename = QFile::encodeName(path).constData();
  if (vrml)
    wingedEdgeOutput->writeVRML();
  else
    wingedEdgeOutput->writeIV();
}

void VarloApplication::writeWingedEdgeToVRMLFile()
{
  // The filter string is shown in the save dialog; the format itself is chosen by the bool
  // argument.
  writeWingedEdge(true, "VRML 2.0 Files (*.wrl)");
}

void VarloApplication::writeWingedEdgeToIVFile()
{
  writeWingedEdge(false, "Inventor 2.1 Files (*.iv)");
}
