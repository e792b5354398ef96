/*
 * Reads a broad snapshot of fixed-function GL state and compares snapshots taken on both sides of
 * a node. It also builds scenes that check whether a node disturbs the GL state or the spheres
 * drawn around it. GLStateWatch::surround puts callback nodes before and after the watched node.
 * The front callback stores glStateNow in before, and the back callback appends the name of every
 * changed component to changed and counts a check. LitNeighbours assembles a lit orthographic
 * scene, and its first render appends two closing spheres. expectLeavesGLStateAsFound runs a
 * LeftStateCase in both sphere orders, each in a fresh context, and compares frames rendered with
 * and without the node.
 */
#include "support/GLStateWatch.h"

#include "support/GLFixture.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/SoPath.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lvtest {

// The function returns one pair per component, named "item[k]", in table order, so two snapshots
// line up index by index. For example, the modelview matrix yields "modelview[0]" through
// "modelview[15]".
std::vector<std::pair<std::string, float>> glStateNow()
{
  // Each value selects the query: glGetFloatv, front material, glGetIntegerv, glIsEnabled or the
  // texture environment. Integer and boolean results are stored as floats in v[0].
  enum Read { FLOATS, INTEGER, ENABLED, MATERIAL, TEXTURE_ENV };
  const struct {
    const char *name;
    GLenum what;
    Read read;
    int count;
  } items[] = {
      {"current colour", GL_CURRENT_COLOR, FLOATS, 4},
      {"current normal", GL_CURRENT_NORMAL, FLOATS, 3},
      {"current texture coordinate", GL_CURRENT_TEXTURE_COORDS, FLOATS, 4},
      {"raster position", GL_CURRENT_RASTER_POSITION, FLOATS, 4},
      {"ambient", GL_AMBIENT, MATERIAL, 4},
      {"diffuse", GL_DIFFUSE, MATERIAL, 4},
      {"specular", GL_SPECULAR, MATERIAL, 4},
      {"emission", GL_EMISSION, MATERIAL, 4},
      {"shininess", GL_SHININESS, MATERIAL, 1},
      {"line width", GL_LINE_WIDTH, FLOATS, 1},
      {"point size", GL_POINT_SIZE, FLOATS, 1},
      {"modelview", GL_MODELVIEW_MATRIX, FLOATS, 16},
      {"projection", GL_PROJECTION_MATRIX, FLOATS, 16},
      {"texture matrix", GL_TEXTURE_MATRIX, FLOATS, 16},
      {"polygon mode", GL_POLYGON_MODE, FLOATS, 2},
      {"polygon offset factor", GL_POLYGON_OFFSET_FACTOR, FLOATS, 1},
      {"polygon offset units", GL_POLYGON_OFFSET_UNITS, FLOATS, 1},
      {"cull face mode", GL_CULL_FACE_MODE, INTEGER, 1},
      {"front face", GL_FRONT_FACE, INTEGER, 1},
      {"shade model", GL_SHADE_MODEL, INTEGER, 1},
      {"light model two side", GL_LIGHT_MODEL_TWO_SIDE, INTEGER, 1},
      {"blend src", GL_BLEND_SRC, INTEGER, 1},
      {"blend dst", GL_BLEND_DST, INTEGER, 1},
      {"alpha func", GL_ALPHA_TEST_FUNC, INTEGER, 1},
      {"alpha ref", GL_ALPHA_TEST_REF, FLOATS, 1},
      {"colour mask", GL_COLOR_WRITEMASK, FLOATS, 4},
      {"depth func", GL_DEPTH_FUNC, INTEGER, 1},
      {"depth mask", GL_DEPTH_WRITEMASK, INTEGER, 1},
      {"colour material face", GL_COLOR_MATERIAL_FACE, INTEGER, 1},
      {"colour material mode", GL_COLOR_MATERIAL_PARAMETER, INTEGER, 1},
      {"matrix mode", GL_MATRIX_MODE, INTEGER, 1},
      {"program", GL_CURRENT_PROGRAM, INTEGER, 1},
      {"texture", GL_TEXTURE_BINDING_2D, INTEGER, 1},
      {"texture env mode", GL_TEXTURE_ENV_MODE, TEXTURE_ENV, 1},
      {"unpack alignment", GL_UNPACK_ALIGNMENT, INTEGER, 1},
      {"pack alignment", GL_PACK_ALIGNMENT, INTEGER, 1},
      {"read buffer", GL_READ_BUFFER, INTEGER, 1},
      {"draw buffer", GL_DRAW_BUFFER, INTEGER, 1},
      {"lighting", GL_LIGHTING, ENABLED, 1},
      {"light 0", GL_LIGHT0, ENABLED, 1},
      {"colour material", GL_COLOR_MATERIAL, ENABLED, 1},
      {"depth test", GL_DEPTH_TEST, ENABLED, 1},
      {"blend", GL_BLEND, ENABLED, 1},
      {"alpha test", GL_ALPHA_TEST, ENABLED, 1},
      {"texture 2D", GL_TEXTURE_2D, ENABLED, 1},
      {"texture gen s", GL_TEXTURE_GEN_S, ENABLED, 1},
      {"texture gen t", GL_TEXTURE_GEN_T, ENABLED, 1},
      {"texture gen r", GL_TEXTURE_GEN_R, ENABLED, 1},
      {"texture gen q", GL_TEXTURE_GEN_Q, ENABLED, 1},
      {"cull face", GL_CULL_FACE, ENABLED, 1},
      {"normalize", GL_NORMALIZE, ENABLED, 1},
      {"line smooth", GL_LINE_SMOOTH, ENABLED, 1},
      {"point smooth", GL_POINT_SMOOTH, ENABLED, 1},
      {"polygon offset", GL_POLYGON_OFFSET_FILL, ENABLED, 1},
      {"polygon offset line", GL_POLYGON_OFFSET_LINE, ENABLED, 1},
      {"stencil test", GL_STENCIL_TEST, ENABLED, 1},
      {"vertex array", GL_VERTEX_ARRAY, ENABLED, 1},
      {"normal array", GL_NORMAL_ARRAY, ENABLED, 1},
      {"colour array", GL_COLOR_ARRAY, ENABLED, 1},
      {"texture coordinate array", GL_TEXTURE_COORD_ARRAY, ENABLED, 1},
  };
  std::vector<std::pair<std::string, float>> state;
  for (const auto &item : items) {
    // v is sized for the largest count, a 4x4 matrix. It is zeroed so that components a query
    // leaves unwritten compare equal.
    GLfloat v[16] = {0};
    GLint i = 0;
    switch (item.read) {
    case FLOATS:
      glGetFloatv(item.what, v);
      break;
    case MATERIAL:
      glGetMaterialfv(GL_FRONT, item.what, v);
      break;
    case INTEGER:
      glGetIntegerv(item.what, &i);
      v[0] = float(i);
      break;
    case ENABLED:
      v[0] = float(glIsEnabled(item.what));
      break;
    case TEXTURE_ENV:
      glGetTexEnviv(GL_TEXTURE_ENV, item.what, &i);
      v[0] = float(i);
      break;
    }
    for (int k = 0; k < item.count; ++k)
      state.emplace_back(std::string(item.name) + "[" + std::to_string(k) + "]", v[k]);
  }
  return state;
}

