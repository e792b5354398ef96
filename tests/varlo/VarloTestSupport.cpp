/*
 * Runs the demo's single window for the tests and measures what it draws. window() builds it once,
 * swaps its dialog functions for queues of scripted answers, and hangs a callback node under the
 * scene root that counts frames and reads pixels back. The render helpers set flags on that shared
 * probe, make the viewer draw, and settle the event loop so the callback has run before they
 * return its frame. The pixel sets then turn frames into masks to grow, shrink, outline and split
 * into regions. Most helpers call window() first, so the shared state they read already exists.
 */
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
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QRadioButton>
#include <QTimer>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Null until window() runs and again after destroyWindow(); the probe reads the frame-rate label
// through it.
VarloApplication *theWindow = nullptr;

// Counts the frames drawn and, when asked, reads the finished frame back
// before the buffers are swapped. It sits last below the root.
struct Probe {
  // Counts only GL render traversals; window() waits until this leaves zero.
  int frames = 0;
  // One-shot: renderFrame sets it and the callback clears it after a single readback.
  bool grab = false;
  // Reads every frame back, keeping the last.
  bool grabEvery = false;
  // Overwritten by each readback, so it holds the last frame grabbed.
  Frame frame;
  // The frame-rate label as the first frame left it (the demo's rate
  // callback comes before the probe).
  std::string firstRate;

  static void callback(void *data, SoAction *action)
  {
    // Other actions also traverse the root (callback, bounding box, picking); only GL rendering
    // counts as a frame.
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    auto *probe = static_cast<Probe *>(data);
    // Read on the first frame only, so firstRate keeps the text that the demo's rate callback had
    // just set.
    if (++probe->frames == 1 && theWindow)
      if (QLabel *rate = child<QLabel>(theWindow, "FPS Number"))
        probe->firstRate = rate->text().toStdString();
    if (!probe->grab && !probe->grabEvery)
      return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Frame &f = probe->frame;
    f.width = viewport[2];
    f.height = viewport[3];
    // Prefilled white; pack alignment 1 keeps rows exactly width*3 bytes, e.g. 2403 for width 801
    // rather than a padded 2404.
    f.rgb.assign(static_cast<size_t>(f.width) * f.height * 3, 255);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], f.width, f.height, GL_RGB,
                 GL_UNSIGNED_BYTE, f.rgb.data());
    // grabEvery is left alone, so during lastFrameDrawnBy every frame overwrites the one before.
    probe->grab = false;
  }
};

Probe probe;
// Consumed front first by nextFileAnswer; answerFileDialogs replaces its contents.
std::deque<QString> fileAnswers;
std::deque<QString> textAnswers;
// Every dialog opened is appended here and never cleared by this file; tests read it through
// dialogCalls().
std::vector<DialogCall> calls;

// Serves both the open and the save dialog: it logs the call, then pops the next scripted answer.
// An unscripted dialog fails the test and gets a null string back.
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

// The viewer's viewport, its GL widget and that widget's window on the X
// display have one size (or the display cannot tell).
bool layoutSettled()
{
  // When there is no GL widget or the display cannot give a size, it counts as settled, so the
  // wait does not sit out its whole limit. Viewport 800x550 against a display size of 800x575
  // gives false and the wait goes on.
  SoQtExaminerViewer *viewer = VarloInspector(theWindow).viewer();
  QWidget *widget = viewer->getGLWidget();
  int width = 0, height = 0;
  if (!widget || !sizeOnDisplay(widget->winId(), width, height))
    return true;
  return viewer->getViewportRegion().getWindowSize() == SbVec2s(short(width), short(height)) &&
         widget->width() == width && widget->height() == height;
}

} // namespace

std::string demoDir()
{
  return LUMIVAR_BINARY_DIR "/examples/Varlo";
}

VarloApplication *window()
{
  // Later calls return the same window; the hooks and the probe node are installed once.
  if (theWindow)
    return theWindow;
  // A failed chdir is recorded, but the window is still built; relative paths such as textures may
  // then not resolve.
  if (chdir(demoDir().c_str()) != 0)
    ADD_FAILURE() << "cannot enter " << demoDir();
  // The hooks go in before the window is constructed, so any dialog the constructor opens already
  // reads the queues.
  VarloDialogs &dialogs = varloDialogs();
  dialogs.openFileName = nextFileAnswer;
  dialogs.saveFileName = nextFileAnswer;
  // Logged with hasParent true whatever the parent; *ok is false when the answer is null, which is
  // what an empty queue gives.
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
  // Added after the demo's own children, so it runs last in each render traversal, after the scene
  // is drawn and before the buffer swap.
  auto *callback = new SoCallback;
  callback->setCallback(&Probe::callback, &probe);
  VarloInspector(theWindow).root()->addChild(callback);
  // Both waits use this one timer, so together they last about two minutes at most.
  QElapsedTimer timer;
  timer.start();
  // Waits minutes at most for the first frame: a busy machine is slow.
  while (probe.frames == 0 && timer.elapsed() < 120000)
    settle(50);
  // On a busy machine that frame can come before the layout has settled:
  // the toolkit may still see the viewer at its size without the menu bar
  // while the display already holds the final one, and a frame read back
  // then misses the rows the display cut off. Wait (minutes at most) until
  // the viewport, the viewer's widget and its window on the display agree.
  while (!layoutSettled() && timer.elapsed() < 120000)
    settle(50);
  return theWindow;
}

