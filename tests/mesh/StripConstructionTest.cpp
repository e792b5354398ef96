// Building winged-edge objects from triangle strips: parity, shared strip
// edges, vertex merging, twin linking, orientation, hole closing, and input
// that cannot be trusted.

#include "support/GLFixture.h"
#include "support/MeshChecker.h"
#include "support/MeshFixtures.h"

#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec3f.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <cmath>
#include <set>
#include <string>

using lvtest::StripSet;

namespace {

// n points in general position (seeded), for strips whose shape does not
// matter.
std::vector<SbVec3f> scatteredPoints(int n, unsigned seed = 1234)
{
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  std::vector<SbVec3f> points;
  for (int k = 0; k < n; ++k) {
    const float x = coordinate(generator), y = coordinate(generator), z = coordinate(generator);
    points.emplace_back(x, y, z);
  }
  return points;
}

const char kNotManifold[] = "Error: This is not a 2-manifold!\n";

size_t borderEdges(const WingedEdgeObject &object)
{
  return size_t(std::count_if(object.edges.begin(), object.edges.end(),
                              [](const WEEdge &e) { return e.isBorder(); }));
}

// Each face as the sorted point numbers of its corners (found by position).
std::set<std::vector<int>> triangles(const WingedEdgeObject &object, const StripSet &input)
{
  std::set<std::vector<int>> result;
  for (const WEFace &f : object.faces) {
    std::vector<int> corners;
    for (const WEVertex *v : f.corners())
      corners.push_back(int(std::find(input.points.begin(), input.points.end(), v->position) -
                            input.points.begin()));
    std::sort(corners.begin(), corners.end());
    result.insert(corners);
  }
  return result;
}

struct StripCase {
  const char *name;
  StripSet input;
  size_t vertices, edges, faces, borders;
  int manifoldErrors;
  std::set<std::vector<int>> expectedTriangles; // empty: not compared
};

void PrintTo(const StripCase &c, std::ostream *os)
{
  *os << c.name;
}

class StripInputs : public ::testing::TestWithParam<StripCase> {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

TEST_P(StripInputs, BuildsTheExpectedSoundObject)
{
  const StripCase &c = GetParam();
  testing::internal::CaptureStdout();
  auto mesh = lvtest::buildMesh({c.input});
  const std::string output = testing::internal::GetCapturedStdout();

  ASSERT_EQ(mesh->getNumObjects(), 1);
  const WingedEdgeObject &object = mesh->objects.front();
  EXPECT_EQ(object.vertices.size(), c.vertices);
  EXPECT_EQ(object.edges.size(), c.edges);
  EXPECT_EQ(object.faces.size(), c.faces);
  EXPECT_EQ(borderEdges(object), c.borders);
  EXPECT_EQ(object.numVertices, int(c.vertices));
  EXPECT_EQ(object.numEdges, int(c.edges));
  EXPECT_EQ(object.numFaces, int(c.faces));
  std::string expectedOutput;
  for (int k = 0; k < c.manifoldErrors; ++k)
    expectedOutput += kNotManifold;
  EXPECT_EQ(output, expectedOutput);
  if (!c.expectedTriangles.empty()) {
    EXPECT_EQ(triangles(object, c.input), c.expectedTriangles);
  }
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
  EXPECT_TRUE(lvtest::flagsAreClear(*mesh));
  EXPECT_EQ(mesh->getNumFaces(), int(c.faces));
}

INSTANTIATE_TEST_SUITE_P(
    Mesh, StripInputs,
    ::testing::Values(
        StripCase{"singleTriangle", lvtest::singleTriangle(), 3, 3, 1, 3, 0, {{0, 1, 2}}},
        StripCase{"fourVertexStrip", lvtest::zigZagStrip(4), 4, 5, 2, 4, 0, {{0, 1, 2}, {1, 2, 3}}},
        // Only the parity of the current triangle picks the shared strip
        // edge that gives these three triangles.
        StripCase{"fiveVertexStrip", lvtest::zigZagStrip(5), 5, 7, 3, 5, 0,
                  {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}},
        StripCase{"sixVertexStrip", lvtest::zigZagStrip(6), 6, 9, 4, 6, 0, {}},
        StripCase{"closedCube", lvtest::closedCube(), 8, 18, 12, 0, 0, {}},
        StripCase{"icosphere", lvtest::icosphere(1), 42, 120, 80, 0, 0, {}},
        StripCase{"openSquare", lvtest::openSquare(3), 16, 33, 18, 12, 0, {}},
        StripCase{"book", lvtest::book(), 6, 9, 4, 6, 0, {}},
        // Three faces on one edge: reported from both of its ends.
        StripCase{"fin", lvtest::fin(), 5, 9, 3, 9, 2, {}},
        StripCase{"allDegenerate",
                  StripSet{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 2, 2}, {0, 1}}, {}},
                  0, 0, 0, 0, 0, {}},
        // Repeated indices in the middle of a strip break it (and the second
        // piece is wound the other way); the edge 1-2 of the two pieces is
        // still linked as twins.
        StripCase{"brokenStrip",
                  StripSet{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2, 2, 1, 3}}, {}},
                  4, 5, 2, 4, 0, {{0, 1, 2}, {1, 2, 3}}},
        // Strips that link the edge 0-44 between two neighbours of one strip
        // while twins elsewhere ask for those two to face opposite ways, and
        // use the edge 28-45 three times. A strip's linked neighbours turn
        // together; the twins that disagree stay unlinked borders.
        StripCase{"stripsThatCannotAllAgree",
                  StripSet{scatteredPoints(49),
                           {{2, 20, 1, 0},
                            {44, 28, 45, 46, 47, 48},
                            {45, 5, 28, 44},
                            {15, 31, 0, 44, 3, 5},
                            {15, 0, 18, 20},
                            {48, 46, 31, 44}},
                           {}},
                  15, 33, 16, 18, 0, {}}),
    [](const ::testing::TestParamInfo<StripCase> &info) { return std::string(info.param.name); });

