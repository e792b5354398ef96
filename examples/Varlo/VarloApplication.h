#ifndef VARLO_VARLOAPPLICATION_H
#define VARLO_VARLOAPPLICATION_H

#include "VarloBuild.h"

#include <QMainWindow>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QByteArray;

class SoAction;
class SoBaseColor;
class SoNode;
class SoNodeSensor;
class SoSensor;
class SoSeparator;
class SoSwitch;
class SoTexture2;
class SoQtExaminerViewer;

class SoDisplayStrokes;
class SoGenerateEdgesFeatureLines;
class SoGenerateEdgesSilhouette;
class SoGenerateWingedEdge;
class SoLineColor;
class SoLineHiddenLineRemover;
class SoLineOutput;
class SoLineParameterization;
class SoLinePurifier;
class SoLineShape;
class SoLineStyleFilter;
class SoLineThickener;
class SoModifyWingedEdge;
class SoWingedEdge;
class SoWingedEdgeInfo;
class SoWingedEdgeOutput;

// The demo's main window: an examiner viewer on the line-drawing scene, an
// info line, the menus and six tool windows whose widgets drive the library
// nodes through the slots below.
class VarloApplication : public QMainWindow {
  Q_OBJECT

public:
  explicit VarloApplication(VarloBuild build = VarloBuild::Varlo);
  ~VarloApplication() override;

  void initFlags();

public slots:
  void about();
  void openFile();
  void resetScene();
  void generateWingedEdge(int id);
  void connectObjects(int id);
  void changeBackgroundMode(int id);
  void changeAntialiasingMode(int id);
  void changeLineCrackMode(int id);
  void changeBackfacesMode(int id);
  void changeSilhouetteMode(bool on);
  void changeEdgeHLRMode(bool on);
  void changeBorderEdgesMode(bool on);
  void changeSharpEdgesMode(bool on);
  void changeDiffStrokesMode(bool on);
  void changeCameraStaticMode(bool on);
  void changeMeshZigZagMode(int id);
  void changeTriagleChunkMode(int id);
  void changeLineZigZagMode(int id);
  void changeShortEdgesMode(int id);
  void changeSharpAnglesMode(int id);
  void changeLineStyleMode(bool on);
  void changeLineStripMode(bool on);
  void changeLineColorMode(int button);
  void changeAdaptiveSubdivisionSteps(int n);
  void changeAdaptiveSubdivisionMode(int item);
  void changeSubdivisionSteps(int n);
  void changeSubdivisionMode(int item);
  void changeDividingSteps(int n);
  void changeDividingMode(int item);
  void changeSmoothingSteps(int n);
  void changeSmoothingSpeed();
  void changeSharpEdgesAngleRender(int degrees);
  void changeSharpEdgesAngleSubdiv(int degrees);
  void changeSharpAngleMode(bool on);
  void changePolygonationMode(bool on);
  void changeLineTextureMode1(int item);
  void changeLineTextureMode2(int item);
  void changeLineTextureMode3(int item);
  void changeLineTextureMode4(int item);
  void changeLineTextureSizeMode(int n);
  void changeSilhouetteAlgoOrtho(int button);
  void changeSilhouetteAlgoPersp(int button);
  void changeVisualizationMode(int button);
  void changeCurvatureMode(int button);
  void writeLinesToPDFFile();
  void writeLinesToASCIIFile();
  void writeStringSteganoLineWidthLinesToPDFFile();
  void writeStringSteganoLineRatioToPDFFile();
  void writeStringSteganoAngledLinesToPDFFile();
  void writeStringSteganoLineLengthToPDFFile();
  void writeStringSteganoLineColorToPDFFile();
  void writeImageSteganoLineWidthLinesToPDFFile();
  void writeImageSteganoLineRatioLinesToPDFFile();
  void writeWingedEdgeToVRMLFile();
  void writeWingedEdgeToIVFile();

private:
  // Reads the state of a running window in the tests.
  friend struct VarloInspector;

  void createScene();
  // The build's line styles at the ends of the two pipelines.
  void createPreset(SoSeparator *textured, SoSeparator *coloured);
  // The preset of the four other programs (VarloPresets.cpp).
  void createVariantPreset(SoSeparator *textured, SoSeparator *coloured);
  // The filter of a hidden-line style, below a switch that the hidden-line
  // removal turns on and off with it.
  SoNode *hiddenLineStyle(SoLineStyleFilter *filter);
  static void fpsCallback(void *userData, SoAction *action);
  static void infoSensorCB(void *userData, SoSensor *sensor);
  // Replaces the model by the file's and names it in the info line; false
  // (the model shown stays, and its name) when the file gives no scene.
  bool loadModel(const char *path);
  void resetSceneTransforms();
  // The depth both pipelines judge their lines against where the display
  // node draws lines of its own ("Wireframe" without "Line Styles",
  // "Curvature Directions"): the faces with Hide Backfaces, else nothing.
  void updateFaceDepth();
  // The info line's file name: the path, shortened to fit, and a note
  // after it that is always shown whole.
  void showModelName(const QString &path, const QString &note);
  // Frames the model just loaded: the mesh generator rebuilds in a delayed
  // sensor, which must run before the bounding box is taken.
  void viewWholeModel();
  void updateBackground();
  void updateWingedEdgeGeneration();

