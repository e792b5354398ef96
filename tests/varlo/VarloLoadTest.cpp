// Opening models: from another folder, twice, missing and invalid files.

#include "VarloTestSupport.h"

#include "support/PdfTools.h"

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace varlotest;

namespace {

// Two triangles in one strip (a square), optionally pulling a second file
// in through a relative name.
const char *const kSquare = R"(#Inventor V2.1 ascii
Separator {
  Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] }
  IndexedTriangleStripSet { coordIndex [ 0, 1, 2, 3, -1 ] }
}
)";

// One square of a face set: no triangle strip, so no mesh.
const char *const kFaces = R"(#Inventor V2.1 ascii
Separator {
  Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] }
  IndexedFaceSet { coordIndex [ 0, 1, 3, 2, -1 ] }
}
)";

// The text a widget paints: a paint device whose engine keeps the text
// items and draws nothing else.
class PaintedText : public QPaintDevice {
public:
  explicit PaintedText(QSize size) : size_(size) {}
  QPaintEngine *paintEngine() const override { return &engine_; }
  QString text() const { return engine_.text; }

protected:
  int metric(PaintDeviceMetric metric) const override
  {
    switch (metric) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmWidthMM:
      return size_.width() * 254 / 960;
    case PdmHeightMM:
      return size_.height() * 254 / 960;
    case PdmDepth:
      return 32;
    case PdmDevicePixelRatioScaled:
      return int(devicePixelRatioFScale());
    case PdmNumColors:
      return INT_MAX;
    case PdmDevicePixelRatio:
      return 1;
    default: // dots per inch
      return 96;
    }
  }

private:
  struct Engine : QPaintEngine {
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override { text += item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QString text;
  };
  QSize size_;
  mutable Engine engine_;
};

QString paintedText(QWidget *widget)
{
  PaintedText device(widget->size());
  widget->render(&device);
  return device.text();
}

void writeFile(const std::string &path, const std::string &text)
{
  std::ofstream out(path);
  out << text;
}

std::string cwd()
{
  char buffer[4096];
  return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

SoNode *namedNode(const char *name)
{
  SoSearchAction search;
  search.setName(name);
  search.setInterest(SoSearchAction::FIRST);
  search.setSearchingAll(TRUE);
  search.apply(inspect().root());
  return search.getPath() ? search.getPath()->getTail() : nullptr;
}

int countOfType(SoNode *root, SoType type)
{
  SoSearchAction search;
  search.setType(type);
  search.setInterest(SoSearchAction::ALL);
  search.setSearchingAll(TRUE);
  search.apply(root);
  return search.getPaths().getLength();
}

} // namespace