class StripConstruction : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
};

// Faces built without input normals follow the strips' front-face order;
// with input normals the seed face of a part follows them and the flood
// makes its neighbours agree, across unlinked strips too.
TEST_F(StripConstruction, OrientationFollowsInputNormalsAndFloodsAcrossTwins)
{
  // Two strips of one quad; the second is wound the other way.
  const std::vector<SbVec3f> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const std::vector<std::vector<int>> strips = {{0, 1, 2}, {1, 2, 3}};
  struct Case {
    std::vector<SbVec3f> normals;
    float expectedZ;
  } cases[] = {
      {{}, 1.0f},                                              // first strip's front face
      {std::vector<SbVec3f>(4, SbVec3f(0, 0, -1)), -1.0f},     // input normals
      {std::vector<SbVec3f>(4, SbVec3f(0.2f, 0, 1)), 1.0f}};
  for (const Case &c : cases) {
    auto mesh = lvtest::buildMesh({StripSet{points, strips, c.normals}});
    const WingedEdgeObject &object = mesh->objects.front();
    EXPECT_EQ(object.edges.size(), 5u) << "the twins of edge 1-2 are linked";
    for (const WEFace &f : object.faces)
      EXPECT_FLOAT_EQ(f.normal[2], c.expectedZ);
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
  }
}

// A single triangle is reversed with its edges when it points against its
// input normals; its face-2 wings run around it the other way.
TEST_F(StripConstruction, SingleTriangleAgainstItsNormalsIsReversed)
{
  StripSet input = lvtest::singleTriangle();
  input.normals.assign(3, SbVec3f(0, 0, -1));
  auto mesh = lvtest::buildMesh({input});
  const WEFace &face = mesh->objects.front().faces.front();
  EXPECT_EQ(face.normal, SbVec3f(0, 0, -1));
  const WEEdge *e = face.edges[0];
  EXPECT_EQ(e->walkNext(nullptr), e->walkPrev(&face));
  EXPECT_EQ(e->walkPrev(nullptr), e->walkNext(&face));
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
}

// Vertex normals of a closed cube are the plain mean of the adjacent
// triangle normals: shorter than 1 at the corners.
TEST_F(StripConstruction, CubeVertexNormalsAreMeansOfTheirTriangles)
{
  auto mesh = lvtest::buildMesh({lvtest::closedCube()});
  const WingedEdgeObject &object = mesh->objects.front();
  for (const WEVertex &v : object.vertices) {
    SbVec3f sum(0, 0, 0);
    int count = 0;
    for (const WEFace &f : object.faces) {
      const std::vector<WEVertex *> corners = f.corners();
      if (std::find(corners.begin(), corners.end(), &v) != corners.end()) {
        sum += f.normal;
        ++count;
      }
    }
    ASSERT_GT(count, 0);
    EXPECT_TRUE(v.normal.equals(sum / float(count), 1e-6f));
    EXPECT_LT(v.normal.length(), 1.0f);
    // Outward: the cube's centre is (0.5, 0.5, 0.5).
    EXPECT_GT(v.normal.dot(v.position - SbVec3f(0.5f, 0.5f, 0.5f)), 0.0f);
  }
}

