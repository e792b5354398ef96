// The edge generator nodes in GL render traversals: what they put into the
// stroke, taking the line set over, shared coordinates and skipped
// segments, strategy choice and caching, and when they do nothing.

#include "EdgeTestSupport.h"
#include "PublishMesh.h"
#include "support/GLFixture.h"
#include "support/MeshFixtures.h"
#include "support/Traversal.h"

#include <Lumivar/edges/SfCompSilOrthoBF.h>
#include <Lumivar/edges/SfCompSilOrthoElber.h>
#include <Lumivar/edges/SfCompSilPerspBF.h>
#include <Lumivar/edges/SoGenerateEdgesFeatureLines.h>
#include <Lumivar/edges/SoGenerateEdgesSilhouette.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSNormal.h>
#include <Lumivar/stroke/SoGSObjectID.h>
#include <Lumivar/stroke/SoGSThickness.h>

#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using edgetest::segment;

// The stroke's read list with the three generator attributes.
struct StrokeCopy {
  std::vector<int32_t> indices;
  std::vector<SbVec3f> coords;
  std::vector<int32_t> kinds, objects;
  std::vector<SbVec3f> normals;

  explicit StrokeCopy(SoStroke *stroke)
  {
    if (!stroke)
      return;
    indices = lvtest::toVector(stroke->readList());
    coords = lvtest::toVector(stroke->coords);
    SoGSEdgeID *kind = nullptr;
    SoGSObjectID *object = nullptr;
    SoGSNormal *normal = nullptr;
    stroke->getAttribute(kind, nullptr, false);
    stroke->getAttribute(object, nullptr, false);
    stroke->getAttribute(normal, nullptr, false);
    if (kind)
      kinds = lvtest::toVector(kind->values);
    if (object)
      objects = lvtest::toVector(object->values);
    if (normal)
      normals = lvtest::toVector(normal->values);
  }
  // The two-vertex polylines from position `from` on, with their kind.
  std::multimap<int, edgetest::Segment> segments(size_t from = 0) const
  {
    std::multimap<int, edgetest::Segment> result;
    for (size_t k = from; k + 3 <= indices.size(); k += 3)
      result.emplace(kinds[k], segment(coords[size_t(indices[k])], coords[size_t(indices[k + 1])]));
    return result;
  }
};

// Cube [0.5, 1.5]^2 x [0, 1], seen from (0, 0, 5): +z, -x and -y are in
// front, so the silhouette is this hexagon.
const std::set<edgetest::Segment> &hexagon()
{
  static const std::set<edgetest::Segment> edges = {
      segment({1.5f, 0.5f, 1}, {1.5f, 1.5f, 1}), segment({0.5f, 1.5f, 1}, {1.5f, 1.5f, 1}),
      segment({0.5f, 1.5f, 0}, {0.5f, 1.5f, 1}), segment({0.5f, 0.5f, 0}, {0.5f, 1.5f, 0}),
      segment({1.5f, 0.5f, 0}, {1.5f, 0.5f, 1}), segment({0.5f, 0.5f, 0}, {1.5f, 0.5f, 0})};
  return edges;
}

std::set<edgetest::Segment> kindSegments(const std::multimap<int, edgetest::Segment> &all, int kind)
{
  std::set<edgetest::Segment> result;
  for (const auto &entry : all)
    if (entry.first == kind)
      result.insert(entry.second);
  return result;
}

class EdgeGenerators : public lvtest::GLTest {
protected:
  void SetUp() override
  {
    lvtest::GLTest::SetUp();
    cube = lvtest::buildMesh({lvtest::closedCube({0.5f, 0.5f, 0})});
  }

