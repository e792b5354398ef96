/*
 * Builds the main window of the Varlo viewer: a column holding a placeholder for the Inventor
 * examiner viewer and an info line, plus menus and tool windows whose controls call the window's
 * slots. The constructor's order matters. SoQt and Lumivar are initialized before createScene and
 * the viewer, which shows root. Each menu that opens a tool window or holds a submenu is built
 * after that window or submenu. Checkable menu items are made with addToggle and work through
 * toggle(), and most other controls hand their start values to their slots while being built.
 */
#include "VarloApplication.h"

#include <Lumivar/Lumivar.h>
#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineColor.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/lines/SoLineThickener.h>

#include <Inventor/Qt/SoQt.h>
#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A titled box that lays its children out in strips: with the vertical
// orientation used everywhere here, `strips` rows per column.
class StripBox : public QGroupBox {
public:
  // The grid is constructed on this box, so it becomes the box's layout.
  StripBox(const QString &title, int strips, QWidget *parent)
      : QGroupBox(title, parent), strips_(strips), grid_(new QGridLayout(this))
  {
  }
  template <class W> W *add(W *widget)
  {
    widget->setParent(this);
    // Fills column by column. With strips 7, the 13 curvature buttons take rows 0 to 6 of column 0
    // and rows 0 to 5 of column 1. With 14 strips, the 14 texture names fill a single column.
    grid_->addWidget(widget, count_ % strips_, count_ / strips_);
    ++count_;
    return widget;
  }

private:
  int strips_;
  int count_ = 0;
  QGridLayout *grid_;
};

// A box of radio buttons with ids 0 to n-1, in a StripBox.
QButtonGroup *radioButtons(StripBox *box, const QStringList &texts)
{
  // The group is a child of the box and is deleted with it. Each button's id is its index in
  // texts, which is what idClicked passes to the slots.
  auto *group = new QButtonGroup(box);
  for (int i = 0; i < texts.size(); ++i)
    group->addButton(box->add(new QRadioButton(texts[i])), i);
  return group;
}

// A widget holding a box layout with the spacing; children go in with add.
QWidget *newBox(QBoxLayout::Direction direction, int spacing, QWidget *parent)
{
  auto *box = new QWidget(parent);
  auto *layout = new QBoxLayout(direction, box);
  // Zero margins; a negative spacing keeps the layout's default spacing.
  layout->setContentsMargins(0, 0, 0, 0);
  if (spacing >= 0)
    layout->setSpacing(spacing);
  return box;
}

// Precondition: box has a QBoxLayout, as boxes from newBox do, because the cast is unchecked. A
// stretch above 0 lets the widget take spare room, as the viewer placeholder and the trailing info
// label do.
template <class W> W *add(QWidget *box, W *widget, int stretch = 0)
{
  widget->setParent(box);
  static_cast<QBoxLayout *>(box->layout())->addWidget(widget, stretch);
  return widget;
}

QLabel *newLabel(const QString &text, const char *name)
{
  auto *label = new QLabel(text);
  label->setObjectName(name);
  return label;
}

// A label for a file path and a note after it: it shows as much of the
// path as fits, with the middle left out, so that a long path does not
// widen the window; the note stays whole. text() keeps both.
class PathLabel : public QLabel {
public:
  using QLabel::QLabel;

  // note_ is kept separately so paintEvent can tell the note from the path inside text().
  void setPath(const QString &path, const QString &note)
  {
    note_ = note;
    setText(path + note);
  }

  // The width is that of "(none)" plus the note, whatever the path, so the layout may shrink the
  // label that far. The height stays QLabel's.
  QSize minimumSizeHint() const override
  {
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("(none)")) +
                  fontMetrics().horizontalAdvance(note_));
    return size;
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString whole = text();
    // Text set without setPath, as by the constructor, may not end with the stored note; the whole
    // text is then treated as path. An empty note_ always matches and adds no width.
    const QString note = whole.endsWith(note_) ? note_ : QString();
    const int noteWidth = fontMetrics().horizontalAdvance(note);
    // If the note fits, the path is elided in the middle into the remaining width. For example, a
    // 300 pixel room and a 60 pixel note leave 240 pixels for the path. Otherwise the whole text
    // is cut off at the right.
    const QString shown =
        noteWidth < room.width()
            ? fontMetrics().elidedText(whole.left(whole.size() - note.size()), Qt::ElideMiddle,
                                       room.width() - noteWidth) +
                  note
            : fontMetrics().elidedText(whole, Qt::ElideRight, room.width());
    // Drawn with the label's own alignment, palette, enabled state and foreground role.
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
  }

