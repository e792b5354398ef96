// Drawing one stroke on the software GL: the twelve edges of a cube as
// polylines of n vertices in all, each cut into sub-pixel segments as a tiny
// subdivision length leaves them. SoDisplayStrokes with its defaults
// (antialiased, crack points) in one colour, one colour per edge, and
// colours that alternate from vertex to vertex (as colour tables and
// per-vertex colours give), each also without crack points; SoLineShape as
// textured oriented bands. Time per frame including glFinish; the time per
// vertex must not grow with n. Needs a display (xvfb-run -a -s "-screen 0
// 1280x1024x24").

#include <Lumivar/Lumivar.h>
#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineShape.h>
#include <Lumivar/stroke/SoGSColor.h>
#include <Lumivar/stroke/SoGSNormal.h>
#include <Lumivar/stroke/SoGSOrientation.h>
#include <Lumivar/stroke/SoGSTexParameter.h>
#include <Lumivar/stroke/SoGSThickness.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>

namespace {

// Size of the pbuffer and also of the viewport and the render region that every frame uses.
constexpr int kWidth = 800, kHeight = 600;

// A direct GLX context on a pbuffer, current for the program's life.
bool makeContext()
{
  // The statics make the context once per process. Later calls return the first result, failure
  // included, so every benchmark after a failed attempt skips without trying again.
  static bool made = false, ok = false;
  if (made)
    return ok;
  made = true;
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  // A single-buffered RGBA8 pbuffer with a 24-bit depth buffer: glFinish waits for the drawing
  // itself and there is nothing to swap.
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_RED_SIZE,      8,                GLX_GREEN_SIZE,  8,
                            GLX_BLUE_SIZE,     8,                GLX_DEPTH_SIZE,  24,
                            GLX_DOUBLEBUFFER,  False,            None};
  int count = 0;
  GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
  if (!configs || count == 0)
    return false;
  const int size[] = {GLX_PBUFFER_WIDTH, kWidth, GLX_PBUFFER_HEIGHT, kHeight, None};
  GLXPbuffer pbuffer = glXCreatePbuffer(display, configs[0], size);
  // The first matching config serves both the pbuffer and the context.
  GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
  XFree(configs);
  // ok is true only if the pbuffer, the context and making them current all succeed.
  ok = pbuffer && context && glXMakeContextCurrent(display, pbuffer, pbuffer, context);
  return ok;
}

// Copies all values into the attribute's multi-value field in one call, then adds the attribute to
// the stroke. cubeStroke passes one value per index entry, separators included.
template <class A, class T>
A *attach(SoStroke &stroke, const std::vector<T> &values)
{
  A *attribute = new A;
  attribute->values.setValues(0, int(values.size()), values.data());
  stroke.addAttribute(attribute);
  return attribute;
}

enum class Colours { Unset, PerEdge, Alternating };

// The cube's edges, n vertices in all, with the band attributes of the
// textured pipeline and the colour attribute asked for.
std::unique_ptr<SoStroke> cubeStroke(int n, Colours pattern)
{
  static const float corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  static const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  auto stroke = std::make_unique<SoStroke>();
  stroke->ownsAttributes = true;
  std::vector<SbVec3f> colors;
  std::vector<SbVec2f> orientations;
  std::vector<float> thicknesses, parameters;
  // Integer division drops the remainder. For example, n = 100000 gives 8333 vertices per edge:
  // 99996 vertices and 12 separator entries in all.
  const int perEdge = n / 12;
  for (int e = 0; e < 12; ++e) {
    const SbVec3f a(corners[edges[e][0]]), b(corners[edges[e][1]]);
    // Edge e is red, green or blue by e % 3, so edges 0, 3, 6 and 9 are red.
    const SbVec3f color(e % 3 == 0, e % 3 == 1, e % 3 == 2);
    for (int i = 0; i < perEdge; ++i) {
      // t runs from 0 at corner a to exactly 1 at corner b, so the first and last vertex of each
      // edge lie on the corners.
      const float t = float(i) / float(perEdge - 1);
      const int32_t coord = stroke->addCoord(a + (b - a) * t);
      stroke->addIndex(coord, coord, -2);
      // Alternating ignores the edge colour. Even i gives (0, 0, 1) and odd i gives (1, 0, 0), so
      // the colour changes at every vertex.
      colors.push_back(pattern == Colours::Alternating ? SbVec3f(i % 2, 0, 1 - i % 2) : color);
      orientations.push_back(SbVec2f(1, 0));
      thicknesses.push_back(4.0f);
      parameters.push_back(t);
    }
    // Each edge closes with a separator entry. Every attribute list gets -1 values at the same
    // place, so all lists stay aligned entry by entry with the index list.
    stroke->addIndex(-1, -1, -2);
    colors.push_back(SbVec3f(-1, -1, -1));
    orientations.push_back(SbVec2f(-1, -1));
    thicknesses.push_back(-1.0f);
    parameters.push_back(-1.0f);
  }
  // With Unset no colour attribute is attached at all, though the colour vector is still filled.
  if (pattern != Colours::Unset)
    attach<SoGSColor>(*stroke, colors);
  attach<SoGSOrientation>(*stroke, orientations);
  attach<SoGSThickness>(*stroke, thicknesses);
  attach<SoGSTexParameter>(*stroke, parameters);
  // The normal attribute is attached with no values.
  attach<SoGSNormal>(*stroke, std::vector<SbVec3f>{});
  return stroke;
}

