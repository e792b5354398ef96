// The streamliner node: when it computes, what it publishes, and inputs it
// refuses (no model, no field, a field of an older model).

#include "StreamlineFixtures.h"
#include "support/GLFixture.h"
#include "support/Traversal.h"

#include <Lumivar/hq/HqServices.h>
#include <Lumivar/hq/SbFlowFieldHQ.h>
#include <Lumivar/hq/SoFlowFieldElementHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SoLineTaperElementHQ.h>
#include <Lumivar/hq/SoLineTriangleElementHQ.h>
#include <Lumivar/hq/SoStreamlinerHQ.h>
#include <Lumivar/Lumivar.h>

#include <Inventor/SoDB.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace lvtest;

namespace {

// A field over the model, filled from a direction per vertex.
void fill(SbFlowFieldHQ &field, const SbHeModelHQ &model, const std::vector<SbVec3f> &directions)
{
  // Clearing first lets a field be refilled without keeping old records; record i is taken to
  // belong to vertex id i, which is the order fieldOf returns.
  field.clear();
  for (const SbVec3f &d : directions) {
    FlowDirectionHQ *record = SbFlowFieldHQ::vertexPool.allocate<FlowDirectionHQ>();
    record->direction = d;
    field.records.push_back(record);
  }
  // The streamliner compares this against the model's stamp and refuses the field when they
  // differ, as the tests below show.
  field.modelStamp = model.stamp;
  // A fresh stamp of the field's own marks it as edited, so a node that computed from it before
  // computes again.
  nextStampHQ(field.stamp);
}

// Turns a point a quarter turn about the z axis and ignores the normal: on the cylinder, (0.5, 0,
// z) gives (0, 0.5, 0), a tangent to the ring through it.
SbVec3f aroundZ(const SbVec3f &p, const SbVec3f &)
{
  return SbVec3f(-p[1], p[0], 0);
}

// Puts a model and a field into the state during GL render.
class SetInputs : public SoNode {
  SO_NODE_HEADER(SetInputs);

public:
  static void initClass(void)
  {
    // SetUp calls this for every test, so the type is registered only on the first call.
    if (getClassTypeId() == SoType::badType())
      SO_NODE_INIT_CLASS(SetInputs, SoNode, "Node");
  }
  SetInputs(void) { SO_NODE_CONSTRUCTOR(SetInputs); }
  SbHeModelHQ *model = nullptr;
  SbFlowFieldHQ *field = nullptr;
  // Both elements are set on every frame, null included, so a test removes an input just by
  // clearing the pointer; the node sits before the streamliner so the state holds them when the
  // streamliner is traversed.
  virtual void GLRender(SoGLRenderAction *action)
  {
    SoHeModelElementHQ::set(action->getState(), this, model);
    SoFlowFieldElementHQ::set(action->getState(), this, field);
  }

protected:
  virtual ~SetInputs() {}
};
SO_NODE_SOURCE(SetInputs);

// What a node after the streamliner sees.
struct Seen {
  // -1 means the probe never wrote here; once the probe runs, a streamliner that published nothing
  // reads back as 0.
  int32_t triangleCount = -1, taperCount = -1;
  // Pointers into arrays the streamliner keeps, so tests can compare them by address from frame to
  // frame.
  const SbHeModelHQ::Triangle *const *triangles = nullptr;
  const float *tapers = nullptr;
};

class SoStreamlinerHQTest : public GLTest {
protected:
  void SetUp() override
  {
    GLTest::SetUp();
    SetInputs::initClass();
    // 13 rings of 32 points give 416 vertices and 768 triangles; the field is filled to match, one
    // direction per vertex.
    model = buildModel(cylinder(0.5f, 1.0f, 32, 12));
    fill(field, *model, fieldOf(*model, aroundZ));
    root = new SoSeparator;
    root->ref();
    inputs = new SetInputs;
    inputs->model = model.get();
    inputs->field = &field;
    root->addChild(inputs);
    streamliner = new SoStreamlinerHQ;
    // Wider than the defaults of 0.02 and 0.024 checked below, so fewer lines are traced.
    streamliner->seperationDist = 0.05f;
    streamliner->probeDist = 0.06f;
    root->addChild(streamliner);
    // Placed after the streamliner, it reads the line triangles and tapers the streamliner left in
    // the state.
    probe = new Probe;
    probe->onVisit = [this](SoAction *action) {
      SoState *state = action->getState();
      SoLineTriangleElementHQ::get(state, seen.triangleCount, seen.triangles);
      SoLineTaperElementHQ::get(state, seen.taperCount, seen.tapers);
    };
    root->addChild(probe);
  }
  void TearDown() override
  {
    // root stays null if SetUp stopped before creating it.
    if (root)
      root->unref();
    // The field outlives the scene, so its records are cleared here.
    field.clear();
    GLTest::TearDown();
  }
  void render()
  {
    // Reset first, so values from an earlier frame cannot pass for this one's.
    seen = Seen();
    gl->render(root);
  }