void destroyWindow()
{
  delete theWindow;
  theWindow = nullptr;
}

// Creating the window draws its first frame, and that frame is what fills firstRate.
std::string firstFrameRate()
{
  window();
  return probe.firstRate;
}

VarloInspector inspect()
{
  return VarloInspector(window());
}

// The loop runs at least once, so settle(0) still does one pass; each processEvents call is capped
// at 20 ms.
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

// All three channels must be below the threshold; (250,250,150) counts as ink in countInk but not
// as dark.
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
  // Frames of different sizes count every pixel of this frame as differing.
  if (other.width != width || other.height != height)
    return width * height;
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    n += rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] || rgb[i + 2] != other.rgb[i + 2];
  return n;
}

double Frame::inkAmount() const
{
  double sum = 0.0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    sum += (765.0 - rgb[i] - rgb[i + 1] - rgb[i + 2]) / 765.0;
  return sum;
}

void keepPicture(const Frame &frame, const std::string &name)
{
  const char *folder = std::getenv("VARLO_TEST_PICTURES");
  if (!folder || frame.width <= 0)
    return;
  // Frame rows run from the bottom up and QImage scanlines from the top down, hence the flipped
  // row index.
  QImage image(frame.width, frame.height, QImage::Format_RGB888);
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(image.scanLine(frame.height - 1 - y), frame.at(0, y), size_t(frame.width) * 3);
  // Indexed by the integer value of the build enumerator, so its order follows that enum's.
  static const char *const builds[] = {"varlo", "edgekinds", "dashedhidden", "objectcolours",
                                       "chalkhidden"};
  image.save(QString("%1/%2-%3.png")
                 .arg(QString::fromLocal8Bit(folder), builds[int(VARLO_TEST_BUILD)],
                      QString::fromStdString(name)));
}

int PixelSet::count() const
{
  return int(std::count(on.begin(), on.end(), 1));
}

// A separable box dilation: a pixel ends up set when some set pixel lies within r along x and
// within r along y. With r=1, length 5 and only pixel 2 set, the prefix sums are 0,0,0,1,1,1;
// pixel 1 (lo 0, hi 3) and pixel 3 (lo 2, hi 5) see 1, while pixels 0 and 4 see 0, so pixels 1 to
// 3 end up set.
PixelSet PixelSet::grown(int r) const
{
  // A row pass, then a column pass, each counting the set pixels of the
  // window around every pixel with running sums.
  auto pass = [r](const PixelSet &in, bool rows) {
    PixelSet out(in.width, in.height);
    const int lines = rows ? in.height : in.width;
    const int length = rows ? in.width : in.height;
    std::vector<int> sum(size_t(length) + 1);
    for (int line = 0; line < lines; ++line) {
      for (int i = 0; i < length; ++i)
        sum[size_t(i) + 1] = sum[size_t(i)] + (rows ? in.at(i, line) : in.at(line, i));
      for (int i = 0; i < length; ++i) {
        const int lo = std::max(0, i - r), hi = std::min(length, i + r + 1);
        if (sum[size_t(hi)] > sum[size_t(lo)]) {
          if (rows)
            out.set(i, line);
          else
            out.set(line, i);
        }
      }
    }
    return out;
  };
  return pass(pass(*this, true), false);
}

// Erosion as the dilation of the complement. Only pixels inside the frame count as unset, so a
// region touching the border is not eaten away from that edge.
PixelSet PixelSet::shrunk(int r) const
{
  PixelSet unset(width, height);
  for (size_t i = 0; i < on.size(); ++i)
    unset.on[i] = !on[i];
  PixelSet out = unset.grown(r);
  for (char &pixel : out.on)
    pixel = !pixel;
  return out;
}