private:
  QString note_;
};

// A row of a label and a check box without text, both with the same name.
QCheckBox *checkRow(QWidget *parent, const QString &text, const char *labelName,
                    const char *checkName)
{
  // parent must have a box layout. The row is a horizontal box with default spacing.
  QWidget *row = add(parent, newBox(QBoxLayout::LeftToRight, -1, nullptr));
  add(row, newLabel(text, labelName));
  auto *check = add(row, new QCheckBox);
  check->setObjectName(checkName);
  return check;
}

QSpinBox *newSpinBox(const char *name, int minimum = 0, int maximum = 99)
{
  auto *spin = new QSpinBox;
  spin->setObjectName(name);
  spin->setRange(minimum, maximum);
  spin->setSingleStep(1);
  return spin;
}

QComboBox *newComboBox(const char *name, const QStringList &items)
{
  auto *combo = new QComboBox;
  combo->setObjectName(name);
  combo->setEditable(false);
  combo->addItems(items);
  return combo;
}

// The list order gives the radio ids 0 to 13 that the line-texture slots receive.
const QStringList kTextureNames = {
    "Chalk", "Chalk (old)", "Line1", "Line2", "Line", "LineTest", "Oilpaint",
    "Pen", "PenSquiggle", "Pencil", "Teapot", "Test", "VanGogh", "Watercolor"};

} // namespace

VarloApplication::VarloApplication(VarloBuild build)
    : QMainWindow(nullptr, Qt::Window), build(build)
{
  setObjectName("mainWindow");

  // Runs before anything is built, so these flags hold their start values when the menus and
  // windows below are made.
  initFlags();
  // SoQt::init sets up the Inventor database. It and Lumivar::init both come before createScene
  // makes any nodes.
  SoQt::init(this);
  Lumivar::init();

  QWidget *central = newBox(QBoxLayout::TopToBottom, 5, this);
  setCentralWidget(central);
  // Stretch 1 gives the viewer placeholder all spare height; the info line keeps its natural
  // height.
  QWidget *viewerWidget = add(central, new QWidget, 1);
  buildInfoLine(central);

  // Must come before the viewer is created, because the viewer is handed root.
  createScene();

  viewer = new SoQtExaminerViewer(viewerWidget, nullptr, TRUE,
                                  SoQtFullViewer::BUILD_ALL, SoQtViewer::BROWSER);
  // The viewer's widget follows the size of the placeholder.
  auto *viewerLayout = new QVBoxLayout(viewerWidget);
  viewerLayout->setContentsMargins(0, 0, 0, 0);
  viewerLayout->addWidget(viewer->getWidget());
  // The viewer uses an orthographic camera in place of its default.
  viewer->setCameraType(SoOrthographicCamera::getClassTypeId());
  viewer->setSceneGraph(root);
  viewer->show();

  // buildModelOptionsMenu uses the model settings menu and the information, curvature and
  // subdivision windows. buildViewOptionsMenu uses the appearance and artifacts menus and the
  // visualization, line style and feature line windows. All of these are built earlier in this
  // sequence.
  buildFileMenu();
  buildSteganographyMenu();
  buildModelInformationWindow();
  buildModelSettingsMenu();
  buildCurvatureWindow();
  buildSubdivisionWindow();
  buildModelOptionsMenu();
  buildAppearanceMenu();
  buildVisualizationWindow();
  buildFeatureLineWindow();
  buildLineStyleWindow();
  buildArtifactsMenu();
  buildViewOptionsMenu();
  buildHelpMenu();
}