  // A scene of the camera kind publishing the mesh.
  std::unique_ptr<lvtest::Scene> scene(lvtest::CameraKind kind, WingedEdgeMesh *mesh)
  {
    auto made = std::make_unique<lvtest::Scene>(kind);
    made->add(new edgetest::PublishMesh(mesh));
    return made;
  }
  SoGenerateEdgesSilhouette *silhouetteNode(lvtest::Scene &s)
  {
    SoGenerateEdgesSilhouette *node = s.add(new SoGenerateEdgesSilhouette);
    node->mDoComputation = TRUE;
    return node;
  }
  void render(lvtest::Scene &s) { gl->render(s.root()); }

  std::unique_ptr<WingedEdgeMesh> cube;
};

} // namespace

// A fresh stroke from an empty line set holds only the edges: vertex,
// vertex, separator each, with kind 1, the object id and the vertex normals;
// each hexagon corner, shared by two edges, is one coordinate.
TEST_F(EdgeGenerators, FreshStrokeHoldsTheEdgesWithTheirAttributes)
{
  auto s = scene(lvtest::CameraKind::Perspective, cube.get());
  silhouetteNode(*s);
  lvtest::Probe *probe = s->add(new lvtest::Probe);
  render(*s);
  ASSERT_TRUE(probe->stroke);
  const StrokeCopy stroke(probe->stroke);
  ASSERT_EQ(stroke.indices.size(), 18u);
  EXPECT_EQ(kindSegments(stroke.segments(), 1), hexagon());

  std::map<int32_t, int> uses;
  for (size_t k = 0; k < stroke.indices.size(); ++k) {
    const bool separator = k % 3 == 2;
    EXPECT_EQ(stroke.indices[k] == -1, separator) << k;
    EXPECT_EQ(stroke.kinds[k], separator ? -1 : 1) << k;
    EXPECT_EQ(stroke.objects[k], separator ? -1 : 0) << k;
    if (separator) {
      EXPECT_EQ(stroke.normals[k], SbVec3f(-1, -1, -1));
      continue;
    }
    ++uses[stroke.indices[k]];
    const WEVertex *v =
        edgetest::vertexAt(cube->objects.front(), stroke.coords[size_t(stroke.indices[k])]);
    ASSERT_TRUE(v);
    EXPECT_EQ(stroke.normals[k], v->normal);
  }
  EXPECT_EQ(uses.size(), 6u);
  for (const auto &use : uses)
    EXPECT_EQ(use.second, 2);
}

