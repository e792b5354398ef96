/*
 * Sets up an offscreen GLX context and builds a scene graph in which the generator node turns the
 * soup's strips into a winged-edge mesh, followed by the surface, silhouette, line and display
 * nodes. It then renders that graph from an orbiting camera. Callback markers between the nodes
 * stamp the wall clock during render traversals. After ten warm-up renders, each measured frame is
 * rendered twice. The first render uses markers that do not wait and is timed as a whole for wall
 * and CPU time; the second uses markers that call glFinish, and its stamp differences become the
 * per-stage times.
 */
#include "Frame.h"

#include <Lumivar/edges/SoGenerateEdgesSilhouette.h>
#include <Lumivar/lines/SoDisplayStrokes.h>
#include <Lumivar/lines/SoLineConcatenator.h>
#include <Lumivar/lines/SoLineHiddenLineRemover.h>
#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdge.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransformSeparator.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace peers {

namespace {

// Only differences of these values mean anything, since the steady clock's epoch is unspecified.
double wallMs()
{
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Counts CPU time of the whole process across all threads, so it can exceed wall time when work
// runs in parallel.
double cpuMs()
{
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// A direct GLX context on a pbuffer (the offscreen renderer's indirect
// context fails under Xvfb).
struct Context {
  Display *display = nullptr;
  GLXPbuffer pbuffer = 0;
  GLXContext context = nullptr;

  Context(int width, int height)
  {
    // On any failure the constructor returns with the remaining handles null or zero, and valid
    // reports false.
    display = XOpenDisplay(nullptr);
    if (!display)
      return;
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_RED_SIZE,      8,                GLX_GREEN_SIZE,  8,
                              GLX_BLUE_SIZE,     8,                GLX_DEPTH_SIZE,  24,
                              GLX_DOUBLEBUFFER,  False,            None};
    int count = 0;
    GLXFBConfig *configs =
        glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0) {
      if (configs)
        XFree(configs);
      return;
    }
    const int size[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    pbuffer = glXCreatePbuffer(display, configs[0], size);
    // The last argument asks for a direct context; the pbuffer and context share config 0, the
    // first match glXChooseFBConfig returned.
    context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
    if (pbuffer && context)
      glXMakeContextCurrent(display, pbuffer, pbuffer, context);
  }
  ~Context()
  {
    if (!display)
      return;
    glXMakeContextCurrent(display, None, None, nullptr);
    if (context)
      glXDestroyContext(display, context);
    if (pbuffer)
      glXDestroyPbuffer(display, pbuffer);
  }
  bool valid() const { return display && pbuffer && context; }
};

// Stage markers: each records the time when the traversal passes it,
// optionally after waiting for GL.
struct Markers {
  bool sync = false;
  std::vector<double> stamps;
  static void mark(void *data, SoAction *action)
  {
    // Callback nodes are traversed by other actions too, such as the bounding-box pass behind
    // viewAll; only render traversals are stamped.
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
      return;
    Markers *self = static_cast<Markers *>(data);
    // glFinish makes the stamp include the GL work queued by the stages before this marker.
    if (self->sync)
      glFinish();
    self->stamps.push_back(wallMs());
  }
  SoCallback *node()
  {
    auto *marker = new SoCallback;
    marker->setCallback(&Markers::mark, this);
    return marker;
  }
};

} // namespace

FrameResult runFrames(const Soup &soup, int frames)
{
  FrameResult result;
  const int width = 800, height = 600;
  Context gl(width, height);
  if (!gl.valid())
    return result;
  // One cache context shared by every render action the lambda creates, so display lists built
  // during warm-up stay usable in later frames.
  const uint32_t cacheContext = SoGLCacheContextElement::getUniqueCacheContext();
  Markers markers;

  auto *root = new SoSeparator;
  root->ref();
  auto *camera = new SoPerspectiveCamera;
  root->addChild(camera);
  root->addChild(new SoDirectionalLight);
  auto *model = new SoTransformSeparator;
  root->addChild(model);
  auto *invisible = new SoDrawStyle;
  invisible->style = SoDrawStyle::INVISIBLE;
  model->addChild(invisible);

  auto *generator = new SoGenerateWingedEdge;
  auto *coordinates = new SoCoordinate3;
  // Relies on each Vec3 being three contiguous floats.
  coordinates->point.setValues(0, int(soup.points.size()),
                               reinterpret_cast<const float(*)[3]>(soup.points.data()));
  auto *normals = new SoNormal;
  normals->vector.setValues(0, int(soup.normals.size()),
                            reinterpret_cast<const float(*)[3]>(soup.normals.data()));
  auto *strips = new SoIndexedTriangleStripSet;
  std::vector<int32_t> index;
  // Turns the separator-free strips into Inventor's form, each strip ended by -1; normals share
  // the coordinate indices because there is one normal per point. Example: lengths {4, 3} over a b
  // c d e f g give a b c d -1 e f g -1.
  size_t start = 0;
  for (int32_t length : soup.stripLengths) {
    index.insert(index.end(), soup.stripIndex.begin() + long(start),
                 soup.stripIndex.begin() + long(start + size_t(length)));
    index.push_back(-1);
    start += size_t(length);
  }
  strips->coordIndex.setValues(0, int(index.size()), index.data());
  strips->normalIndex.setValues(0, int(index.size()), index.data());
  generator->addChild(coordinates);
  generator->addChild(normals);
  generator->addChild(strips);
  model->addChild(generator);

  auto *filled = new SoDrawStyle;
  filled->style = SoDrawStyle::FILLED;
  model->addChild(filled);
  // Six markers in traversal order, numbered 0 to 5, so a complete synced render yields exactly
  // six stamps.
  model->addChild(markers.node()); // 0
  model->addChild(new SoWingedEdge);
  model->addChild(markers.node()); // 1
  auto *silhouettes = new SoGenerateEdgesSilhouette;
  silhouettes->mDoComputation = TRUE; // as the demo's silhouette menu entry sets it
  model->addChild(silhouettes);
  model->addChild(markers.node()); // 2
  auto *lines = new SoSeparator;
  model->addChild(lines);
  lines->addChild(new SoLineConcatenator);
  lines->addChild(markers.node()); // 3
  lines->addChild(new SoLineHiddenLineRemover);
  lines->addChild(markers.node()); // 4
  lines->addChild(new SoDisplayStrokes);
  lines->addChild(markers.node()); // 5

  // The generator builds its mesh from the sensor's delay queue, as in a
  // viewer's idle time.
  SoDB::getSensorManager()->processDelayQueue(TRUE);

  const SbViewportRegion region(width, height);
  camera->viewAll(root, region);
  // viewAll keeps the default orientation: the camera looks down -z.
  const SbVec3f centre =
      camera->position.getValue() - SbVec3f(0, 0, camera->focalDistance.getValue());
  const float distance = camera->focalDistance.getValue();

  int frame = 0;
  auto render = [&] {
    // Orbit about an axis tilted off the model's axes; the measured frames
    // make one full turn.
    const SbRotation turn(SbVec3f(0.3f, 1.0f, 0.2f), float(frame++) * float(M_PI) / frames);
    // frame advances on every render, and each measured iteration renders twice, so the angle runs
    // from 0 to (2 * frames - 1) * pi / frames, and the two renders of one iteration see adjacent
    // angles; frames = 100 gives 0 to 1.99 pi.
    camera->orientation = turn;
    SbVec3f back;
    // Rotating the offset (0, 0, distance) by the same turn that orients the camera keeps the
    // rotated view direction aimed at the centre, at the viewAll distance.
    turn.multVec(SbVec3f(0, 0, distance), back);
    camera->position = centre + back;
    glViewport(0, 0, width, height);
    glClearColor(1, 1, 1, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    SoGLRenderAction action(region);
    action.setCacheContext(cacheContext);
    action.apply(root);
    glFinish();
  };

  for (int k = 0; k < 10; ++k) // builds the mesh, the display lists, the strategy
    render();
  frame = 0;

  // Frames without and with waiting markers alternate, so both see the same
  // views and the same machine load.
  const char *names[] = {"clear, camera, light", "surfaces (SoWingedEdge, GL)",
                         "silhouettes", "concatenation", "hidden lines", "display", "finish"};
  // Seven slots: time up to marker 0, the five gaps between markers, and marker 5 to the end
  // including the final glFinish.
  std::vector<double> sums(7, 0.0);
  double wall = 0, cpu = 0;
  std::vector<double> walls;
  for (int k = 0; k < frames; ++k) {
    markers.sync = false;
    const double wallStart = wallMs(), cpuStart = cpuMs();
    render();
    walls.push_back(wallMs() - wallStart);
    wall += walls.back();
    cpu += cpuMs() - cpuStart;

    markers.sync = true;
    // mark stamps whatever sync is, so stamps pile up during warm-up and unsynced renders;
    // clearing here leaves only this render's.
    markers.stamps.clear();
    const double begin = wallMs();
    render();
    const double end = wallMs();
    // A render that did not pass all six markers is left out of the stage sums.
    if (markers.stamps.size() != 6)
      continue;
    sums[0] += markers.stamps[0] - begin;
    for (size_t s = 1; s < 6; ++s)
      sums[s] += markers.stamps[s] - markers.stamps[s - 1];
    sums[6] += end - markers.stamps[5];
    if (std::getenv("LUMIVAR_FRAME_TRACE"))
      std::fprintf(stderr, "frame %d: %.1f ms unsynced; surfaces %.1f silhouettes %.1f hidden %.1f display %.1f\n", k,
                   wall, markers.stamps[1] - markers.stamps[0], markers.stamps[2] - markers.stamps[1],
                   markers.stamps[4] - markers.stamps[3], markers.stamps[5] - markers.stamps[4]);
  }
  result.msPerFrame = wall / frames;
  result.cpuMsPerFrame = cpu / frames;
  std::sort(walls.begin(), walls.end());
  // Upper median: with 4 frames the sorted index 2, the third-smallest, is taken.
  result.medianMs = walls[walls.size() / 2];
  for (size_t s = 0; s < sums.size(); ++s)
    result.stages.push_back({names[s], sums[s] / frames});
  root->unref();
  result.ok = true;
  return result;
}

} // namespace peers