VarloApplication::~VarloApplication()
{
  // root may be null, so its reference is released only if it is set.
  if (root)
    root->unref();
  // Placed by the preset or nowhere: the window holds a reference of its own.
  for (SoNode *node : {static_cast<SoNode *>(lineThickener),
                       static_cast<SoNode *>(lineShape),
                       static_cast<SoNode *>(lineColor),
                       static_cast<SoNode *>(displayStrokes)})
    if (node)
      node->unref();
  // The sensors are deleted before the viewer, and each pointer is nulled after its delete.
  delete modifiedInfoSensor;
  modifiedInfoSensor = nullptr;
  delete inputInfoSensor;
  inputInfoSensor = nullptr;
  // The viewer is no Qt object: its widget goes with the window, the viewer
  // itself is deleted here.
  delete viewer;
  viewer = nullptr;
}

void VarloApplication::initFlags()
{
  blackBackground = true;
  buildWingedEdge = true;
}

void VarloApplication::buildInfoLine(QWidget *box)
{
  QWidget *line = add(box, newBox(QBoxLayout::LeftToRight, 10, nullptr));
  add(line, newLabel("File:", "Filename Label"));
  // A PathLabel, which lets showModelName cast fileNameLabel back to that type.
  fileNameLabel = add(line, new PathLabel("(none)"));
  fileNameLabel->setObjectName("Filename");
  add(line, newLabel("Face Number (Original Model):", "Face Number Orig Label"));
  faceNumberOrigLabel = add(line, newLabel("0", "Face Number Orig"));
  add(line, newLabel("Face Number:", "Face Number Label"));
  faceNumberLabel = add(line, newLabel("0", "Face Number"));
  add(line, newLabel("Fps:", "FPS Label"));
  fpsLabel = add(line, newLabel("0", "FPS Number"));
  // An empty label with stretch 1 takes the spare width, keeping the other labels packed on the
  // left.
  add(line, newLabel("", "Misc Space Label"), 1);
}

void VarloApplication::showModelName(const QString &path, const QString &note)
{
  // The cast is unchecked; it holds because buildInfoLine made fileNameLabel a PathLabel.
  static_cast<PathLabel *>(fileNameLabel)->setPath(path, note);
}

QMainWindow *VarloApplication::newToolWindow(const char *name,
                                             const QString &caption)
{
  // Parented to the main window, so Qt deletes it with the main window, yet a top-level window of
  // its own through Qt::Window.
  auto *window = new QMainWindow(this, Qt::Window);
  window->setObjectName(name);
  window->setWindowTitle(caption);
  return window;
}

// Sets the check mark of each checkable item whose data equals id to flag, then flips flag and
// returns its old value. For example, with flag true the item shows checked, flag becomes false
// and true is returned. Items with other ids stay as they are.
bool VarloApplication::toggle(QMenu *menu, int id, bool &flag)
{
  for (QAction *action : menu->actions())
    if (action->isCheckable() && action->data().toInt() == id)
      action->setChecked(flag);
  const bool applied = flag;
  flag = !flag;
  return applied;
}

namespace {

// A checkable menu item with its id; choosing it calls slot(id).
void addToggle(QMenu *menu, const QString &text, const QKeySequence &shortcut,
               int id, VarloApplication *window,
               void (VarloApplication::*slot)(int))
{
  // The id stored as data is what toggle() matches items against.
  QAction *action = menu->addAction(text);
  action->setShortcut(shortcut);
  action->setCheckable(true);
  action->setData(id);
  // The lambda calls the member slot through its pointer. window is the context object, so the
  // connection ends when window is destroyed.
  QObject::connect(action, &QAction::triggered, window,
                   [window, slot, id] { (window->*slot)(id); });
}

// Activates every item once in id order, so each check mark shows the state
// its slot applies.
void primeToggles(QMenu *menu)
{
  // trigger() on a checkable action flips its checked state and emits triggered, so each item's
  // slot runs once during construction.
  for (QAction *action : menu->actions())
    if (action->isCheckable())
      action->trigger();
}

} // namespace