  std::unique_ptr<SbHeModelHQ> model;
  SbFlowFieldHQ field;
  SoSeparator *root = nullptr;
  SetInputs *inputs = nullptr;
  SoStreamlinerHQ *streamliner = nullptr;
  Probe *probe = nullptr;
  Seen seen;
};

} // namespace

TEST(SoStreamlinerHQNode, FieldsDefaultsAndRegistration)
{
  initLibrary();
  EXPECT_EQ(SoType::fromName("SoStreamlinerHQ"), SoStreamlinerHQ::getClassTypeId());
  SoStreamlinerHQ *node = new SoStreamlinerHQ;
  node->ref();
  EXPECT_TRUE(node->doComputation.getValue());
  EXPECT_FLOAT_EQ(node->seperationDist.getValue(), 0.02f);
  EXPECT_FLOAT_EQ(node->probeDist.getValue(), 0.024f);
  EXPECT_FLOAT_EQ(node->sharpEdge.getValue(), 115.0f);
  EXPECT_FLOAT_EQ(node->stepSize.getValue(), -1.0f);
  EXPECT_EQ(node->taperMethod.getValue(), int(SoStreamlinerHQ::TM_PLANE));
  // Setting the field by its enum name gives the value 3.
  EXPECT_TRUE(node->taperMethod.set("TM_PLANE_AVG"));
  EXPECT_EQ(node->taperMethod.getValue(), 3);
  node->unref();
}

TEST(SoStreamlinerHQNode, RefusesAFieldOfAnotherModelAndRecomputesOnlyOnChange)
{
  initLibrary();
  auto model = buildModel(cylinder(0.5f, 1.0f, 32, 12));
  SbFlowFieldHQ field;
  fill(field, *model, fieldOf(*model, aroundZ));
  SoStreamlinerHQ *node = new SoStreamlinerHQ;
  node->ref();
  node->seperationDist = 0.05f;
  node->probeDist = 0.06f;

  // Each computation prints one progress line starting "SoStreamlinerHQ: 0", so counting lines
  // counts computations.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(node->computeLines(*model, field));
  const std::vector<SbVec3f> first = node->lines().points;
  EXPECT_GT(node->getLineCount(), 5);
  // Nothing changed: no second computation (no second progress line).
  ASSERT_TRUE(node->computeLines(*model, field));
  std::string out = testing::internal::GetCapturedStdout();
  // One line for two calls: the second call reused the first result.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(out.rfind("SoStreamlinerHQ: 0", 0), 0u) << out;

  // A node value changed: computed again, with other lines.
  node->seperationDist = 0.1f;
  ASSERT_TRUE(node->computeLines(*model, field));
  // Twice the separation leaves room for fewer lines, and so fewer points.
  EXPECT_LT(node->lines().points.size(), first.size());
  // The field renews its stamp after an edit: computed again.
  const size_t coarse = node->lines().points.size();
  node->seperationDist = 0.05f;
  ASSERT_TRUE(node->computeLines(*model, field));
  // Going back to 0.05 reproduces the first lines point for point, so tracing is repeatable.
  EXPECT_EQ(node->lines().points, first);
  EXPECT_NE(node->lines().points.size(), coarse);

  // A field left from an earlier model, or one too short: no input, the
  // outputs stay.
  SbFlowFieldHQ stale;
  fill(stale, *model, fieldOf(*model, aroundZ));
  // One stamp off is enough for the field to count as belonging to another model.
  stale.modelStamp = model->stamp + 1;
  EXPECT_FALSE(node->computeLines(*model, stale));
  SbFlowFieldHQ cut;
  // 5 directions for 416 vertices.
  fill(cut, *model, std::vector<SbVec3f>(5, SbVec3f(1, 0, 0)));
  EXPECT_FALSE(node->computeLines(*model, cut));
  // Refused inputs leave the last good lines in place.
  EXPECT_EQ(node->lines().points, first);
  stale.clear();
  cut.clear();
  field.clear();
  node->unref();
}

