#include "VarloTestSupport.h"

#include "VarloDialogs.h"

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QRadioButton>
#include <QTimer>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

// The demo program these tests drive: its test program says which one.
#ifndef VARLO_TEST_BUILD
#define VARLO_TEST_BUILD VarloBuild::Varlo
#endif

namespace varlotest {

namespace {

// Counts the frames drawn and, when asked, reads the finished frame back
// before the buffers are swapped. It sits last below the root.
struct Probe {
  int frames = 0;
  bool grab = false;
  Frame frame;

  static void callback(void *data, SoAction *action)
  {
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    auto *probe = static_cast<Probe *>(data);
    ++probe->frames;
    if (!probe->grab)
      return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Frame &f = probe->frame;
    f.width = viewport[2];
    f.height = viewport[3];
    f.rgb.assign(static_cast<size_t>(f.width) * f.height * 3, 255);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], f.width, f.height, GL_RGB,
                 GL_UNSIGNED_BYTE, f.rgb.data());
    probe->grab = false;
  }
};

Probe probe;
VarloApplication *theWindow = nullptr;
std::deque<QString> fileAnswers;
std::deque<QString> textAnswers;
std::vector<DialogCall> calls;

QString nextFileAnswer(QWidget *parent, const QString &caption,
                       const QString &filter)
{
  calls.push_back({caption, filter, parent != nullptr});
  if (fileAnswers.empty()) {
    ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
    return QString();
  }
  QString answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

} // namespace

std::string demoDir()
{
  return LUMIVAR_BINARY_DIR "/examples/Varlo";
}

VarloApplication *window()
{
  if (theWindow)
    return theWindow;
  if (chdir(demoDir().c_str()) != 0)
    ADD_FAILURE() << "cannot enter " << demoDir();
  VarloDialogs &dialogs = varloDialogs();
  dialogs.openFileName = nextFileAnswer;
  dialogs.saveFileName = nextFileAnswer;
  dialogs.text = [](QWidget *, const QString &caption, const QString &,
                    const QString &, bool *ok) {
    calls.push_back({caption, QString(), true});
    QString answer = textAnswers.empty() ? QString() : textAnswers.front();
    if (!textAnswers.empty())
      textAnswers.pop_front();
    *ok = !answer.isNull();
    return answer;
  };

  theWindow = new VarloApplication(VARLO_TEST_BUILD);
  theWindow->resize(800, 600);
  theWindow->setWindowTitle("Silhouettes and Winged Edge Demo Application");
  theWindow->show();
  auto *callback = new SoCallback;
  callback->setCallback(&Probe::callback, &probe);
  VarloInspector(theWindow).root()->addChild(callback);
  QElapsedTimer timer;
  timer.start();
  // Waits minutes at most for the first frame: a busy machine is slow.
  while (probe.frames == 0 && timer.elapsed() < 120000)
    settle(50);
  return theWindow;
}

void destroyWindow()
{
  delete theWindow;
  theWindow = nullptr;
}

VarloInspector inspect()
{
  return VarloInspector(window());
}

void settle(int milliseconds)
{
  QElapsedTimer timer;
  timer.start();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::sendPostedEvents();
  } while (timer.elapsed() < milliseconds);
  // A loaded machine may not reach the idle time in which the toolkit runs
  // the scene's delayed sensors (mesh building, redraws) within the wait:
  // run them here, so that what follows sees the scene settled.
  SoDB::getSensorManager()->processDelayQueue(TRUE);
  QApplication::sendPostedEvents();
}

void loadModel(const std::string &path)
{
  inspect().loadModel(path);
  settle(100);
}

int Frame::countDark(int threshold) const
{
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (rgb[i] < threshold && rgb[i + 1] < threshold && rgb[i + 2] < threshold)
      ++n;
  return n;
}

int Frame::countInk(int threshold) const
{
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (rgb[i] < threshold || rgb[i + 1] < threshold || rgb[i + 2] < threshold)
      ++n;
  return n;
}