// The first generator takes the line set over as kind 0 (object -2, normal
// 0), terminating a last polyline that lacks its -1; edges follow. An index
// outside the line set's coordinates ends its polyline there with one
// console line, not repeated in the frames after: the mesh coordinates
// appended after the line set must not make it valid (index 99 of 9 points
// is a torus vertex once the torus's silhouettes are in the stroke).
TEST_F(EdgeGenerators, FirstGeneratorTakesTheLineSetOver)
{
  auto torus = lvtest::buildMesh({lvtest::stripsOf(lvmodels::torus(1.0f, 0.35f, 64, 32))});
  std::vector<SbVec3f> nine;
  for (int i = 0; i < 9; ++i)
    nine.emplace_back(0.1f * float(i), 0.05f * float(i % 2), 0.0f);
  const std::vector<SbVec3f> four = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  struct Case {
    const char *name;
    WingedEdgeMesh *mesh;
    lvtest::CameraKind camera;
    std::vector<SbVec3f> points;
    std::vector<int32_t> lines, taken;
    const char *console;
  } cases[] = {
      {"terminated", cube.get(), lvtest::CameraKind::Perspective, four, {0, 1, -1, 2, 3, -1}, {0, 1, -1, 2, 3, -1}, ""},
      {"last polyline open", cube.get(), lvtest::CameraKind::Perspective, four, {0, 1, -1, 2, 3}, {0, 1, -1, 2, 3, -1}, ""},
      {"index 99 of 9 points over the torus", torus.get(), lvtest::CameraKind::Orthographic, nine,
       {0, 1, 2, 3, 0, -1, 4, 5, 99, 7, 8, -1}, {0, 1, 2, 3, 0, -1, 4, 5, -1, 7, 8, -1},
       "SoGenerateEdges: coordinate index 99 is outside 0..8, the strip ends there\n"},
      {"bad indices at the ends of polylines", torus.get(), lvtest::CameraKind::Orthographic, nine,
       {-5, 0, 1, -1, 2, 99, -1, 3, 4, 9}, {0, 1, -1, 2, -1, 3, 4, -1},
       "SoGenerateEdges: coordinate index -5 is outside 0..8, the strip ends there\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto s = scene(c.camera, c.mesh);
    s->add(new lvtest::SetStroke)->setLines(c.points, c.lines);
    silhouetteNode(*s);
    lvtest::Probe *probe = s->add(new lvtest::Probe);
    fflush(stdout);
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 5; ++frame)
      render(*s);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
    const StrokeCopy stroke(probe->stroke);
    const size_t n = c.taken.size();
    ASSERT_GT(stroke.indices.size(), n);
    EXPECT_EQ(std::vector<int32_t>(stroke.indices.begin(), stroke.indices.begin() + long(n)),
              c.taken);
    EXPECT_EQ(std::vector<SbVec3f>(stroke.coords.begin(), stroke.coords.begin() + long(c.points.size())),
              c.points);
    for (size_t k = 0; k < n; ++k) {
      const bool separator = c.taken[k] == -1;
      EXPECT_EQ(stroke.kinds[k], separator ? -1 : 0) << k;
      EXPECT_EQ(stroke.objects[k], separator ? -1 : -2) << k;
      EXPECT_EQ(stroke.normals[k], separator ? SbVec3f(-1, -1, -1) : SbVec3f(0, 0, 0)) << k;
    }
    // The silhouettes follow as two-vertex polylines on mesh vertices.
    const auto edges = kindSegments(stroke.segments(n), 1);
    EXPECT_EQ(edges.size() * 3, stroke.indices.size() - n);
    if (c.mesh == cube.get())
      EXPECT_EQ(edges, hexagon());
    else
      EXPECT_GE(edges.size(), 128u);  // the outer and inner outlines
  }
}

// A bad index of the taken-over line set is printed once while the same
// line set comes back frame after frame, and again when it changes.
TEST_F(EdgeGenerators, BadIndexIsPrintedOncePerLineSet)
{
  auto s = scene(lvtest::CameraKind::Orthographic, cube.get());
  lvtest::SetStroke *set = s->add(new lvtest::SetStroke);
  silhouetteNode(*s);
  for (const edgetest::LineSetStep &step : edgetest::lineSetSteps()) {
    SCOPED_TRACE(step.name);
    if (step.newSetter) {
      lvtest::SetStroke *fresh = new lvtest::SetStroke;
      s->root()->replaceChild(set, fresh);
      set = fresh;
    }
    set->setLines(step.points, step.indices);
    fflush(stdout);
    testing::internal::CaptureStdout();
    render(*s);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              edgetest::badIndexLine("SoGenerateEdges", step));
  }
}

// With mDifferentStrokesOnly an edge whose segment already stands in the
// stroke, here reversed, is skipped and equal coordinates are shared;
// without it the edge is appended again with new coordinates.
TEST_F(EdgeGenerators, DifferentStrokesOnlySkipsExistingSegments)
{
  const std::vector<SbVec3f> reversed = {{1.5f, 1.5f, 1}, {1.5f, 0.5f, 1}};
  for (bool different : {true, false}) {
    auto s = scene(lvtest::CameraKind::Perspective, cube.get());
    s->add(new lvtest::SetStroke)->setLines(reversed, {0, 1, -1});
    silhouetteNode(*s)->mDifferentStrokesOnly = different;
    lvtest::Probe *probe = s->add(new lvtest::Probe);
    render(*s);
    const StrokeCopy stroke(probe->stroke);
    EXPECT_EQ(stroke.indices.size(), different ? 3u + 15u : 3u + 18u) << different;
    EXPECT_EQ(stroke.coords.size(), different ? 2u + 4u : 2u + 6u) << different;
    std::set<edgetest::Segment> expected = hexagon();
    if (different)
      expected.erase(segment(reversed[0], reversed[1]));
    EXPECT_EQ(kindSegments(stroke.segments(3), 1), expected) << different;
  }
}