TEST_F(SoStreamlinerHQTest, PublishesLinesTrianglesAndTapers)
{
  render();
  // Indices hold one entry per line vertex, with -1 closing each line.
  const int32_t vertices = int32_t(std::count_if(probe->indices.begin(), probe->indices.end(),
                                                 [](int32_t i) { return i >= 0; }));
  ASSERT_GT(vertices, 0);
  EXPECT_EQ(probe->indices.back(), -1);
  EXPECT_EQ(probe->coords.size(), streamliner->lines().points.size());
  // One triangle entry and one taper per line vertex.
  EXPECT_EQ(seen.triangleCount, vertices);
  EXPECT_EQ(seen.taperCount, vertices);
  for (int32_t i = 0; i < seen.taperCount; ++i)
    EXPECT_TRUE(seen.tapers[i] > 0.0f && seen.tapers[i] <= 1.0f);
  // A second frame publishes the same arrays.
  const float *tapers = seen.tapers;
  render();
  EXPECT_EQ(seen.tapers, tapers);

  streamliner->taperMethod = SoStreamlinerHQ::TM_NONE;
  render();
  // TM_NONE publishes no tapers, while triangles and lines stay.
  EXPECT_EQ(seen.taperCount, 0);
  EXPECT_EQ(seen.tapers, nullptr);
  EXPECT_EQ(seen.triangleCount, vertices);
  EXPECT_FALSE(probe->indices.empty());
}

TEST_F(SoStreamlinerHQTest, SetsNothingWithoutItsInputsOrWhenSwitchedOff)
{
  struct Case {
    const char *what;
    bool model, field, doComputation;
  } cases[] = {
      {"switched off", true, true, false},
      {"no field", true, false, true},
      {"no model", false, true, true},
  };
  // Each case removes one input or switches the node off; none of them may publish anything.
  for (const Case &c : cases) {
    inputs->model = c.model ? model.get() : nullptr;
    inputs->field = c.field ? &field : nullptr;
    streamliner->doComputation = c.doComputation;
    render();
    EXPECT_TRUE(probe->indices.empty()) << c.what;
    EXPECT_EQ(seen.triangleCount, 0) << c.what;
    EXPECT_EQ(seen.taperCount, 0) << c.what;
  }
  // The field of an older model counts as none.
  inputs->model = model.get();
  inputs->field = &field;
  streamliner->doComputation = true;
  // A field stamped for another model counts as missing; restoring the stamp brings the lines
  // back.
  field.modelStamp = model->stamp + 1;
  render();
  EXPECT_TRUE(probe->indices.empty());
  field.modelStamp = model->stamp;
  render();
  EXPECT_FALSE(probe->indices.empty());
}

TEST(SoStreamlinerHQNode, TaperMethodsOutsideTheEnumGiveNoTapers)
{
  initLibrary();
  auto model = buildModel(cylinder(0.5f, 1.0f, 32, 12));
  SbFlowFieldHQ field;
  fill(field, *model, fieldOf(*model, aroundZ));
  SoStreamlinerHQ *node = new SoStreamlinerHQ;
  node->ref();
  node->seperationDist = 0.05f;
  node->probeDist = 0.06f;
  node->taperMethod = SoStreamlinerHQ::TM_NONE;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(node->computeLines(*model, field));
  const std::vector<SbVec3f> untapered = node->lines().points;
  ASSERT_FALSE(untapered.empty());
  // Values a program can set, beyond the enum's names.
  for (int method : {7, -1, int(0x80000000u), 4}) {
    // Going through TM_PLANE first makes each odd value a change from a tapered result, so it is
    // computed anew.
    node->taperMethod = SoStreamlinerHQ::TM_PLANE; // tapers in between
    ASSERT_TRUE(node->computeLines(*model, field));
    ASSERT_FALSE(node->lines().tapers.empty());
    node->taperMethod.setValue(method);
    ASSERT_TRUE(node->computeLines(*model, field)) << method;
    EXPECT_TRUE(node->lines().tapers.empty()) << method;
    // The taper method never moves points: every case matches the untapered lines.
    EXPECT_EQ(node->lines().points, untapered) << method;
  }
  testing::internal::GetCapturedStdout();
  field.clear();
  node->unref();
}