void VarloApplication::buildFileMenu()
{
  fileMenu = new QMenu("&File", this);
  Q_CHECK_PTR(fileMenu);
  fileMenu->addAction("&Open Model File", this, &VarloApplication::openFile,
                      QKeySequence(Qt::CTRL + Qt::Key_O));
  fileMenu->addAction("Write Model to &VRML File ...", this,
                      &VarloApplication::writeWingedEdgeToVRMLFile);
  fileMenu->addAction("Write Model to &IV File ...", this,
                      &VarloApplication::writeWingedEdgeToIVFile);
  fileMenu->addSeparator();
  fileMenu->addAction("Write Lines to &PDF File ...", this,
                      &VarloApplication::writeLinesToPDFFile);
  fileMenu->addAction("Write Lines to &TXT File ...", this,
                      &VarloApplication::writeLinesToASCIIFile);
  fileMenu->addSeparator();
  // Quit closes the main window through QWidget::close.
  fileMenu->addAction("&Quit", this, &QWidget::close,
                      QKeySequence(Qt::CTRL + Qt::Key_Q));
  menuBar()->addMenu(fileMenu);
}

void VarloApplication::buildSteganographyMenu()
{
  steganographyMenu = new QMenu("&Steganography", this);
  Q_CHECK_PTR(steganographyMenu);
  QMenu *m = steganographyMenu;
  m->addAction("Write String Line Width Steganography PDF File ...", this,
               &VarloApplication::writeStringSteganoLineWidthLinesToPDFFile);
  m->addAction("Write String Line Ratio Steganography PDF File ...", this,
               &VarloApplication::writeStringSteganoLineRatioToPDFFile);
  m->addAction("Write String Angled Lines Steganography PDF File ...", this,
               &VarloApplication::writeStringSteganoAngledLinesToPDFFile);
  m->addAction("Write String Line Length Steganography PDF File ...", this,
               &VarloApplication::writeStringSteganoLineLengthToPDFFile);
  m->addAction("Write String Line Color Steganography PDF File ...", this,
               &VarloApplication::writeStringSteganoLineColorToPDFFile);
  m->addSeparator();
  m->addAction("Write Image Line Width Steganography PDF File ...", this,
               &VarloApplication::writeImageSteganoLineWidthLinesToPDFFile);
  m->addAction("Write Image Line Ratio Steganography PDF File ...", this,
               &VarloApplication::writeImageSteganoLineRatioLinesToPDFFile);
  menuBar()->addMenu(steganographyMenu);
}

void VarloApplication::buildModelInformationWindow()
{
  modelInformationWindow = newToolWindow("Model Information", "Model Information");
  QWidget *rows = newBox(QBoxLayout::TopToBottom, -1, modelInformationWindow);
  modelInformationWindow->setCentralWidget(rows);
  // Each call adds a horizontal row of a caption and a value label showing "0", and returns the
  // value label for later updates.
  auto row = [rows](const char *text, const char *labelName, const char *valueName) {
    QWidget *line = add(rows, newBox(QBoxLayout::LeftToRight, -1, nullptr));
    add(line, newLabel(text, labelName));
    return add(line, newLabel("0", valueName));
  };
  objectNumberInfo = row("Object Number: ", "Object Number Label", "Object Number");
  faceNumberInfo = row("Face Number: ", "Face Number Label", "Face Number");
  edgeNumberInfo = row("Edge Number: ", "Edge Number Label", "Edge Number");
  vertexNumberInfo = row("Vertex Number: ", "Vertex Number Label", "Vertex Number");
}

void VarloApplication::buildModelSettingsMenu()
{
  modelSettingsMenu = new QMenu("&Model Settings", this);
  Q_CHECK_PTR(modelSettingsMenu);
  modelSettingsMenu->setTearOffEnabled(true);
  // These items get ids 0 and 1 within this menu.
  addToggle(modelSettingsMenu, "Generate &Winged Edge",
            QKeySequence(Qt::CTRL + Qt::Key_W), 0, this,
            &VarloApplication::generateWingedEdge);
  addToggle(modelSettingsMenu, "&Connect Objects",
            QKeySequence(Qt::CTRL + Qt::Key_C), 1, this,
            &VarloApplication::connectObjects);
  primeToggles(modelSettingsMenu);
}