// A Moebius band cannot be oriented: the flood meets itself turned over at
// one rung, whose two edges run the same way and must stay apart.
TEST_F(StripConstruction, NonOrientableSeamStaysOpen)
{
  const int n = 12;
  StripSet band;
  for (int i = 0; i < n; ++i) {
    const float u = float(2 * M_PI * i / n), twist = u / 2;
    const SbVec3f centre(std::cos(u), std::sin(u), 0);
    const SbVec3f across = SbVec3f(std::cos(u), std::sin(u), 0) * std::cos(twist) * 0.3f +
                           SbVec3f(0, 0, 0.3f) * std::sin(twist);
    band.points.push_back(centre + across); // 2i
    band.points.push_back(centre - across); // 2i + 1
  }
  for (int i = 0; i + 1 < n; ++i)
    band.strips.push_back({2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3});
  band.strips.push_back({2 * n - 2, 2 * n - 1, 1, 0}); // the half turn
  auto mesh = lvtest::buildMesh({band});
  const WingedEdgeObject &object = mesh->objects.front();
  EXPECT_EQ(object.faces.size(), size_t(2 * n));
  EXPECT_EQ(object.edges.size(), size_t(4 * n + 1));
  EXPECT_TRUE(lvtest::meshIsSound(*mesh));
}

// Whatever the strips, every face walk closes: seeded random strips over a
// few points make edges used by three and more triangles, twins that
// disagree with the strips' own links, and repeated triangles.
TEST_F(StripConstruction, RandomStripsGiveClosedWalks)
{
  std::mt19937 generator(77);
  for (int round = 0; round < 300; ++round) {
    const int points = 5 + round % 12;
    std::uniform_int_distribution<int> index(0, points - 1), length(3, 8), count(1, 7);
    StripSet input{scatteredPoints(points, unsigned(round)), {}, {}};
    for (int s = count(generator); s > 0; --s) {
      std::vector<int> strip;
      for (int k = length(generator); k > 0; --k)
        strip.push_back(index(generator));
      input.strips.push_back(strip);
    }
    testing::internal::CaptureStdout();
    auto mesh = lvtest::buildMesh({input});
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(lvtest::meshIsSound(*mesh)) << "round " << round;
  }
}

// Indices and lengths that do not fit the arrays build what is valid and
// read nothing outside them.
TEST_F(StripConstruction, UntrustedIndicesBuildWhatIsValid)
{
  SoMFVec3f coordinates, normals;
  coordinates.setValues(0, 4, std::vector<SbVec3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}.data());
  normals.setValue(SbVec3f(0, 0, 1));
  const int32_t coordIndex[] = {0, 1, 2, /**/ 9, 1, 2, /**/ 0, -3, 2, /**/ 1, 3, 2, 0};
  const int32_t normalIndex[] = {0, 0, 0, /**/ 0, 0, 0, /**/ 0, 0, 0, /**/ 7, -1, 0};
  const int32_t stripLengths[] = {3, 3, 3, -2, 100};
  SoMFInt32 ci, ni, lengths;
  ci.setValues(0, 13, coordIndex);
  ni.setValues(0, 12, normalIndex); // one short: the last entry has no normal index
  lengths.setValues(0, 5, stripLengths);
  WingedEdgeMesh mesh;
  mesh.addObjectFromStrips(3, coordinates, ci, normals, ni, lengths);
  const WingedEdgeObject &object = mesh.objects.front();
  EXPECT_EQ(object.objectId, 3);
  // (0,1,2) and the strip 1,3,2,0 (two triangles) survive; the bad ones not.
  EXPECT_EQ(object.faces.size(), 3u);
  EXPECT_EQ(object.vertices.size(), 4u);
  EXPECT_TRUE(lvtest::meshIsSound(mesh));
}

} // namespace
