#ifndef LUMIVAR_TESTS_VARLO_SUPPORT_H
#define LUMIVAR_TESTS_VARLO_SUPPORT_H

// One demo window per test process: SoQt initialises once per process and
// the slots keep their flags in function statics. ctest runs every test case
// in a process of its own, so each starts from the window's start state.

#include "VarloApplication.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QMenu;
class QWidget;
class SoNode;
class SoSeparator;

// Reads and drives the members of the window.
struct VarloInspector {
  explicit VarloInspector(VarloApplication *w) : w(w) {}
  VarloApplication *w;

#define VARLO_MEMBER(name) auto &name() { return w->name; }
  VARLO_MEMBER(root)
  VARLO_MEMBER(viewer)
  VARLO_MEMBER(fileMenu)
  VARLO_MEMBER(steganographyMenu)
  VARLO_MEMBER(modelSettingsMenu)
  VARLO_MEMBER(appearanceMenu)
  VARLO_MEMBER(artifactsMenu)
  VARLO_MEMBER(baseColor)
  VARLO_MEMBER(pipelineSwitch)
  VARLO_MEMBER(lineOutput)
  VARLO_MEMBER(colouredLineOutput)
  VARLO_MEMBER(faceDepth)
  VARLO_MEMBER(hiddenLineStyles)
  VARLO_MEMBER(generateWingedEdgeNode)
  VARLO_MEMBER(displayStrokes)
  VARLO_MEMBER(texturedRemover)
  VARLO_MEMBER(colouredRemover)
  VARLO_MEMBER(lineParameterization)
  VARLO_MEMBER(lineThickener)
  VARLO_MEMBER(meshLineThickener)
  VARLO_MEMBER(wingedEdgeOutput)
  VARLO_MEMBER(lineShape)
  VARLO_MEMBER(zigZagPurifier)
  VARLO_MEMBER(shortSegmentPurifier)
  VARLO_MEMBER(sharpAnglePurifier)
  VARLO_MEMBER(lineColor)
  VARLO_MEMBER(wingedEdge)
  VARLO_MEMBER(modifyWingedEdge)
  VARLO_MEMBER(silhouetteEdges)
  VARLO_MEMBER(borderEdges)
  VARLO_MEMBER(sharpEdges)
  VARLO_MEMBER(inputInfo)
  VARLO_MEMBER(modifiedInfo)
  VARLO_MEMBER(styleTextures)
  VARLO_MEMBER(blackBackground)
  VARLO_MEMBER(buildWingedEdge)
  VARLO_MEMBER(exportLineWidth)
  VARLO_MEMBER(texturedFilters)
  VARLO_MEMBER(colouredFilters)
#undef VARLO_MEMBER

  void loadModel(const std::string &path) { w->loadModel(path.c_str()); }
};

namespace varlotest {

// The window of this process, created on first use (800 x 600, shown, its
// first frame drawn), with the working directory set to the demo's folder
// of the build tree so that "textures/..." resolves.
VarloApplication *window();
VarloInspector inspect();
// Deletes the window (end of the process).
void destroyWindow();

// Runs the Qt events and Inventor sensors that are due, for a while.
void settle(int milliseconds = 200);
// Loads a model and lets the generator's sensor build its mesh (a direct
// render would otherwise take the redraw that shows it).
void loadModel(const std::string &path);
// Draws one frame now and returns its pixels (RGB, rows from the bottom).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  // Pixels darker than the threshold in every channel.
  int countDark(int threshold = 100) const;
  // Pixels below the threshold in some channel: ink on a white background.
  int countInk(int threshold = 200) const;
  // Pixels within `tolerance` of the colour in every channel.
  int countColour(int r, int g, int b, int tolerance = 2) const;
  // Differing pixels of two frames of one size.
  int countDifferences(const Frame &other) const;
  // How much ink the frame holds: the darkness of every pixel summed, 1
  // for black, 0 for white; a line drawn over another adds to it.
  double inkAmount() const;
  const unsigned char *at(int x, int y) const { return &rgb[size_t((y * width + x) * 3)]; }
};
Frame renderFrame();
// The frame-rate label ("FPS Number") as the window's first frame left it.
std::string firstFrameRate();
// Runs `action` and gives the last frame drawn while it ran, or an empty
// frame (width 0) when nothing was drawn.
Frame lastFrameDrawnBy(const std::function<void()> &action);
// Writes the frame as a PNG named after the program and `name` into the
// folder that the environment variable VARLO_TEST_PICTURES names, to be
// looked at; does nothing without it.
void keepPicture(const Frame &frame, const std::string &name);