void VarloApplication::buildCurvatureWindow()
{
  curvatureWindow = newToolWindow("Curvature Mode Settings", "Curvature Mode Settings");
  auto *box = new StripBox("Choose Curvature Mode", 7, curvatureWindow);
  curvatureWindow->setCentralWidget(box);
  QButtonGroup *group = radioButtons(
      box, {"Heuristic Curvature", "Min Curvature", "Max Curvature",
            "Mean Curvature", "Gauss Curvature", "Max Absolute Curvature",
            "Min Absolute Curvature", "Min/Max Seperately", "Shape Index",
            "Modified Shape Index", "Scaled Modified Shape Index", "Fold Index",
            "Singularity Index"});
  // idClicked fires only on clicks, so checking button 0 below does not call changeCurvatureMode.
  connect(group, &QButtonGroup::idClicked, this,
          &VarloApplication::changeCurvatureMode);
  group->button(0)->setChecked(true);
}

void VarloApplication::buildSubdivisionWindow()
{
  subdivisionWindow = newToolWindow("Subdivision Settings", "Subdivision Settings");
  subdivisionWindow->resize(250, 100);
  auto *central = new QWidget(subdivisionWindow);
  subdivisionWindow->setCentralWidget(central);
  auto *grid = new QGridLayout(central);
  grid->setContentsMargins(5, 5, 5, 5);
  grid->setSpacing(-1);
  int row = 0;
  auto put = [&](const char *text, const char *labelName, QWidget *input) {
    grid->addWidget(newLabel(text, labelName), row, 0);
    grid->addWidget(input, row, 1);
    ++row;
  };
  // QOverload selects the int overloads of these overloaded signals. A spin box starts at 0
  // without calling its slot unless a setValue follows.
  const auto spinChanged = QOverload<int>::of(&QSpinBox::valueChanged);
  const auto comboActivated = QOverload<int>::of(&QComboBox::activated);

  QSpinBox *spin = newSpinBox("Dividing Steps");
  put("Dividing Steps:", "Subdivision Steps Label", spin);
  connect(spin, spinChanged, this, &VarloApplication::changeDividingSteps);

  QComboBox *combo = newComboBox("Subdivision Algorithm",
                                 {"Loop", "Modified Butterfly", "Catmull-Clark"});
  put("Dividing Algorithm:", "Dividing Mode Label", combo);
  connect(combo, comboActivated, this, &VarloApplication::changeDividingMode);

  spin = newSpinBox("Adaptive Loop Subdivision Steps");
  put("Adaptive Subdivision Steps:", "Adaptive Subdivision Steps Label", spin);
  connect(spin, spinChanged, this,
          &VarloApplication::changeAdaptiveSubdivisionSteps);

  combo = newComboBox("Adaptive Subdivision Algorithm", {"Loop", "Modified Butterfly"});
  put("Adaptive Subdivision Algorithm:", "Adaptive Subdivision Mode Label", combo);
  connect(combo, comboActivated, this,
          &VarloApplication::changeAdaptiveSubdivisionMode);

  spin = newSpinBox("Subdivision Steps");
  put("Regular Subdivision Steps:", "Subdivision Steps Label", spin);
  connect(spin, spinChanged, this, &VarloApplication::changeSubdivisionSteps);

  combo = newComboBox("Subdivision Algorithm",
                      {"Loop", "Modified Butterfly", "Catmull-Clark", "Doo-Sabin"});
  put("Regular Subdivision Algorithm:", "Subdivision Mode Label", combo);
  connect(combo, comboActivated, this, &VarloApplication::changeSubdivisionMode);

  spin = newSpinBox("Smoothing Steps");
  put("Smoothing Steps:", "Smoothing Steps Label", spin);
  connect(spin, spinChanged, this, &VarloApplication::changeSmoothingSteps);

  smoothingSpeedEdit = new QLineEdit;
  smoothingSpeedEdit->setObjectName("Smoothing Speed");
  put("Smoothing Speed:", "Smoothing Speed Label", smoothingSpeedEdit);
  connect(smoothingSpeedEdit, &QLineEdit::returnPressed, this,
          &VarloApplication::changeSmoothingSpeed);
  // setText does not emit returnPressed, so the slot is called by hand to apply 1.0.
  smoothingSpeedEdit->setText("1.0");
  changeSmoothingSpeed();

  auto *check = new QCheckBox;
  check->setObjectName("Sharp Angles Check");
  put("Sharp Angles:", "Sharp Angles Label", check);
  connect(check, &QCheckBox::toggled, this, &VarloApplication::changeSharpAngleMode);
  // The box already starts unchecked, so setChecked(false) emits no toggled; the direct call
  // applies the start value.
  check->setChecked(false);
  changeSharpAngleMode(false);

  spin = newSpinBox("Sharp Angle", 0, 360);
  put("Sharp Angle:", "Sharp Angle Label", spin);
  connect(spin, spinChanged, this, &VarloApplication::changeSharpEdgesAngleSubdiv);
  // Changing the value from 0 to 115 emits valueChanged, which calls changeSharpEdgesAngleSubdiv
  // with 115.
  spin->setValue(115);

  check = new QCheckBox;
  check->setObjectName("Large Faces Check");
  put("Large Faces:", "Large Faces Label", check);
  connect(check, &QCheckBox::toggled, this,
          &VarloApplication::changePolygonationMode);
  check->setChecked(false);
  changePolygonationMode(false);
}