namespace {

// Both inserted callbacks share this function. data points at a Side that names the watch, tells
// front from back, and says whether to wait for the delayed pass. Actions other than GL rendering
// are ignored.
void look(void *data, SoAction *action)
{
  if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  const GLStateWatch::Side *side = static_cast<const GLStateWatch::Side *>(data);
  SoGLRenderAction *render = static_cast<SoGLRenderAction *>(action);
  // GL state read while a render cache compiles is not the state drawn
  // with: what the watch surrounds is never cached.
  SoCacheElement::invalidate(action->getState());
  // During the normal pass a delayed watch queues a copy of its own path and returns. The render
  // action later traverses that path again while rendering delayed paths, and the state is read
  // there.
  if (side->delayed && !render->isRenderingDelayedPaths()) {
    // Look again where the delayed pass draws.
    render->addDelayedPath(action->getCurPath()->copy());
    return;
  }
  // The front side only stores the snapshot. The back side compares it entry by entry with exact
  // float equality, so any change at all is recorded, for example "line width[0]".
  GLStateWatch *watch = side->watch;
  if (side->front) {
    watch->before = glStateNow();
    return;
  }
  const auto now = glStateNow();
  // The comparison runs to the shorter snapshot. A back side reached before any front side finds
  // before empty and records nothing, but still counts a check.
  for (size_t i = 0; i < now.size() && i < watch->before.size(); ++i)
    if (!(now[i].second == watch->before[i].second))
      watch->changed.push_back(now[i].first);
  ++watch->checks;
}

} // namespace