int Frame::countColour(int r, int g, int b, int tolerance) const
{
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (std::abs(rgb[i] - r) <= tolerance && std::abs(rgb[i + 1] - g) <= tolerance &&
        std::abs(rgb[i + 2] - b) <= tolerance)
      ++n;
  return n;
}

int Frame::countDifferences(const Frame &other) const
{
  if (other.width != width || other.height != height)
    return width * height;
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    n += rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] || rgb[i + 2] != other.rgb[i + 2];
  return n;
}

void viewFromAboveRight()
{
  SoCamera *camera = inspect().viewer()->getCamera();
  camera->orientation =
      SbRotation(SbVec3f(0, 1, 0), 0.5f) * SbRotation(SbVec3f(1, 0, 0), -0.4f);
  inspect().viewer()->viewAll();
  settle(100);
}

Frame renderFrame()
{
  window();
  probe.grab = true;
  inspect().viewer()->render();
  settle(0);
  return probe.frame;
}

int countSceneChanges(int milliseconds, const std::function<void()> &during)
{
  int changes = 0;
  SoNodeSensor sensor([](void *data, SoSensor *) { ++*static_cast<int *>(data); },
                      &changes);
  sensor.setPriority(0);
  sensor.attach(inspect().root());
  if (during)
    during();
  settle(milliseconds);
  return changes;
}

int countTriangles(SoNode *node)
{
  int triangles = 0;
  SoCallbackAction action;
  action.addTriangleCallback(
      SoShape::getClassTypeId(),
      [](void *data, SoCallbackAction *, const SoPrimitiveVertex *,
         const SoPrimitiveVertex *, const SoPrimitiveVertex *) {
        ++*static_cast<int *>(data);
      },
      &triangles);
  action.apply(node);
  return triangles;
}

QWidget *toolWindow(const char *name)
{
  return child<QWidget>(window(), name);
}

void chooseVisualization(const char *text)
{
  for (QRadioButton *button : toolWindow("Visualization")->findChildren<QRadioButton *>())
    if (button->text() == QString::fromLatin1(text))
      button->click();
}

QCheckBox *checkBox(const char *window, const char *name)
{
  return child<QCheckBox>(toolWindow(window), name);
}

void invoke(const char *slot)
{
  EXPECT_TRUE(QMetaObject::invokeMethod(window(), slot, Qt::DirectConnection))
      << slot;
}

void invoke(const char *slot, int value)
{
  EXPECT_TRUE(QMetaObject::invokeMethod(window(), slot, Qt::DirectConnection,
                                        Q_ARG(int, value)))
      << slot;
}

void invoke(const char *slot, bool value)
{
  EXPECT_TRUE(QMetaObject::invokeMethod(window(), slot, Qt::DirectConnection,
                                        Q_ARG(bool, value)))
      << slot;
}

QAction *menuItem(QMenu *menu, const char *text)
{
  for (QAction *action : menu->actions())
    if (action->text() == QString::fromLatin1(text))
      return action;
  ADD_FAILURE() << "no menu item " << text;
  return nullptr;
}

void answerFileDialogs(std::vector<QString> answers)
{
  window();
  fileAnswers.assign(answers.begin(), answers.end());
}

void answerTextDialogs(std::vector<QString> answers)
{
  window();
  textAnswers.assign(answers.begin(), answers.end());
}

std::vector<DialogCall> &dialogCalls()
{
  return calls;
}

void answerNextMessageBox(MessageBoxSeen &seen)
{
  auto *timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
      return;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.seen = true;
    timer->stop();
    timer->deleteLater();
    box->accept();
  });
  timer->start(20);
}

CaptureStdout::CaptureStdout()
{
  std::fflush(stdout);
  std::cout.flush();
  char name[] = "/tmp/varlo-stdout-XXXXXX";
  const int fd = mkstemp(name);
  path_ = name;
  saved_ = dup(1);
  dup2(fd, 1);
  close(fd);
}

std::string CaptureStdout::text()
{
  if (!done_) {
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    done_ = true;
  }
  std::ifstream in(path_);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

CaptureStdout::~CaptureStdout()
{
  text();
  std::remove(path_.c_str());
}

} // namespace varlotest