void VarloApplication::buildModelOptionsMenu()
{
  modelOptionsMenu = new QMenu("&Model Options", this);
  Q_CHECK_PTR(modelOptionsMenu);
  // The tool windows are the receivers of show, so they must exist before this menu is built.
  modelOptionsMenu->addAction("&Model Information ...", modelInformationWindow,
                              &QWidget::show);
  modelOptionsMenu->addMenu(modelSettingsMenu);
  modelOptionsMenu->addAction("&Curvature Modes ...", curvatureWindow,
                              &QWidget::show);
  modelOptionsMenu->addAction("Sub&division ...", subdivisionWindow, &QWidget::show);
  modelOptionsMenu->addAction("&Reset Scene", this, &VarloApplication::resetScene);
  menuBar()->addMenu(modelOptionsMenu);
}

void VarloApplication::buildAppearanceMenu()
{
  appearanceMenu = new QMenu("&Appearance", this);
  Q_CHECK_PTR(appearanceMenu);
  appearanceMenu->setTearOffEnabled(true);
  // These items get ids 0 to 3 within this menu.
  addToggle(appearanceMenu, "&Background black/white", QKeySequence(), 0, this,
            &VarloApplication::changeBackgroundMode);
  addToggle(appearanceMenu, "Line &Antialiasing", QKeySequence(), 1, this,
            &VarloApplication::changeAntialiasingMode);
  addToggle(appearanceMenu, "&Fill Line Cracks", QKeySequence(), 2, this,
            &VarloApplication::changeLineCrackMode);
  addToggle(appearanceMenu, "&Hide Backfaces", QKeySequence(), 3, this,
            &VarloApplication::changeBackfacesMode);
  primeToggles(appearanceMenu);
}

void VarloApplication::buildVisualizationWindow()
{
  visualizationWindow = newToolWindow("Visualization", "Visualization");
  QWidget *column = newBox(QBoxLayout::TopToBottom, -1, visualizationWindow);
  visualizationWindow->setCentralWidget(column);

  auto *modes = add(column, new StripBox("Choose Visialuzation Mode", 7, nullptr));
  QButtonGroup *group = radioButtons(
      modes, {"Wireframe", "Flat Shading", "Colored Faces", "3-Colored Faces",
              "Curvature Directions", "Z-Buffer", "Nothing"});
  connect(group, &QButtonGroup::idClicked, this,
          &VarloApplication::changeVisualizationMode);
  group->button(1)->setChecked(true);
  // Checking a button in code emits no idClicked, so the start mode is applied by the direct call.
  changeVisualizationMode(1);

  auto *edges = add(column, new StripBox("Choose Edges", 6, nullptr));
  // The label and the check box are both named after text.
  auto edgeRow = [this, edges](const char *text, bool on,
                               void (VarloApplication::*slot)(bool)) {
    QWidget *row = edges->add(newBox(QBoxLayout::LeftToRight, -1, nullptr));
    add(row, newLabel(text, text));
    auto *check = add(row, new QCheckBox);
    check->setObjectName(text);
    connect(check, &QCheckBox::toggled, this, slot);
    {
      // The blocker keeps setChecked from emitting toggled, so the slot below runs exactly once,
      // whether on is true or false.
      const QSignalBlocker blocker(check);
      check->setChecked(on);
    }
    (this->*slot)(on);
    return check;
  };
  silhouetteEdgesCheck =
      edgeRow("Silhouette Edges", false, &VarloApplication::changeSilhouetteMode);
  borderEdgesCheck =
      edgeRow("Border Edges", false, &VarloApplication::changeBorderEdgesMode);
  sharpEdgesCheck =
      edgeRow("Sharp Edges", false, &VarloApplication::changeSharpEdgesMode);
  hiddenLineRemovalCheck =
      edgeRow("Hidden Line Removal", true, &VarloApplication::changeEdgeHLRMode);
  avoidDoubleStrokesCheck = edgeRow("Avoid Double Strokes", true,
                                    &VarloApplication::changeDiffStrokesMode);

  auto *more = add(column, new StripBox("More Options", 3, nullptr));
  QWidget *row = more->add(newBox(QBoxLayout::LeftToRight, -1, nullptr));
  add(row, newLabel("Camera Static", "Camera Static"));
  cameraStaticCheck = add(row, new QCheckBox);
  cameraStaticCheck->setObjectName("Camera Static");
  connect(cameraStaticCheck, &QCheckBox::toggled, this,
          &VarloApplication::changeCameraStaticMode);
  cameraStaticCheck->setChecked(false);
  // The box already starts unchecked, so no toggled is emitted; the direct call applies the start
  // state.
  changeCameraStaticMode(false);
  more->add(newLabel("Sharp Angle:", "Sharp Angle Label"));
  QSpinBox *angle = more->add(newSpinBox("Sharp Angle", 0, 360));
  connect(angle, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &VarloApplication::changeSharpEdgesAngleRender);
  // Changing the value from 0 to 115 calls changeSharpEdgesAngleRender through valueChanged.
  angle->setValue(115);
}