// The back callback goes in at at + 1 first, so at still points at the node when the front
// callback is then inserted there. The result is front, node, back. Both callbacks point into
// sides, so the watch must outlive every traversal of the parent.
void GLStateWatch::surround(SoGroup *parent, SoNode *node, bool delayed)
{
  const int at = parent->findChild(node);
  sides[0] = {this, delayed, true};
  sides[1] = {this, delayed, false};
  SoCallback *front = new SoCallback, *back = new SoCallback;
  front->setCallback(look, &sides[0]);
  back->setCallback(look, &sides[1]);
  parent->insertChild(back, at + 1);
  parent->insertChild(front, at);
}

// These items change as a side effect of drawing anything, so changedExcept never reports them.
const std::set<std::string> kSetByEveryDrawing = {"current normal", "current texture coordinate",
                                                  "raster position"};

// The "[k]" suffix is stripped, so each item appears once however many of its components changed.
// The set sorts the names. For example, changed entries "line width[0]" and "blend[0]" with
// onPurpose {"blend"} give "line width". The result is empty when nothing unexpected changed.
std::string GLStateWatch::changedExcept(const std::set<std::string> &onPurpose) const
{
  std::set<std::string> names;
  for (const std::string &entry : changed) {
    const std::string name = entry.substr(0, entry.find('['));
    if (!onPurpose.count(name) && !kSetByEveryDrawing.count(name))
      names.insert(name);
  }
  std::string text;
  for (const std::string &name : names)
    text += (text.empty() ? "" : " ") + name;
  return text;
}

namespace {

// The sphere has radius 0.25 and sits at (x, 0.45, 0). An unlit sphere is drawn in a flat base
// colour, and a lit one uses whatever light and material are current. The separator keeps the
// unlit settings from reaching later nodes.
SoSeparator *sphereAt(float x, bool lit)
{
  SoSeparator *group = new SoSeparator;
  if (!lit) {
    SoLightModel *model = new SoLightModel;
    model->model = SoLightModel::BASE_COLOR;
    group->addChild(model);
    SoBaseColor *colour = new SoBaseColor;
    colour->rgb.setValue(0.2f, 0.5f, 0.9f);
    group->addChild(colour);
  }
  SoTranslation *move = new SoTranslation;
  move->translation.setValue(x, 0.45f, 0.0f);
  group->addChild(move);
  SoSphere *sphere = new SoSphere;
  sphere->radius = 0.25f;
  group->addChild(sphere);
  return group;
}

// Counts the pixels of rows [low, high) where a and b differ by more than
// one step in a channel.
int differences(const GLContext &gl, const std::vector<uint8_t> &a, const std::vector<uint8_t> &b,
                int low, int high)
{
  // A row holds width * 3 bytes, 384 for width 128. Buffers of different size, or too short for
  // the band, count every pixel in it as differing, so a check expecting zero cannot pass on them.
  const size_t row = size_t(gl.width()) * 3;
  if (a.size() != b.size() || a.size() < row * size_t(high))
    return gl.width() * (high - low);
  int n = 0;
  // The scan moves one pixel at a time. A pixel counts once, however many channels differ, and a
  // change of a single step is tolerated as rounding.
  for (size_t i = row * size_t(low); i < row * size_t(high); i += 3) {
    bool differs = false;
    for (size_t k = i; k < i + 3; ++k)
      differs |= std::abs(int(a[k]) - int(b[k])) > 1;
    n += differs;
  }
  return n;
}

} // namespace

// The light comes before every sphere and before any node added later, so all of them are shaded
// by it. The lit sphere at x = -0.6 precedes the nodes given to addNode.
LitNeighbours::LitNeighbours(After after) : scene_(CameraKind::Orthographic), after_(after)
{
  scene_.add(new SoDirectionalLight);
  scene_.add(sphereAt(-0.6f, true));
}

void LitNeighbours::addNode(SoNode *node)
{
  scene_.add(node);
}