// A set of window pixels (x right, y up from the lower-left corner).
struct PixelSet {
  int width = 0;
  int height = 0;
  std::vector<char> on;

  PixelSet(int w, int h) : width(w), height(h), on(size_t(w) * size_t(h), 0) {}
  bool at(int x, int y) const
  {
    return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y) * width + x];
  }
  void set(int x, int y)
  {
    if (x >= 0 && y >= 0 && x < width && y < height)
      on[size_t(y) * width + x] = 1;
  }
  int count() const;
  // Every pixel within `r` pixels (along both axes) of a set one.
  PixelSet grown(int r) const;
  // The pixels that stay set when every unset one is grown by `r`.
  PixelSet shrunk(int r) const;
  // Set pixels with an unset neighbour: the outline of a region.
  PixelSet outline() const;
  // Share of the set pixels of `other` that are set here.
  double covers(const PixelSet &other) const;
  // The pixels set in both.
  PixelSet operator&(const PixelSet &other) const;
  // The connected regions (4-neighbours), largest first.
  std::vector<PixelSet> regions() const;
};
// The model's footprint: the pixels whose colour differs from the
// background (the corner pixel), closed over the highlights of the
// shading, which come close to the background's white.
PixelSet modelPixels(const Frame &frame);
// Ink on the white background of a view that draws only the strokes.
PixelSet inkPixels(const Frame &frame);
// Turns the camera to look at the model from above, right and in front,
// and fits the model into the view: a box then shows three hidden edges.
void viewFromAboveRight();

// Number of change notifications of the scene (each schedules a redraw)
// while `during` runs and then during the given time.
int countSceneChanges(int milliseconds, const std::function<void()> &during = {});

// Child of the tool window (or the main window) by object name; the window
// names repeat some children's names, so lookups are scoped.
template <class T> T *child(QWidget *parent, const char *name)
{
  return parent->findChild<T *>(QString::fromLatin1(name));
}
QWidget *toolWindow(const char *name);

// Selects the visualization mode by its button text ("Z-Buffer", ...).
void chooseVisualization(const char *text);
// A check box of a tool window by object name.
class QCheckBox *checkBox(const char *window, const char *name);

// Calls a slot by name through the meta-object, as a signal would.
void invoke(const char *slot);
void invoke(const char *slot, int value);
void invoke(const char *slot, bool value);

// The menu item with this text in the menu (accelerator marks included).
class QAction *menuItem(QMenu *menu, const char *text);

// Answers the next file dialogs and text dialogs in order; an empty string
// stands for "cancelled".
void answerFileDialogs(std::vector<QString> answers);
void answerTextDialogs(std::vector<QString> answers);
// Captions and filters the file dialogs were opened with.
struct DialogCall {
  QString caption;
  QString filter;
  bool hasParent;
};
std::vector<DialogCall> &dialogCalls();

// Answers the next modal message box by pressing its default button, and
// records its caption and text.
struct MessageBoxSeen {
  QString caption;
  QString text;
  bool seen = false;
};
void answerNextMessageBox(MessageBoxSeen &seen);

// Captures standard output while alive.
class CaptureStdout {
public:
  CaptureStdout();
  ~CaptureStdout();
  std::string text();

private:
  int saved_ = -1;
  std::string path_;
  bool done_ = false;
};

// Triangles a callback action generates below the node.
int countTriangles(SoNode *node);

// True when an X display can be opened.
bool haveDisplay();

// The size the X display gives a window (its id), which can lag behind or
// run ahead of the toolkit's while a layout is under way. False when the
// display or the window cannot be read.
bool sizeOnDisplay(unsigned long window, int &width, int &height);

// The demo's folder of the build tree (working directory of the tests).
std::string demoDir();

} // namespace varlotest

#endif