void VarloApplication::buildFeatureLineWindow()
{
  featureLineWindow = newToolWindow("Feature Line Algorithms", "Feature Line Algorithms");
  // With 2 strips the orthographic box sits above the perspective box in one column.
  auto *outer = new StripBox("Feature Line Algorithms", 2, featureLineWindow);
  featureLineWindow->setCentralWidget(outer);

  auto *ortho = outer->add(new StripBox("Orthographic Proj", 3, nullptr));
  QButtonGroup *group =
      radioButtons(ortho, {"BruteForce", "PreProcessing", "BruteForce SubPolygon"});
  connect(group, &QButtonGroup::idClicked, this,
          &VarloApplication::changeSilhouetteAlgoOrtho);
  group->button(1)->setChecked(true);
  changeSilhouetteAlgoOrtho(1);

  auto *persp = outer->add(new StripBox("Perspective Proj", 2, nullptr));
  group = radioButtons(persp, {"BruteForce", "BruteForce SubPolygon"});
  connect(group, &QButtonGroup::idClicked, this,
          &VarloApplication::changeSilhouetteAlgoPersp);
  group->button(0)->setChecked(true);
  changeSilhouetteAlgoPersp(0);
}

void VarloApplication::buildLineStyleWindow()
{
  lineStyleWindow = newToolWindow("Line Style and Texture Settings",
                                  "Line Texture Settings");
  QWidget *columns = newBox(QBoxLayout::LeftToRight, -1, lineStyleWindow);
  lineStyleWindow->setCentralWidget(columns);

  QWidget *left = add(columns, newBox(QBoxLayout::TopToBottom, -1, nullptr));
  auto *styles = add(left, new StripBox("Line Styles", 2, nullptr));
  QWidget *checks = styles->add(newBox(QBoxLayout::TopToBottom, -1, nullptr));
  lineStylesCheck = checkRow(checks, "Line Styles ", "Line Styles Label", "Line Styles");
  connect(lineStylesCheck, &QCheckBox::toggled, this,
          &VarloApplication::changeLineStyleMode);
  // The box starts unchecked, so this emits toggled. changeLineStyleMode therefore runs twice with
  // true: once through the signal and once by the direct call below.
  lineStylesCheck->setChecked(true);
  changeLineStyleMode(true);
  QCheckBox *strips = checkRow(checks, "Show Line Strips ", "Line Strips Label",
                               "Line Strips");
  connect(strips, &QCheckBox::toggled, this, &VarloApplication::changeLineStripMode);
  strips->setChecked(false);
  changeLineStripMode(false);

  QWidget *textures = styles->add(newBox(QBoxLayout::LeftToRight, -1, nullptr));
  // One member-function pointer per texture column. The loop builds four identical columns of the
  // 14 names, each wired to its own slot.
  void (VarloApplication::*textureSlots[4])(int) = {
      &VarloApplication::changeLineTextureMode1,
      &VarloApplication::changeLineTextureMode2,
      &VarloApplication::changeLineTextureMode3,
      &VarloApplication::changeLineTextureMode4};
  for (auto slot : textureSlots) {
    auto *box = add(textures, new StripBox("Choose Line Texture", 14, nullptr));
    QButtonGroup *group = radioButtons(box, kTextureNames);
    connect(group, &QButtonGroup::idClicked, this, slot);
    // Checking in code emits no idClicked, so no line texture slot runs at startup.
    group->button(0)->setChecked(true);
  }

  QWidget *sizeRow = add(left, newBox(QBoxLayout::LeftToRight, -1, nullptr));
  add(sizeRow, newLabel("Line Texture Size: ", "Texture Size Label"));
  QSpinBox *size = add(sizeRow, newSpinBox("Texture Size", 0, 100));
  connect(size, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &VarloApplication::changeLineTextureSizeMode);
  // Going from 0 to 5 emits valueChanged, which calls changeLineTextureSizeMode with 5.
  size->setValue(5);

  QWidget *right = add(columns, newBox(QBoxLayout::TopToBottom, -1, nullptr));
  auto *colours = add(right, new StripBox("Color Mode", 3, nullptr));
  QButtonGroup *group = radioButtons(
      colours, {"Color Everything Equally", "Color ObjectIDs Differently",
                "Color EdgesIDs Differently"});
  connect(group, &QButtonGroup::idClicked, this,
          &VarloApplication::changeLineColorMode);
  group->button(0)->setChecked(true);
  changeLineColorMode(0);
  // The stretch keeps the colour box at the top of the right column.
  static_cast<QBoxLayout *>(right->layout())->addStretch(1);
}