// at() is false outside the frame, so set pixels on the frame border always join the outline.
PixelSet PixelSet::outline() const
{
  PixelSet out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (at(x, y) && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1)))
        out.set(x, y);
  return out;
}

// The two sets must be the same size; when other is empty the result is 0.
double PixelSet::covers(const PixelSet &other) const
{
  int hit = 0;
  for (size_t i = 0; i < on.size(); ++i)
    hit += other.on[i] && on[i];
  return other.count() ? double(hit) / other.count() : 0.0;
}

PixelSet PixelSet::operator&(const PixelSet &other) const
{
  PixelSet out(width, height);
  for (size_t i = 0; i < on.size(); ++i)
    out.on[i] = on[i] && other.on[i];
  return out;
}

// A depth-first flood fill with an explicit stack. Pixels are marked seen when they are pushed, so
// each enters the stack once. The sort is not stable, so regions of equal size come in no fixed
// order.
std::vector<PixelSet> PixelSet::regions() const
{
  std::vector<PixelSet> found;
  PixelSet seen(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!at(x, y) || seen.at(x, y))
        continue;
      PixelSet region(width, height);
      std::vector<std::pair<int, int>> open = {{x, y}};
      seen.set(x, y);
      while (!open.empty()) {
        const auto [px, py] = open.back();
        open.pop_back();
        region.set(px, py);
        for (const auto &[nx, ny] : {std::pair<int, int>{px - 1, py}, {px + 1, py},
                                    {px, py - 1}, {px, py + 1}})
          if (at(nx, ny) && !seen.at(nx, ny)) {
            seen.set(nx, ny);
            open.push_back({nx, ny});
          }
      }
      found.push_back(std::move(region));
    }
  std::sort(found.begin(), found.end(),
            [](const PixelSet &a, const PixelSet &b) { return a.count() > b.count(); });
  return found;
}

// The lower-left pixel stands for the background, and a difference above 24 in any channel marks
// the model. Growing and then shrinking by 12 closes gaps up to about 24 pixels wide.
PixelSet modelPixels(const Frame &frame)
{
  PixelSet mask(frame.width, frame.height);
  const unsigned char *background = frame.at(0, 0);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const unsigned char *p = frame.at(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - background[c]) > 24)
          mask.set(x, y);
    }
  return mask.grown(12).shrunk(12);
}

PixelSet inkPixels(const Frame &frame)
{
  PixelSet mask(frame.width, frame.height);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const unsigned char *p = frame.at(x, y);
      if (p[0] < 200 || p[1] < 200 || p[2] < 200)
        mask.set(x, y);
    }
  return mask;
}

void viewFromAboveRight()
{
  SoCamera *camera = inspect().viewer()->getCamera();
  // A turn of 0.5 rad about y combined with -0.4 rad about x; viewAll then refits the model to the
  // view.
  camera->orientation =
      SbRotation(SbVec3f(0, 1, 0), 0.5f) * SbRotation(SbVec3f(1, 0, 0), -0.4f);
  inspect().viewer()->viewAll();
  settle(100);
}

// If no GL traversal runs, whatever probe.frame held before is returned.
Frame renderFrame()
{
  window();
  probe.grab = true;
  inspect().viewer()->render();
  settle(0);
  return probe.frame;
}

Frame lastFrameDrawnBy(const std::function<void()> &action)
{
  window();
  // Cleared first, so a width of 0 shows that nothing was drawn.
  probe.frame = Frame();
  probe.grabEvery = true;
  action();
  probe.grabEvery = false;
  return probe.frame;
}

int countSceneChanges(int milliseconds, const std::function<void()> &during)
{
  int changes = 0;
  SoNodeSensor sensor([](void *data, SoSensor *) { ++*static_cast<int *>(data); },
                      &changes);
  // Priority 0 makes the sensor fire at each notification instead of being queued, so every change
  // counts; it detaches when it is destroyed on return.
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
  // Clicks every button with that exact text; with no match, nothing happens.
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
  // DirectConnection runs the slot right away in this thread; an unknown slot or argument type
  // makes the expectation fail.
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
  // The comparison uses the full text, '&' accelerator marks included.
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
  // Polls every 20 ms until a modal message box is active, then records it, accepts it and deletes
  // itself. seen is held by reference and must outlive that moment.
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
  // Flushing before the redirect sends earlier output to the real stdout. fd 1 is saved and then
  // pointed at the temporary file, whose own descriptor can close because fd 1 now holds it open.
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
  // Only the first call restores stdout; later calls just reread the file, and output written
  // after that first call is not captured.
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
  // The destructor restores stdout through text() if needed, then deletes the file.
  std::remove(path_.c_str());
}

} // namespace varlotest
