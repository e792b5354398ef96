// The HQ thickness and density nodes over a small line set on one triangle.

#include "HqLineListsSupport.h"

#include "support/Traversal.h"

#include <Lumivar/hq/SbCurvatureHQ.h>
#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/SoCurvatureElementHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SoLineDensifierHQ.h>
#include <Lumivar/hq/SoLineTaperElementHQ.h>
#include <Lumivar/hq/SoLineThickenerHQ.h>
#include <Lumivar/hq/SoLineTriangleElementHQ.h>

#include <Inventor/actions/SoAction.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/nodes/SoSubNode.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace scalarnodes {

// The HQ inputs of the scalar nodes for the test line set: a model of one
// triangle (0,0,0) (1,0,0) (0,1,0) facing +z, curvature sums 2, 0 and 4 at
// its corners, the triangle under each of three line vertices, a taper list.
class SetHqSurface : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SetHqSurface);

public:
  static void initClass(void)
  {
    SO_NODE_INIT_CLASS(SetHqSurface, SoNode, "Node");
  }
  SetHqSurface(void)
  {
    SO_NODE_CONSTRUCTOR(SetHqSurface);
    model.addVertex(SbVec3f(0, 0, 0), 0);
    model.addVertex(SbVec3f(1, 0, 0), 1);
    model.addVertex(SbVec3f(0, 1, 0), 2);
    model.addTriangle(0, 1, 2, 0);
    model.linkTwins();
    const float maxima[] = {1.5f, 1.0f, 3.0f};
    const float minima[] = {0.5f, -1.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
      CurvatureInfoHQ *info = SbCurvatureHQ::infoPool.allocate<CurvatureInfoHQ>();
      info->maxCurvature = maxima[i];
      info->minCurvature = minima[i];
      curvature.records.push_back(info);
    }
    curvature.modelStamp = model.stamp;
    triangles.assign(3, model.triangles[0]);
  }

  SbHeModelHQ model;
  SbCurvatureHQ curvature;
  std::vector<const SbHeModelHQ::Triangle *> triangles;
  std::vector<float> taper = {1.0f, 0.0f, 0.5f};

  virtual void doAction(SoAction *action)
  {
    SoState *state = action->getState();
    SoHeModelElementHQ::set(state, this, &model);
    SoCurvatureElementHQ::set(state, this, &curvature);
    SoLineTriangleElementHQ::set(state, this, int32_t(triangles.size()), triangles.data());
    SoLineTaperElementHQ::set(state, this, int32_t(taper.size()), taper.data());
  }
  virtual void GLRender(SoGLRenderAction *action) { doAction(action); }
  virtual void callback(SoCallbackAction *action) { doAction(action); }

protected:
  virtual ~SetHqSurface() {}
};

SO_NODE_SOURCE(SetHqSurface);

} // namespace scalarnodes

namespace {

using scalarnodes::SetHqSurface;

const SbViewportRegion kRegion(100, 100);

struct Result {
  std::string printed;
  std::vector<float> thickness;
  std::vector<float> density;
};

// Lines on the triangle, the HQ inputs (unless left out), incoming lists,
// the node under test, and a probe of the lists.
class ScalarScene {
public:
  explicit ScalarScene(SoNode *node, bool withSurface = true,
                       std::vector<float> thickness = {}, std::vector<float> density = {})
      : scene(lvtest::CameraKind::Orthographic)
  {
    hqtest::init();
    if (SetHqSurface::getClassTypeId() == SoType::badType())
      SetHqSurface::initClass();
    scene.add(new lvtest::SetStroke)
        ->setLines({{0.25f, 0.25f, 0}, {0.5f, 0.25f, 0}, {0.25f, 0.5f, 0}}, {0, 1, 2, -1});
    if (withSurface)
      surface = scene.add(new SetHqSurface);
    lists = scene.add(new hqtest::SetLineLists);
    lists->thickness = thickness;
    lists->density = density;
    scene.add(node);
    lvtest::Probe *probe = scene.add(new lvtest::Probe);
    probe->onVisit = [this](SoAction *action) {
      result.thickness = hqtest::thicknessAt(action->getState());
      result.density = hqtest::densityAt(action->getState());
    };
  }

  Result apply()
  {
    testing::internal::CaptureStdout();
    scene.apply(kRegion);
    std::fflush(stdout);
    result.printed = testing::internal::GetCapturedStdout();
    return result;
  }