void VarloApplication::buildArtifactsMenu()
{
  artifactsMenu = new QMenu("&Artifacts", this);
  Q_CHECK_PTR(artifactsMenu);
  artifactsMenu->setTearOffEnabled(true);
  // These items get ids 0 to 4 within this menu.
  addToggle(artifactsMenu, "Mesh &Zig-Zag Repair", QKeySequence(), 0, this,
            &VarloApplication::changeMeshZigZagMode);
  addToggle(artifactsMenu, "&Triangle Chunk Repair", QKeySequence(), 1, this,
            &VarloApplication::changeTriagleChunkMode);
  addToggle(artifactsMenu, "&Line Zig-Zag Repair", QKeySequence(), 2, this,
            &VarloApplication::changeLineZigZagMode);
  addToggle(artifactsMenu, "&Short Edges Repair", QKeySequence(), 3, this,
            &VarloApplication::changeShortEdgesMode);
  addToggle(artifactsMenu, "Sharp &Angles Repair", QKeySequence(), 4, this,
            &VarloApplication::changeSharpAnglesMode);
  primeToggles(artifactsMenu);
}

void VarloApplication::buildViewOptionsMenu()
{
  viewOptionsMenu = new QMenu("View &Options", this);
  Q_CHECK_PTR(viewOptionsMenu);
  viewOptionsMenu->addMenu(appearanceMenu);
  viewOptionsMenu->addAction("&Visualization ...", visualizationWindow,
                             &QWidget::show);
  viewOptionsMenu->addAction("&Line Styles ...", lineStyleWindow, &QWidget::show);
  viewOptionsMenu->addAction("&Feature Line Algorithms ...", featureLineWindow,
                             &QWidget::show);
  viewOptionsMenu->addMenu(artifactsMenu);
  menuBar()->addMenu(viewOptionsMenu);
}

void VarloApplication::buildHelpMenu()
{
  // The Windows-style separator of the menu bar has no counterpart in Qt 5:
  // the menu bar shows no separator before "&Help" on any platform.
  helpMenu = new QMenu("&Help", this);
  Q_CHECK_PTR(helpMenu);
  helpMenu->addAction("&About", this, &VarloApplication::about);
  menuBar()->addMenu(helpMenu);
}