// The model is read inside its folder, so files it names relative to itself
// are found; afterwards the working directory is the one from before.
TEST(VarloLoad, ModelFromAnotherFolderThroughTheDialog)
{
  window();
  lvtest::TempDir dir;
  writeFile(dir.file("part.iv"), kSquare);
  // The square itself, then a second copy pulled in from part.iv.
  std::string model = kSquare;
  model.insert(model.rfind('}'), "  Separator { File { name \"part.iv\" } }\n");
  writeFile(dir.file("model.iv"), model);
  const std::string before = cwd();

  answerFileDialogs({QString::fromStdString(dir.file("model.iv"))});
  CaptureStdout out;
  menuItem(inspect().fileMenu(), "&Open Model File")->trigger();
  const std::string printed = out.text();

  EXPECT_EQ(cwd(), before);
  ASSERT_EQ(dialogCalls().size(), 1u);
  EXPECT_EQ(dialogCalls()[0].filter, "*.iv");
  EXPECT_FALSE(dialogCalls()[0].hasParent);
  EXPECT_EQ(child<QLabel>(window(), "Filename")->text().toStdString(),
            dir.file("model.iv"));
  EXPECT_NE(printed.find("Reading file " + dir.file("model.iv") + " ... \n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("Model loaded!\n"), std::string::npos) << printed;

  SoNode *geometry = namedNode("GeometryNode");
  ASSERT_NE(geometry, nullptr);
  EXPECT_FALSE(geometry->isOfType(SoCone::getClassTypeId()));
  EXPECT_EQ(countTriangles(geometry), 4);
  EXPECT_EQ(countOfType(inspect().root(), SoCone::getClassTypeId()), 0);
  EXPECT_EQ(inspect().viewer()->getSceneGraph(), inspect().root());

  // The statistics of the square (two triangles; the mesh is built from the
  // strips outside file nodes) reach the labels once it has been drawn.
  settle(100);
  renderFrame();
  settle(100);
  QWidget *info = toolWindow("Model Information");
  struct Label {
    QWidget *parent;
    const char *name;
    const char *text;
  } labels[] = {
      {window(), "Face Number Orig", "2"}, {window(), "Face Number", "2"},
      {info, "Object Number", "1"},       {info, "Face Number", "2"},
      {info, "Edge Number", "5"},         {info, "Vertex Number", "4"},
  };
  for (const Label &l : labels)
    EXPECT_EQ(child<QLabel>(l.parent, l.name)->text(), l.text) << l.name;
}

// A second load replaces the first model, not the cone; a path without a
// folder names a file in the working directory.
TEST(VarloLoad, SecondLoadReplacesTheFirstModel)
{
  window();
  lvtest::TempDir dir;
  writeFile(dir.file("a.iv"), kSquare);
  const std::string before = cwd();
  inspect().loadModel(dir.file("a.iv"));
  SoNode *first = namedNode("GeometryNode");
  ASSERT_NE(chdir(dir.path().c_str()), -1);
  CaptureStdout out;
  inspect().loadModel("a.iv");
  const std::string printed = out.text();
  EXPECT_EQ(chdir(before.c_str()), 0);
  EXPECT_NE(printed.find("Model loaded!"), std::string::npos) << printed;
  SoNode *second = namedNode("GeometryNode");
  EXPECT_NE(second, first);
  SoNode *parent = namedNode("GeometryParentNode");
  ASSERT_TRUE(parent && parent->isOfType(SoGroup::getClassTypeId()));
  EXPECT_EQ(static_cast<SoGroup *>(parent)->getNumChildren(), 1);
  EXPECT_EQ(static_cast<SoGroup *>(parent)->getChild(0), second);
}

// Opening a model frames that model, not the one before it: the view after
// "&Open Model File" equals a later "view all" once the mesh generator has
// rebuilt (it rebuilds in a delayed sensor).
TEST(VarloLoad, OpenedModelIsFramed)
{
  window();
  for (const char *model : {"objects.iv", "box.iv"}) {
    SCOPED_TRACE(model);
    answerFileDialogs({QString::fromStdString(demoDir() + "/models/" + model)});
    {
      CaptureStdout out;
      menuItem(inspect().fileMenu(), "&Open Model File")->trigger();
    }
    SoCamera *camera = inspect().viewer()->getCamera();
    ASSERT_NE(camera, nullptr);
    const SbVec3f position = camera->position.getValue();
    const float focal = camera->focalDistance.getValue();
    SoDB::getSensorManager()->processDelayQueue(TRUE);
    inspect().viewer()->viewAll();
    const SbVec3f settled = camera->position.getValue();
    EXPECT_LT((position - settled).length(), 1e-3f * (1.0f + settled.length()))
        << "opened at " << position[0] << " " << position[1] << " " << position[2]
        << ", framed at " << settled[0] << " " << settled[1] << " " << settled[2];
    EXPECT_NEAR(focal, camera->focalDistance.getValue(), 1e-3f * (1.0f + focal));
  }
}

TEST(VarloLoad, MissingFileAndUnenterableFolder)
{
  window();
  lvtest::TempDir dir;
  const std::string before = cwd();
  SoNode *cone = namedNode("GeometryNode");
  {
    CaptureStdout out;
    inspect().loadModel(dir.file("absent.iv"));
    const std::string printed = out.text();
    EXPECT_NE(printed.find("Cannot load " + dir.file("absent.iv") + " ...\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("Model loaded!"), std::string::npos);
  }
  EXPECT_EQ(namedNode("GeometryNode"), cone);
  EXPECT_EQ(cwd(), before);

  // The folder cannot be entered, but the file name resolves here.
  writeFile(dir.file("here.iv"), kSquare);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  {
    CaptureStdout out;
    inspect().loadModel("/no/such/folder/here.iv");
    const std::string printed = out.text();
    EXPECT_NE(printed.find("could not change to directory /no/such/folder\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Model loaded!"), std::string::npos) << printed;
  }
  EXPECT_EQ(cwd(), dir.path());
  EXPECT_EQ(chdir(before.c_str()), 0);
  EXPECT_NE(namedNode("GeometryNode"), cone);
}

TEST(VarloLoad, InvalidFileShowsTheErrorBox)
{
  window();
  lvtest::TempDir dir;
  writeFile(dir.file("notes.iv"), "these are no scene graph\n");
  const std::string before = cwd();
  SoNode *cone = namedNode("GeometryNode");
  MessageBoxSeen seen;
  answerNextMessageBox(seen);
  inspect().loadModel(dir.file("notes.iv"));
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.caption, "Error");
  EXPECT_EQ(seen.text, "Wrong filename! Try again ...");
  EXPECT_EQ(namedNode("GeometryNode"), cone);
  EXPECT_EQ(cwd(), before);
}

// A file that does not load leaves the model shown, and the info line
// keeps naming it.
TEST(VarloLoad, FailedOpenKeepsTheInfoLineOnTheModelShown)
{
  window();
  lvtest::TempDir dir;
  writeFile(dir.file("square.iv"), kSquare);
  writeFile(dir.file("notes.iv"), "these are no scene graph\n");
  writeFile(dir.file("broken.iv"), "#Inventor V2.1 ascii\nSeparator { Cube { width } \n");
  auto *label = child<QLabel>(window(), "Filename");
  answerFileDialogs({QString::fromStdString(dir.file("square.iv"))});
  {
    CaptureStdout quiet;
    menuItem(inspect().fileMenu(), "&Open Model File")->trigger();
  }
  ASSERT_EQ(label->text().toStdString(), dir.file("square.iv"));
  SoNode *square = namedNode("GeometryNode");

  const struct {
    const char *file;
    bool messageBox;
  } rows[] = {{"notes.iv", true}, {"absent.iv", false}, {"broken.iv", false}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.file);
    answerFileDialogs({QString::fromStdString(dir.file(row.file))});
    MessageBoxSeen seen;
    if (row.messageBox)
      answerNextMessageBox(seen);
    {
      CaptureStdout quiet;
      menuItem(inspect().fileMenu(), "&Open Model File")->trigger();
    }
    EXPECT_EQ(seen.seen, row.messageBox);
    EXPECT_EQ(namedNode("GeometryNode"), square);
    EXPECT_EQ(label->text().toStdString(), dir.file("square.iv"));
  }
}

// A model of face sets, with no triangle strip, gives no mesh: the window
// and the console say so instead of reporting a loaded model.
TEST(VarloLoad, ModelWithoutTriangleStripsSaysItGivesNoMesh)
{
  window();
  lvtest::TempDir dir;
  writeFile(dir.file("faces.iv"), kFaces);
  answerFileDialogs({QString::fromStdString(dir.file("faces.iv"))});
  CaptureStdout out;
  menuItem(inspect().fileMenu(), "&Open Model File")->trigger();
  const std::string printed = out.text();
  EXPECT_EQ(printed.find("Model loaded!"), std::string::npos) << printed;
  EXPECT_NE(printed.find(dir.file("faces.iv") + " holds no triangle strips, so it gives no mesh"),
            std::string::npos)
      << printed;
  const QString shown = child<QLabel>(window(), "Filename")->text();
  EXPECT_TRUE(shown.startsWith(QString::fromStdString(dir.file("faces.iv")))) << shown.toStdString();
  EXPECT_TRUE(shown.contains("no triangle strips")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("no mesh")) << shown.toStdString();

  // A model of strips afterwards is named plainly.
  writeFile(dir.file("square.iv"), kSquare);
  answerFileDialogs({QString::fromStdString(dir.file("square.iv"))});
  CaptureStdout quiet;
  menuItem(inspect().fileMenu(), "&Open Model File")->trigger();
  EXPECT_EQ(child<QLabel>(window(), "Filename")->text().toStdString(), dir.file("square.iv"));
}

// A valid header with a body that does not parse: nothing changes.
TEST(VarloLoad, UnreadableBodyChangesNothing)
{
  window();
  lvtest::TempDir dir;
  writeFile(dir.file("broken.iv"), "#Inventor V2.1 ascii\nSeparator { Cube { width } \n");
  const std::string before = cwd();
  SoNode *cone = namedNode("GeometryNode");
  CaptureStdout out;
  inspect().loadModel(dir.file("broken.iv"));
  const std::string printed = out.text();
  EXPECT_EQ(printed.find("Model loaded!"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Cannot read " + dir.file("broken.iv")), std::string::npos)
      << printed;
  EXPECT_EQ(namedNode("GeometryNode"), cone);
  EXPECT_EQ(cwd(), before);
}

// When the working directory cannot be read (it was removed), loading goes
// on and nothing tries to return to it.
TEST(VarloLoad, UnreadableWorkingDirectory)
{
  window();
  lvtest::TempDir dir;
  writeFile(dir.file("m.iv"), kSquare);
  const std::string before = cwd();
  const std::string gone = dir.file("gone");
  ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  CaptureStdout out;
  inspect().loadModel(dir.file("m.iv"));
  const std::string printed = out.text();
  EXPECT_NE(printed.find("Model loaded!"), std::string::npos) << printed;
  EXPECT_EQ(cwd(), dir.path());
  EXPECT_EQ(chdir(before.c_str()), 0);
}

// Cancelling the dialog leaves everything as it was.
TEST(VarloLoad, CancelledDialog)
{
  window();
  answerFileDialogs({QString()});
  SoNode *cone = namedNode("GeometryNode");
  menuItem(inspect().fileMenu(), "&Open Model File")->trigger();
  EXPECT_EQ(child<QLabel>(window(), "Filename")->text(), "(none)");
  EXPECT_EQ(namedNode("GeometryNode"), cone);
}

// A model opened by its full path keeps the window at its size: the info
// line shows as much of the path as fits, its start and its end, and the
// label still holds it all. The note of a file that gives no mesh is shown
// whole, after the shortened path.
TEST(VarloLoad, FullPathKeepsTheWindowSize)
{
  window();
  settle(100);
  ASSERT_EQ(window()->width(), 800);
  lvtest::TempDir dir;
  const std::string deep = dir.file(std::string(150, 'f'));
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  writeFile(deep + "/square.iv", kSquare);
  writeFile(deep + "/faces.iv", kFaces);
  const std::string note = " (no triangle strips: no mesh)";
  const struct {
    std::string path;
    std::string note;
  } rows[] = {{demoDir() + "/models/torus.iv", ""},
              {deep + "/square.iv", ""},
              {deep + "/faces.iv", note}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.path);
    answerFileDialogs({QString::fromStdString(row.path)});
    {
      CaptureStdout quiet;
      menuItem(inspect().fileMenu(), "&Open Model File")->trigger();
    }
    settle(100);
    auto *label = child<QLabel>(window(), "Filename");
    EXPECT_EQ(label->text().toStdString(), row.path + row.note);
    EXPECT_EQ(window()->width(), 800);
    EXPECT_EQ(window()->height(), 600);
    EXPECT_LE(label->geometry().right(), window()->width());

    const QString shown = paintedText(label);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(row.path.substr(0, 4))))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromStdString(row.path.substr(row.path.size() - 3) +
                                                      row.note)))
        << shown.toStdString();
  }
}