  lvtest::Scene scene;
  SetHqSurface *surface = nullptr;
  hqtest::SetLineLists *lists = nullptr;
  Result result;
};

void expectNear(const std::vector<float> &actual, const std::vector<float> &expected,
                const std::string &what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " vertex " << i;
}

SoLineThickenerHQ *thickener(int method, float value = 1.0f)
{
  hqtest::init();
  SoLineThickenerHQ *node = new SoLineThickenerHQ;
  node->method = method;
  node->value = value;
  return node;
}

// The camera looks down -z from z = 5 (near 1, far 10): the line vertices
// lie at depth 4/9, the triangle faces the eye, and the light direction of
// the view matrix is (-1, 1, 2/9) normalized.
TEST(SoLineScalarNodes, ThicknessFromEachMethod)
{
  const float light = 1.0f - (2.0f / 9.0f) / std::sqrt(2.0f + 4.0f / 81.0f);
  const struct {
    int method;
    float value;
    std::vector<float> expected;
  } cases[] = {
      {SoLineThickenerHQ::CONSTANT, 2.0f, {2, 2, 2}},
      // H interpolated from the corners: 2, 1.5 and 2.5
      {SoLineThickenerHQ::CURVATURE, 1.0f, {0, 0.25f, -0.25f}},
      {SoLineThickenerHQ::DEPTH, 1.0f, {5.0f / 9.0f, 5.0f / 9.0f, 5.0f / 9.0f}},
      {SoLineThickenerHQ::LIGHT, 1.0f, {light, light, light}},
      {SoLineThickenerHQ::RIM, 1.0f, {0, 0, 0}},
      // the default expression ( light - rim )*iso*(taper*.5 + .5 )
      {SoLineThickenerHQ::PARSER, 2.0f, {2 * light, light, 1.5f * light}},
  };
  for (const auto &c : cases) {
    ScalarScene scene(thickener(c.method, c.value));
    const Result r = scene.apply();
    expectNear(r.thickness, c.expected, "method " + std::to_string(c.method));
    EXPECT_TRUE(r.density.empty());
  }
}

TEST(SoLineScalarNodes, ExpressionsOverCurvatureDepthAndTaper)
{
  SoLineThickenerHQ *node = thickener(SoLineThickenerHQ::PARSER);
  node->parserExpression = "curvature * 2 + taper - depth * 9";
  ScalarScene scene(node);
  Result r = scene.apply();
  EXPECT_EQ(r.printed, "LineSthScalarEngineHQ::Parser: CURVATURE 2 * TAPER + DEPTH 9 * - \n");
  expectNear(r.thickness, {-2 + 1 + 4, -1.5f + 0 + 4, -2.5f + 0.5f + 4}, "expression");
  // parsed once: a second traversal prints nothing and gives the same
  r = scene.apply();
  EXPECT_EQ(r.printed, "");
  expectNear(r.thickness, {3, 2.5f, 2}, "again");
}

// A bad expression is reported once; its vertices get 0 x value.
TEST(SoLineScalarNodes, BadExpressionReportedOnce)
{
  SoLineThickenerHQ *node = thickener(SoLineThickenerHQ::PARSER, 3.0f);
  node->parserExpression = "2 3";
  ScalarScene scene(node);
  Result r = scene.apply();
  EXPECT_EQ(r.printed, "LineSthScalarEngineHQ::Parser: missing operators\n");
  expectNear(r.thickness, {0, 0, 0}, "bad");
  r = scene.apply();
  EXPECT_EQ(r.printed, "");
}

TEST(SoLineScalarNodes, DensityOfTheDefaultExpressionIsZeroAndSilent)
{
  hqtest::init();
  SoLineDensifierHQ *node = new SoLineDensifierHQ;
  node->method = SoLineDensifierHQ::PARSER;
  ScalarScene scene(node, true, {7, 7, 7});
  const Result r = scene.apply();
  EXPECT_EQ(r.printed, "");
  expectNear(r.density, {0, 0, 0}, "density");
  expectNear(r.thickness, {7, 7, 7}, "thickness untouched");
}

// A fitting incoming list is combined in place; a shorter one reads 1.0
// for its missing entries and a new list is set.
TEST(SoLineScalarNodes, CombinesWithTheIncomingList)
{
  {
    SoLineThickenerHQ *node = thickener(SoLineThickenerHQ::CONSTANT, 2.0f);
    node->apply = SoLineThickenerHQ::MUL;
    ScalarScene scene(node, true, {1, 2, 3});
    const Result r = scene.apply();
    expectNear(r.thickness, {2, 4, 6}, "in place");
    expectNear(scene.lists->thickness, {2, 4, 6}, "the incoming array");
  }
  {
    SoLineDensifierHQ *node = new SoLineDensifierHQ;
    node->value = 0.5f;
    node->apply = SoLineDensifierHQ::ADD;
    ScalarScene scene(node, true, {}, {0.25f});
    const Result r = scene.apply();
    expectNear(r.density, {0.75f, 1.5f, 1.5f}, "shorter");
    expectNear(scene.lists->density, {0.25f}, "incoming kept");
  }
  {
    // no list above: MUL acts as REPLACE
    SoLineThickenerHQ *node = thickener(SoLineThickenerHQ::CONSTANT, 2.0f);
    node->apply = SoLineThickenerHQ::MUL;
    ScalarScene scene(node);
    expectNear(scene.apply().thickness, {2, 2, 2}, "none");
  }
}

// Without a half-edge model, curvature and triangles the list is emptied,
// even for CONSTANT.
TEST(SoLineScalarNodes, MissingInputsEmptyTheList)
{
  ScalarScene thick(thickener(SoLineThickenerHQ::CONSTANT, 2.0f), false, {1, 2, 3}, {4, 5, 6});
  Result r = thick.apply();
  EXPECT_EQ(r.printed, "");
  EXPECT_TRUE(r.thickness.empty());
  expectNear(r.density, {4, 5, 6}, "density untouched");

  SoLineDensifierHQ *densifier = new SoLineDensifierHQ;
  densifier->method = SoLineDensifierHQ::CURVATURE;
  ScalarScene dense(densifier, true, {}, {4, 5, 6});
  dense.surface->triangles.back() = nullptr;
  r = dense.apply();
  expectNear(r.density, {0, 0.25f, 1}, "a null triangle only loses its surface");
  SoLineThickenerHQ *curv = thickener(SoLineThickenerHQ::CURVATURE);
  ScalarScene fewer(curv, true, {1, 2, 3});
  fewer.surface->triangles.pop_back();
  EXPECT_TRUE(fewer.apply().thickness.empty());
}

// Curvature from another model (stamp) or records too few for the vertex
// ids count as 0.
TEST(SoLineScalarNodes, CurvatureOnlyFromItsOwnModel)
{
  {
    ScalarScene scene(thickener(SoLineThickenerHQ::CURVATURE));
    scene.surface->curvature.modelStamp = scene.surface->model.stamp + 1;
    expectNear(scene.apply().thickness, {1, 1, 1}, "stamp");
  }
  {
    ScalarScene scene(thickener(SoLineThickenerHQ::CURVATURE));
    SbCurvatureHQ::infoPool.release(scene.surface->curvature.records.back());
    scene.surface->curvature.records.pop_back(); // vertex 2 has none
    // H = w0 * 2 + u * 0
    expectNear(scene.apply().thickness, {0.5f, 0.75f, 0.75f}, "records");
  }
}

TEST(SoLineScalarNodes, Registration)
{
  hqtest::init();
  for (const char *name : {"SoLineThickenerHQ", "SoLineDensifierHQ"}) {
    const SoType type = SoType::fromName(name);
    ASSERT_FALSE(type.isBad()) << name;
    EXPECT_EQ(type.getParent(), SoNode::getClassTypeId()) << name;
  }
  SoLineThickenerHQ *thick = new SoLineThickenerHQ;
  SoLineDensifierHQ *dense = new SoLineDensifierHQ;
  thick->ref();
  dense->ref();
  const SoFieldData *data = static_cast<SoFieldContainer *>(thick)->getFieldData();
  std::vector<std::string> names;
  for (int i = 0; i < data->getNumFields(); ++i)
    names.push_back(data->getFieldName(i).getString());
  EXPECT_EQ(names, (std::vector<std::string>{"value", "method", "apply", "workInPlace",
                                             "parserExpression"}));
  EXPECT_EQ(thick->parserExpression.getValue(), "( light - rim )*iso*(taper*.5 + .5 )");
  EXPECT_EQ(dense->parserExpression.getValue(), "");
  EXPECT_EQ(thick->method.getValue(), int(SoLineThickenerHQ::CONSTANT));
  EXPECT_EQ(dense->apply.getValue(), int(SoLineDensifierHQ::REPLACE));
  EXPECT_TRUE(dense->workInPlace.getValue());
  EXPECT_EQ(dense->value.getValue(), 1.0f);
  thick->apply.setValue("SCREEN");
  EXPECT_EQ(thick->apply.getValue(), int(SoLineThickenerHQ::SCREEN));
  dense->method.setValue("RIM");
  EXPECT_EQ(dense->method.getValue(), int(SoLineDensifierHQ::RIM));
  thick->unref();
  dense->unref();
}

} // namespace