// The callback node that setStroke passes as the setter of the stroke element. drawStroke assigns
// it before the first traversal.
SoCallback *strokeSetter = nullptr;

void setStroke(void *data, SoAction *action)
{
  // Sets the element only for actions that have it enabled; for other actions the callback does
  // nothing.
  if (action->getState()->isElementEnabled(SoStrokeElement::getClassStackIndex()))
    SoStrokeElement::set(action->getState(), strokeSetter, static_cast<SoStroke *>(data));
}

template <class Display>
void drawStroke(benchmark::State &state, Colours pattern, bool fillCracks = true)
{
  SoDB::init();
  Lumivar::init();
  Display *display = new Display;
  display->ref();
  // if constexpr discards this line for SoLineShape, which lacks the member, so fillCracks has an
  // effect only with SoDisplayStrokes.
  if constexpr (std::is_same_v<Display, SoDisplayStrokes>)
    display->mFillLineCracks = fillCracks;
  if (!makeContext()) {
    state.SkipWithError("no GL display");
    display->unref();
    return;
  }
  // state.range(0) is the benchmark argument, the total vertex count n.
  auto stroke = cubeStroke(int(state.range(0)), pattern);
  auto *root = new SoSeparator;
  root->ref();
  auto *camera = new SoPerspectiveCamera;
  camera->position.setValue(2.5f, 3.0f, 4.0f);
  camera->pointAt(SbVec3f(0, 0, 0));
  root->addChild(camera);
  auto *texture = new SoTexture2;
  const unsigned char texels[] = {0, 0, 0, 255, 128, 128, 128, 128};
  // A 2 by 1 image with four components per texel, placed ahead of the display node in the
  // traversal.
  texture->image.setValue(SbVec2s(2, 1), 4, texels);
  root->addChild(texture);
  auto *set = new SoCallback;
  // The stroke goes to the callback as a raw pointer. The unique_ptr keeps it alive until
  // drawStroke returns, after the last frame.
  set->setCallback(setStroke, stroke.get());
  strokeSetter = set;
  root->addChild(set);
  root->addChild(display);
  const SbViewportRegion region(kWidth, kHeight);
  SoGLRenderAction action(region);
  // A fresh cache context keeps this action's GL caches apart from those of any other context.
  action.setCacheContext(SoGLCacheContextElement::getUniqueCacheContext());
  auto frame = [&] {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    action.apply(root);
    glFinish();
  };
  // Runs outside the timed loop, so one-time setup stays out of the measurements.
  frame(); // compiles the GL's shaders
  for (auto _ : state)
    frame();
  // kIsRate divides by the elapsed time, giving stroke entries drawn per second. The count comes
  // from the stroke's read list times the number of iterations.
  state.counters["vertices/s"] = benchmark::Counter(double(stroke->readList().getNum()) *
                                                        double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  root->unref();
  display->unref();
}

void displayStrokes(benchmark::State &state) { drawStroke<SoDisplayStrokes>(state, Colours::Unset); }
void displayStrokesColored(benchmark::State &state)
{
  drawStroke<SoDisplayStrokes>(state, Colours::PerEdge);
}
void displayStrokesAlternating(benchmark::State &state)
{
  drawStroke<SoDisplayStrokes>(state, Colours::Alternating);
}
void displayStrokesNoCracks(benchmark::State &state)
{
  drawStroke<SoDisplayStrokes>(state, Colours::Unset, false);
}
void displayStrokesAlternatingNoCracks(benchmark::State &state)
{
  drawStroke<SoDisplayStrokes>(state, Colours::Alternating, false);
}
void lineShape(benchmark::State &state) { drawStroke<SoLineShape>(state, Colours::Unset); }

} // namespace

// UseRealTime reports wall-clock time, which includes the wait in glFinish for the GL to finish.
BENCHMARK(displayStrokes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(displayStrokesColored)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(displayStrokesAlternating)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(displayStrokesNoCracks)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(displayStrokesAlternatingNoCracks)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(lineShape)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