// Feature-line nodes add border (2) or sharp (3) edges; two generators in
// one traversal fill one stroke; an edge type without strategy adds nothing.
TEST_F(EdgeGenerators, FeatureLineNodesAppendToTheSameStroke)
{
  auto s = scene(lvtest::CameraKind::Perspective, cube.get());
  silhouetteNode(*s);
  SoGenerateEdgesFeatureLines *sharp = s->add(new SoGenerateEdgesFeatureLines(3));
  sharp->mDoComputation = TRUE;
  SoGenerateEdgesFeatureLines *none = s->add(new SoGenerateEdgesFeatureLines(1));
  none->mDoComputation = TRUE;
  lvtest::Probe *probe = s->add(new lvtest::Probe);
  render(*s);
  const StrokeCopy stroke(probe->stroke);
  const auto all = stroke.segments();
  EXPECT_EQ(all.size(), 6u + 12u);
  EXPECT_EQ(kindSegments(all, 1), hexagon());
  EXPECT_EQ(kindSegments(all, 3).size(), 12u);

  auto open = lvtest::buildMesh({lvtest::openSquare(1)});
  auto t = scene(lvtest::CameraKind::Perspective, open.get());
  SoGenerateEdgesFeatureLines *border = t->add(new SoGenerateEdgesFeatureLines);
  EXPECT_EQ(border->getEdgeType(), 2);
  border->mDoComputation = TRUE;
  lvtest::Probe *borderProbe = t->add(new lvtest::Probe);
  render(*t);
  EXPECT_EQ(kindSegments(StrokeCopy(borderProbe->stroke).segments(), 2).size(), 4u);
}

// Attributes an upstream stroke carries besides the generator's three are
// padded with their separator value, so every attribute stays as long as
// the index list.
TEST_F(EdgeGenerators, OtherAttributesStayAsLongAsTheIndexList)
{
  auto s = scene(lvtest::CameraKind::Perspective, cube.get());
  auto upstream = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}}, {0, 1, -1});
  lvtest::attach<SoGSEdgeID>(*upstream, std::vector<int32_t>{0, 0, -1});
  lvtest::attach<SoGSObjectID>(*upstream, std::vector<int32_t>{-2, -2, -1});
  lvtest::attach<SoGSNormal>(*upstream, std::vector<SbVec3f>(3, SbVec3f(0, 0, 0)));
  SoGSThickness *thickness =
      lvtest::attach<SoGSThickness>(*upstream, std::vector<float>{2.0f, 3.0f, -1.0f});
  s->add(new lvtest::SetStroke)->setStroke(upstream.get());
  silhouetteNode(*s);
  lvtest::Probe *probe = s->add(new lvtest::Probe);
  render(*s);
  ASSERT_EQ(probe->stroke, upstream.get());
  const StrokeCopy stroke(probe->stroke);
  ASSERT_EQ(stroke.indices.size(), 3u + 18u);
  ASSERT_EQ(thickness->values.getNum(), 21);
  EXPECT_EQ(thickness->values[1], 3.0f);
  EXPECT_EQ(thickness->values[20], -1.0f);
  EXPECT_EQ(stroke.kinds.size(), 21u);
}