std::vector<std::vector<uint8_t>> LitNeighbours::render(GLContext &gl, int frames)
{
  // The closing spheres are appended once, after the added nodes, so they follow the node under
  // test. LIT_FIRST makes the sphere at x = 0 lit and the one at x = 0.6 unlit; UNLIT_FIRST swaps
  // the two. Later calls only render.
  if (!closed_) {
    const bool litFirst = after_ == LIT_FIRST;
    scene_.add(sphereAt(0.0f, litFirst));
    scene_.add(sphereAt(0.6f, !litFirst));
  }
  closed_ = true;
  std::vector<std::vector<uint8_t>> out;
  // Each frame is rendered and read back on its own, so frames that build a render cache can be
  // compared with frames that replay it.
  for (int frame = 0; frame < frames; ++frame) {
    gl.render(scene_.root());
    out.push_back(gl.readColor());
  }
  return out;
}

int LitNeighbours::spheresDiffer(const GLContext &gl, const std::vector<uint8_t> &a,
                                 const std::vector<uint8_t> &b)
{
  // Only the upper half is compared, rows [height / 2, height), where the spheres are drawn.
  return differences(gl, a, b, gl.height() / 2, gl.height());
}

int LitNeighbours::drawingDiffers(const GLContext &gl, const std::vector<uint8_t> &a,
                                  const std::vector<uint8_t> &b)
{
  // Only the lower half is compared, rows [0, height / 2), which is set against row.draws to tell
  // whether the node drew anything.
  return differences(gl, a, b, 0, gl.height() / 2);
}

namespace {

// The function renders the case without the node and then with it, in one fresh context. It checks
// that only onPurpose state changes, that the spheres and every frame stay the same, and that the
// plain scene renders unchanged afterwards. It also checks that lower-half ink appears exactly
// when row.draws says so.
void expectInArrangement(const LeftStateCase &row, LitNeighbours::After after)
{
  SCOPED_TRACE(after == LitNeighbours::LIT_FIRST ? "lit sphere first after the node"
                                                  : "unlit sphere first after the node");
  // A context of its own: what an earlier case left would show here.
  GLContext gl(128, 128);
  if (!gl.valid())
    GTEST_SKIP() << "no GL context";
  LitNeighbours plainScene(after);
  row.build(plainScene, false);
  // Nodes' console lines are not what this looks at.
  testing::internal::CaptureStdout();
  const std::vector<std::vector<uint8_t>> plain = plainScene.render(gl);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(plain.size(), 3u);
  // Plain frames 0 and 1 must match, so any difference found later comes from the node and not
  // from frame-to-frame drift.
  ASSERT_EQ(LitNeighbours::spheresDiffer(gl, plain[1], plain[0]), 0);
  // The spheres are there: a blank upper half would hide every fault.
  const std::vector<uint8_t> blank(plain[0].size(), 255);
  // blank is all white. At least a tenth of the pixels must differ from it: 1638 of 16384 at 128 x
  // 128.
  ASSERT_GT(LitNeighbours::spheresDiffer(gl, plain[0], blank), gl.width() * gl.height() / 10);

  LitNeighbours scene(after);
  row.build(scene, true);
  testing::internal::CaptureStdout();
  const std::vector<std::vector<uint8_t>> drawn = scene.render(gl);
  // The scene without the node again, in the same context.
  const std::vector<std::vector<uint8_t>> again = plainScene.render(gl, 1);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(drawn.size(), 3u);
  // There is one back-side check per frame, so three frames must give 3, delayed or not.
  EXPECT_EQ(scene.watch.checks, 3);
  EXPECT_EQ(scene.watch.changedExcept(row.onPurpose), "");
  for (size_t frame = 0; frame < drawn.size(); ++frame) {
    EXPECT_EQ(LitNeighbours::spheresDiffer(gl, drawn[frame], plain[0]), 0) << "frame " << frame;
    EXPECT_TRUE(drawn[frame] == drawn[0]) << "frame " << frame;
  }
  EXPECT_TRUE(again[0] == plain[0]) << "the scene without the node, afterwards";
  const int ink = LitNeighbours::drawingDiffers(gl, drawn[0], plain[0]);
  if (row.draws)
    EXPECT_GT(ink, 0);
  else
    EXPECT_EQ(ink, 0);
}

} // namespace

// The case runs in both sphere orders, so state the node leaves behind shows on whichever kind of
// sphere comes right after it.
void expectLeavesGLStateAsFound(const LeftStateCase &row)
{
  SCOPED_TRACE(row.name);
  initTraversal();
  for (LitNeighbours::After after : {LitNeighbours::LIT_FIRST, LitNeighbours::UNLIT_FIRST})
    expectInArrangement(row, after);
}

} // namespace lvtest