TEST(SoStreamlinerHQNode, NonFiniteValuesReadAsDefaultsAndTraceOnce)
{
  // NaN never equals the value of the last computation: an unchanged scene
  // must still be traced once, and like the field's default.
  initLibrary();
  auto model = buildModel(cylinder(0.5f, 1.0f, 32, 12));
  SbFlowFieldHQ field;
  fill(field, *model, fieldOf(*model, aroundZ));
  auto makeNode = [] {
    SoStreamlinerHQ *node = new SoStreamlinerHQ;
    node->ref();
    node->seperationDist = 0.05f;
    node->probeDist = 0.06f;
    return node;
  };
  auto count = [](const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char *name;
    // A pointer to member lets one loop set each float field of the node in turn.
    SoSFFloat SoStreamlinerHQ::*field;
    float byDefault;
  } cases[] = {
      {"stepSize", &SoStreamlinerHQ::stepSize, -1.0f},
      {"seperationDist", &SoStreamlinerHQ::seperationDist, 0.02f},
      {"probeDist", &SoStreamlinerHQ::probeDist, 0.024f},
      {"sharpEdge", &SoStreamlinerHQ::sharpEdge, 115.0f},
      {"maxBend", &SoStreamlinerHQ::maxBend, -1.0f},
      {"minLength", &SoStreamlinerHQ::minLength, -1.0f},
      {"maxLength", &SoStreamlinerHQ::maxLength, -1.0f},
  };
  for (const auto &c : cases) {
    // The reference sets the default explicitly, so only the non-finite value differs between the
    // two nodes.
    SoStreamlinerHQ *reference = makeNode();
    (reference->*c.field).setValue(c.byDefault);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(reference->computeLines(*model, field));
    testing::internal::GetCapturedStdout();
    ASSERT_GT(reference->getLineCount(), 5) << c.name;
    for (float value : {std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
      SoStreamlinerHQ *node = makeNode();
      (node->*c.field).setValue(value);
      testing::internal::CaptureStdout();
      // Three frames with nothing changed must still give exactly one computation.
      for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(node->computeLines(*model, field)) << c.name << " " << value;
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(count(out, "SoStreamlinerHQ: 0"), 1) << c.name << " " << value << "\n" << out;
      // Exactly one output line names the field that was read as its default.
      EXPECT_EQ(count(out, std::string("SoStreamlinerHQ: ") + c.name), 1)
          << c.name << " " << value << "\n" << out;
      EXPECT_TRUE(node->lines().points == reference->lines().points) << c.name << " " << value;
      node->unref();
    }
    reference->unref();
  }
  field.clear();
}

TEST(SoStreamlinerHQNode, SeparationsBeyondTheModelKeepOneLine)
{
  // Every line is near every other once the separation passes the model's
  // diagonal; far larger ones (up to overflowing when scaled) must not
  // lose the capsule tests and fill the model.
  initLibrary();
  auto model = buildModel(cylinder(0.5f, 1.0f, 32, 12));
  SbFlowFieldHQ field;
  fill(field, *model, fieldOf(*model, aroundZ));
  std::vector<SbVec3f> wide;
  testing::internal::CaptureStdout();
  // The cylinder's bounding box is 1 by 1 by 1 with a diagonal of about 1.73, so 2 already exceeds
  // it; 3e38 lies near the float maximum, where squaring overflows.
  for (float separation : {2.0f, 1e10f, 1e20f, 3e38f}) {
    SoStreamlinerHQ *node = new SoStreamlinerHQ;
    node->ref();
    node->seperationDist = separation;
    ASSERT_TRUE(node->computeLines(*model, field));
    EXPECT_EQ(node->getLineCount(), 1) << separation;
    if (wide.empty())
      wide = node->lines().points;
    // Each separation gives the same single line as the first one.
    EXPECT_TRUE(node->lines().points == wide) << separation;
    node->unref();
  }
  testing::internal::GetCapturedStdout();
  EXPECT_GT(wide.size(), 10u);
  field.clear();
}