// With mDoComputation FALSE (the default) a generator computes nothing: a
// stroke already made stays as it was, and with none yet the first
// generator still takes the line set over (the mesh lines of a line
// visualization reach the strokes whatever edge kinds are chosen). With
// neither a line set nor a stroke, and outside GL rendering, no stroke is
// made.
TEST_F(EdgeGenerators, WithoutComputation)
{
  const std::vector<SbVec3f> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  auto upstream = lvtest::makeStroke({{0, 0, 0}, {1, 0, 0}}, {0, 1, -1});
  enum Generator { SILHOUETTE, SHARP };
  struct Case {
    const char *name;
    Generator generator;
    bool lines, stroke, render;
    std::vector<int32_t> expected;  // the read list; empty: no stroke
  } cases[] = {
      {"stroke made before", SILHOUETTE, true, true, true, {0, 1, -1}},
      {"line set, silhouettes off", SILHOUETTE, true, false, true, {0, 1, 2, -1}},
      {"line set, sharp edges off", SHARP, true, false, true, {0, 1, 2, -1}},
      {"nothing to take over", SILHOUETTE, false, false, true, {}},
      {"callback action", SILHOUETTE, true, false, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto s = scene(lvtest::CameraKind::Perspective, cube.get());
    lvtest::SetStroke *set = s->add(new lvtest::SetStroke);
    if (c.lines)
      set->setLines(points, {0, 1, 2, -1});
    if (c.stroke)
      set->setStroke(upstream.get());
    SoGenerateEdgesSilhouette *silhouettes = nullptr;
    if (c.generator == SILHOUETTE) {
      silhouettes = s->add(new SoGenerateEdgesSilhouette);
      EXPECT_FALSE(silhouettes->mDoComputation.getValue());
    }
    SoGenerateEdgesFeatureLines *sharp = s->add(new SoGenerateEdgesFeatureLines(3));
    EXPECT_FALSE(sharp->mDoComputation.getValue());
    lvtest::Probe *probe = s->add(new lvtest::Probe);
    if (c.render)
      render(*s);
    else
      s->apply(SbViewportRegion(128, 128));
    if (silhouettes) {
      EXPECT_EQ(silhouettes->getCurrentStrategy(), nullptr);
    }
    if (c.expected.empty()) {
      EXPECT_EQ(probe->stroke, nullptr);
      continue;
    }
    ASSERT_TRUE(probe->stroke);
    const StrokeCopy stroke(probe->stroke);
    EXPECT_EQ(stroke.indices, c.expected);
    if (c.stroke) {
      EXPECT_EQ(probe->stroke, upstream.get());
      EXPECT_EQ(stroke.coords.size(), 2u);
    } else {
      EXPECT_EQ(stroke.coords, points);
      EXPECT_EQ(stroke.kinds, (std::vector<int32_t>{0, 0, 0, -1}));
      EXPECT_EQ(stroke.objects, (std::vector<int32_t>{-2, -2, -2, -1}));
    }
  }
}

// Switching the orthographic strategy to brute force and back reuses the
// first Gauss-map strategy: its arcs are not built again.
TEST_F(EdgeGenerators, SwitchingStrategiesReusesTheGaussMap)
{
  auto s = scene(lvtest::CameraKind::Orthographic, cube.get());
  SoGenerateEdgesSilhouette *node = silhouetteNode(*s);
  lvtest::Probe *probe = s->add(new lvtest::Probe);
  render(*s);
  auto *gauss = dynamic_cast<SfCompSilOrthoElber *>(node->getCurrentStrategy());
  ASSERT_TRUE(gauss);
  EXPECT_EQ(gauss->getGaussMap().buildCount(), 1);
  const auto first = kindSegments(StrokeCopy(probe->stroke).segments(), 1);
  EXPECT_EQ(first.size(), 4u);

  node->mGenSilOrtho = SoGenerateEdgesSilhouette::GEN_SIL_ORTHO_BF;
  render(*s);
  EXPECT_TRUE(dynamic_cast<SfCompSilOrthoBF *>(node->getCurrentStrategy()));
  EXPECT_EQ(kindSegments(StrokeCopy(probe->stroke).segments(), 1), first);

  node->mGenSilOrtho = SoGenerateEdgesSilhouette::GEN_SIL_ORTHO_PP;
  render(*s);
  EXPECT_EQ(node->getCurrentStrategy(), gauss);
  EXPECT_EQ(gauss->getGaussMap().buildCount(), 1);
  EXPECT_EQ(kindSegments(StrokeCopy(probe->stroke).segments(), 1), first);
}

// A strategy value outside its enum keeps the strategy chosen before; on a
// node that never chose one nothing is computed.
TEST_F(EdgeGenerators, UnknownStrategyValueKeepsThePreviousChoice)
{
  auto s = scene(lvtest::CameraKind::Perspective, cube.get());
  SoGenerateEdgesSilhouette *node = silhouetteNode(*s);
  lvtest::Probe *probe = s->add(new lvtest::Probe);
  node->mGenSilPersp = 7;
  render(*s);
  EXPECT_EQ(node->getCurrentStrategy(), nullptr);
  EXPECT_EQ(probe->stroke, nullptr);

  node->mGenSilPersp = SoGenerateEdgesSilhouette::GEN_SIL_PERSP_BF;
  render(*s);
  SfCompSilhouette *chosen = node->getCurrentStrategy();
  ASSERT_TRUE(dynamic_cast<SfCompSilPerspBF *>(chosen));
  node->mGenSilPersp = 7;
  render(*s);
  EXPECT_EQ(node->getCurrentStrategy(), chosen);
  EXPECT_EQ(kindSegments(StrokeCopy(probe->stroke).segments(), 1), hexagon());
}

// In a callback action the strategy runs but no stroke is made.
TEST_F(EdgeGenerators, CallbackActionComputesWithoutStroke)
{
  auto s = scene(lvtest::CameraKind::Perspective, cube.get());
  SoGenerateEdgesSilhouette *node = silhouetteNode(*s);
  lvtest::Probe *probe = s->add(new lvtest::Probe);
  s->apply(lvtest::region(128, 128, 0, 0, 128, 128));
  EXPECT_TRUE(probe->strokeEnabled);
  EXPECT_EQ(probe->stroke, nullptr);
  ASSERT_TRUE(node->getCurrentStrategy());
  EXPECT_EQ(node->getCurrentStrategy()->getSightPoints().point0, SbVec3f(0, 0, 5));
}

// Two objects: each edge carries its own object's id, and a vertex position
// both objects have gives each its own coordinate.
TEST_F(EdgeGenerators, EdgesCarryTheirObjectIds)
{
  auto two = lvtest::buildMesh({lvtest::closedCube({0.5f, 0.5f, 0}),
                                lvtest::closedCube({1.5f, 0.5f, 0})});
  auto s = scene(lvtest::CameraKind::Perspective, two.get());
  silhouetteNode(*s);
  lvtest::Probe *probe = s->add(new lvtest::Probe);
  render(*s);
  const StrokeCopy stroke(probe->stroke);
  std::map<int32_t, std::set<int32_t>> objectsOfCoordinate;
  for (size_t k = 0; k < stroke.indices.size(); ++k) {
    if (stroke.indices[k] == -1)
      continue;
    const SbVec3f p = stroke.coords[size_t(stroke.indices[k])];
    const int expected = p[0] > 1.5f || (p[0] == 1.5f && stroke.objects[k] == 1) ? 1 : 0;
    EXPECT_EQ(stroke.objects[k], expected);
    objectsOfCoordinate[stroke.indices[k]].insert(stroke.objects[k]);
  }
  EXPECT_EQ(std::set<int32_t>(stroke.objects.begin(), stroke.objects.end()),
            (std::set<int32_t>{-1, 0, 1}));
  for (const auto &entry : objectsOfCoordinate)
    EXPECT_EQ(entry.second.size(), 1u);
}