  // Window construction, in the order the constructor runs them.
  void buildInfoLine(QWidget *box);
  void buildFileMenu();
  void buildSteganographyMenu();
  void buildModelInformationWindow();
  void buildModelSettingsMenu();
  void buildCurvatureWindow();
  void buildSubdivisionWindow();
  void buildModelOptionsMenu();
  void buildAppearanceMenu();
  void buildVisualizationWindow();
  void buildFeatureLineWindow();
  void buildLineStyleWindow();
  void buildArtifactsMenu();
  void buildViewOptionsMenu();
  void buildHelpMenu();

  // Menu toggles: puts the check mark of item id of the menu to the flag
  // and returns the flag to apply; the flag turns over for the next call.
  bool toggle(QMenu *menu, int id, bool &flag);
  QMainWindow *newToolWindow(const char *name, const QString &caption);
  // Immediate redraw of the viewer, skipped while the window is not shown.
  void render();
  // A frame drawn for its side effects (an armed line output) and not
  // shown; skipped while the window is not shown.
  void renderUnshown();
  // The common part of the line and steganography exports.
  bool askPdfFileName(QString &path);
  // Arms the line output of the pipeline shown for the path and writes the
  // file at once; code is the steganography message (none for the plain
  // exports).
  void armLineOutput(const QString &path, bool pdf, int steganoMode,
                     const QByteArray *code);
  void writeStringStegano(int steganoMode);
  void writeImageStegano(int steganoMode);
  void writeWingedEdge(bool vrml, const char *filter);

  QLabel *fpsLabel = nullptr;

  QMenu *fileMenu = nullptr;
  QMenu *steganographyMenu = nullptr;
  QMenu *modelOptionsMenu = nullptr;
  QMenu *modelSettingsMenu = nullptr;
  QMenu *appearanceMenu = nullptr;
  QMenu *artifactsMenu = nullptr;
  QMenu *viewOptionsMenu = nullptr;
  QMenu *helpMenu = nullptr;

  SoQtExaminerViewer *viewer = nullptr;

  QMainWindow *modelInformationWindow = nullptr;
  QMainWindow *subdivisionWindow = nullptr;
  QMainWindow *lineStyleWindow = nullptr;
  QMainWindow *featureLineWindow = nullptr;
  QMainWindow *visualizationWindow = nullptr;
  QMainWindow *curvatureWindow = nullptr;

  QLabel *fileNameLabel = nullptr;
  QLabel *faceNumberLabel = nullptr;
  QLabel *faceNumberOrigLabel = nullptr;
  QLabel *objectNumberInfo = nullptr;
  QLabel *faceNumberInfo = nullptr;
  QLabel *edgeNumberInfo = nullptr;
  QLabel *vertexNumberInfo = nullptr;

  QLineEdit *smoothingSpeedEdit = nullptr;

  QCheckBox *lineStylesCheck = nullptr;
  QCheckBox *silhouetteEdgesCheck = nullptr;
  QCheckBox *hiddenLineRemovalCheck = nullptr;
  QCheckBox *borderEdgesCheck = nullptr;
  QCheckBox *sharpEdgesCheck = nullptr;
  QCheckBox *cameraStaticCheck = nullptr;
  QCheckBox *avoidDoubleStrokesCheck = nullptr;

  SoSeparator *root = nullptr;
  SoBaseColor *baseColor = nullptr;
  SoTexture2 *styleTextures[4] = {nullptr, nullptr, nullptr, nullptr};
  const VarloBuild build;
  SoSwitch *pipelineSwitch = nullptr;
  SoDisplayStrokes *displayStrokes = nullptr;
  SoGenerateWingedEdge *generateWingedEdgeNode = nullptr;
  SoModifyWingedEdge *modifyWingedEdge = nullptr;
  SoWingedEdge *wingedEdge = nullptr;
  SoGenerateEdgesSilhouette *silhouetteEdges = nullptr;
  SoGenerateEdgesFeatureLines *borderEdges = nullptr;
  SoGenerateEdgesFeatureLines *sharpEdges = nullptr;
  SoLineHiddenLineRemover *texturedRemover = nullptr;
  SoLineHiddenLineRemover *colouredRemover = nullptr;
  SoLineParameterization *lineParameterization = nullptr;
  SoLineThickener *lineThickener = nullptr;
  // Thickness of the mesh lines of a line visualization in every preset.
  SoLineThickener *meshLineThickener = nullptr;
  SoLineOutput *lineOutput = nullptr;
  // The line output of the coloured pipeline.
  SoLineOutput *colouredLineOutput = nullptr;
  // Before the pipelines and their hidden-line removers: clears the depth
  // buffer (child 0) and fills it with the faces (child 1); see
  // updateFaceDepth.
  SoSwitch *faceDepth = nullptr;
  SoWingedEdgeOutput *wingedEdgeOutput = nullptr;
  SoLineShape *lineShape = nullptr;
  SoLinePurifier *zigZagPurifier = nullptr;
  SoLinePurifier *shortSegmentPurifier = nullptr;
  SoLinePurifier *sharpAnglePurifier = nullptr;
  SoLineColor *lineColor = nullptr;

  std::vector<SoLineStyleFilter *> texturedFilters;
  std::vector<SoLineStyleFilter *> colouredFilters;
  // The switches above the hidden-line styles' filters of both pipelines.
  std::vector<SoSwitch *> hiddenLineStyles;

  SoWingedEdgeInfo *inputInfo = nullptr;
  SoWingedEdgeInfo *modifiedInfo = nullptr;
  SoNodeSensor *modifiedInfoSensor = nullptr;
  SoNodeSensor *inputInfoSensor = nullptr;

  bool blackBackground = true;
  bool buildWingedEdge = true;
  double exportLineWidth = 0.0;
};

#endif
