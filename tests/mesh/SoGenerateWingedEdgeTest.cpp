// The generator node: which coordinates and normals each strip set takes,
// transformation, regeneration, publishing, malformed files, sample models.

#include "support/GLFixture.h"
#include "support/MeshChecker.h"
#include "support/MeshFixtures.h"

#include <Lumivar/mesh/SoGenerateWingedEdge.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

const char kTriangle[] = "IndexedTriangleStripSet { coordIndex [0, 1, 2, -1] }";

// Object ids 0 .. N-1 with the given numbers of faces, and a sound mesh.
void expectFaces(const WingedEdgeMesh &mesh, const std::vector<int> &faces)
{
  ASSERT_EQ(mesh.getNumObjects(), int(faces.size()));
  int k = 0;
  for (const WingedEdgeObject &object : mesh.objects) {
    EXPECT_EQ(object.objectId, k);
    EXPECT_EQ(int(object.faces.size()), faces[size_t(k)]) << "object " << k;
    ++k;
  }
  EXPECT_TRUE(lvtest::meshIsSound(mesh));
}

class GenerateWingedEdge : public ::testing::Test {
protected:
  void SetUp() override { lvtest::initLibrary(); }
  void TearDown() override
  {
    if (root)
      root->unref();
  }

  // Reads the scene, lets the generator's sensor run, returns the generator
  // (the first node of the scene).
  SoGenerateWingedEdge *load(const std::string &body)
  {
    const std::string text = "#Inventor V2.1 ascii\n" + body;
    SoInput in;
    in.setBuffer(text.c_str(), text.size());
    root = SoDB::readAll(&in);
    if (!root)
      return nullptr;
    root->ref();
    settle();
    return root->getNumChildren() > 0 ? dynamic_cast<SoGenerateWingedEdge *>(root->getChild(0))
                                      : nullptr;
  }

  // A generator with the given fields over one triangle.
  SoGenerateWingedEdge *loadTriangle(const std::string &fields)
  {
    return load("SoGenerateWingedEdge { " + fields +
                " Coordinate3 { point [0 0 0, 1 0 0, 0 1 0] } " + kTriangle + " }");
  }

  static void settle() { SoDB::getSensorManager()->processDelayQueue(TRUE); }

  // The mesh the generator publishes, as the nodes after it see it.
  WingedEdgeMesh *published()
  {
    WingedEdgeMesh *mesh = nullptr;
    SoCallbackAction action;
    action.addPostCallback(
        SoGenerateWingedEdge::getClassTypeId(),
        [](void *data, SoCallbackAction *a, const SoNode *) {
          *static_cast<WingedEdgeMesh **>(data) = SoWingedEdgeElement::get(a->getState());
          return SoCallbackAction::CONTINUE;
        },
        &mesh);
    action.apply(root);
    return mesh;
  }

  SoSeparator *root = nullptr;
};

SbVec3f firstPosition(const WingedEdgeObject &object)
{
  return object.vertices.front().position;
}

TEST_F(GenerateWingedEdge, EachStripSetTakesItsCoordinateNode)
{
  ASSERT_TRUE(load(std::string("SoGenerateWingedEdge {"
                               "  Separator { Coordinate3 { point [0 0 0, 1 0 0, 0 1 0] } ") +
                   kTriangle + " }"
                   "  Separator { Coordinate3 { point [5 0 0, 6 0 0, 5 1 0] } " +
                   kTriangle + " } }"));
  WingedEdgeMesh *mesh = published();
  ASSERT_NE(mesh, nullptr);
  expectFaces(*mesh, {1, 1});
  EXPECT_EQ(firstPosition(mesh->objects.front()), SbVec3f(0, 0, 0));
  EXPECT_EQ(firstPosition(mesh->objects.back()), SbVec3f(5, 0, 0));
}

// One coordinate node before several strip sets applies to all of them.
TEST_F(GenerateWingedEdge, SharedCoordinateNodeServesEveryStripSet)
{
  ASSERT_TRUE(load("SoGenerateWingedEdge {"
                   "  Coordinate3 { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] }"
                   "  IndexedTriangleStripSet { coordIndex [0, 1, 2] }"
                   "  IndexedTriangleStripSet { coordIndex [1, 3, 2] }"
                   "  Separator { IndexedTriangleStripSet { coordIndex [2, 1, 3, 0] } } }"));
  WingedEdgeMesh *mesh = published();
  ASSERT_NE(mesh, nullptr);
  expectFaces(*mesh, {1, 1, 2});
  EXPECT_EQ(firstPosition(mesh->objects.back()), SbVec3f(0, 1, 0));
}

// Normals pointing -z turn the counter-clockwise (+z) strip around; with a
// normalIndex of another length they are not used and the strip order wins.
// A translation moves the points but not the normals' meaning.
TEST_F(GenerateWingedEdge, NormalsOrientTheModelWhenTheirIndicesFit)
{
  struct Case {
    const char *transform;
    const char *normalIndex;
    float expectedZ;
  } cases[] = {{"", "0, 0, 0, 0", -1},
               {"", "0, 0, 0", 1},
               {"Translation { translation 0 0 100 }", "0, 0, 0, 0", -1},
               {"Translation { translation 0 0 -100 }", "0, 0, 0", 1},
               {"Rotation { rotation 1 0 0 3.14159265 }", "0, 0, 0, 0", 1}};
  for (const Case &c : cases) {
    if (root)
      root->unref();
    ASSERT_TRUE(load(std::string("SoGenerateWingedEdge { ") + c.transform +
                     "  Coordinate3 { point [0 1 0, 0 0 0, 1 1 0, 1 0 0] }"
                     "  Normal { vector [0 0 -1] }"
                     "  IndexedTriangleStripSet { coordIndex [0, 1, 2, 3]"
                     "                            normalIndex [" + c.normalIndex + "] } }"));
    WingedEdgeMesh *mesh = published();
    ASSERT_NE(mesh, nullptr);
    for (const WEFace &f : mesh->objects.front().faces)
      EXPECT_NEAR(f.normal[2], c.expectedZ, 1e-5) << c.transform << " / " << c.normalIndex;
    EXPECT_TRUE(lvtest::meshIsSound(*mesh));
  }
}

TEST_F(GenerateWingedEdge, CoordIndexIsCutIntoStripsAtMinusOne)
{
  ASSERT_TRUE(load("SoGenerateWingedEdge {"
                   "  Coordinate3 { point [0 0 0, 1 0 0, 0 1 0, 5 0 0, 6 0 0, 5 1 0] }"
                   "  IndexedTriangleStripSet { coordIndex [0, 1, 2, -1, -1, 3, 4, 5] } }"));
  WingedEdgeMesh *mesh = published();
  ASSERT_NE(mesh, nullptr);
  const WingedEdgeObject &object = mesh->objects.front();
  EXPECT_EQ(object.faces.size(), 2u);
  EXPECT_EQ(object.edges.size(), 6u); // two separate triangles
}

TEST_F(GenerateWingedEdge, DoBuildOffPublishesAnEmptyMeshOnlyWithChildren)
{
  SoGenerateWingedEdge *generator = loadTriangle("doBuildWingedEdge FALSE");
  ASSERT_TRUE(generator);
  WingedEdgeMesh *mesh = published();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->getNumObjects(), 0);

  generator->removeAllChildren();
  settle();
  EXPECT_EQ(published(), nullptr);
  generator->doBuildWingedEdge = TRUE;
  settle();
  EXPECT_EQ(published(), nullptr) << "no strip sets, no mesh";
}

// Every change below the node rebuilds the mesh under a new stamp and
// copies the curvature settings into it.
TEST_F(GenerateWingedEdge, ChangesRegenerateUnderANewStamp)
{
  SoGenerateWingedEdge *generator = loadTriangle("threshold 0.25");
  ASSERT_TRUE(generator);
  WingedEdgeMesh *mesh = published();
  ASSERT_NE(mesh, nullptr);
  const int stamp = mesh->getModificationStamp();
  EXPECT_EQ(mesh->getCurvatureMode(), int(SoGenerateWingedEdge::CURV_AVERAGE));
  EXPECT_DOUBLE_EQ(mesh->getCurvatureThreshold(), 0.25);

  testing::internal::CaptureStdout();
  generator->setCurvatureMode(SoGenerateWingedEdge::CURV_SILHOUETTE_INDEX);
  settle();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "SoGenerateWingedEdge: generating winged edge...\n");
  mesh = published();
  ASSERT_NE(mesh, nullptr);
  EXPECT_NE(mesh->getModificationStamp(), stamp);
  EXPECT_FALSE(WingedEdgeMesh::isAlive(nullptr, stamp));
  EXPECT_EQ(mesh->getCurvatureMode(), 22);
  // Traversals between changes publish the same mesh.
  EXPECT_EQ(published(), mesh);
}

// Without any Coordinate3 the strip set's vertexProperty supplies points
// and normals; a strip set with no coordinates at all gives an empty object,
// so object ids stay 0 .. N-1.
TEST_F(GenerateWingedEdge, VertexPropertyAndMissingCoordinates)
{
  ASSERT_TRUE(load("SoGenerateWingedEdge {"
                   "  IndexedTriangleStripSet { coordIndex [0, 1, 2]"
                   "    vertexProperty VertexProperty { vertex [0 0 0, 1 0 0, 0 1 0] } }"
                   "  IndexedTriangleStripSet { coordIndex [0, 1, 2] }"
                   "  IndexedTriangleStripSet { coordIndex [0, 2, 1]"
                   "    vertexProperty VertexProperty { vertex [0 0 0, 1 0 0, 0 1 0]"
                   "                                     normal [0 0 1] } } }"));
  WingedEdgeMesh *mesh = published();
  ASSERT_NE(mesh, nullptr);
  expectFaces(*mesh, {1, 0, 1});
}

// Indices out of range, negative, or missing build what is valid; nothing
// is read outside the arrays (the sanitized build checks that).
TEST_F(GenerateWingedEdge, MalformedSceneFileBuildsWhatIsValid)
{
  ASSERT_TRUE(load("SoGenerateWingedEdge {"
                   "  Coordinate3 { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] }"
                   "  Normal { vector [0 0 1] }"
                   "  IndexedTriangleStripSet {"
                   "    coordIndex  [0, 1, 2, -1, 7, 1, 2, -1, 0, -7, 3, -1, 2, 1, 3, -1]"
                   "    normalIndex [0, 0, 0, -1, 0, 0, 0, -1, 0,  0, 0, -1, 5, -4, 0, -1] }"
                   "  IndexedTriangleStripSet { coordIndex [ ] }"
                   "  IndexedTriangleStripSet { coordIndex [2, 1, 99, 3] }"
                   "  IndexedTriangleStripSet { coordIndex [-1, -1, -1] }"
                   "  IndexedTriangleStripSet { coordIndex [1, 3, 2, 2147483647, -2147483648] }"
                   "}"));
  WingedEdgeMesh *mesh = published();
  ASSERT_NE(mesh, nullptr);
  expectFaces(*mesh, {2, 0, 0, 0, 1});
}

// The demo's sample models, as written at build time.
TEST_F(GenerateWingedEdge, SampleModelsBuildSoundMeshes)
{
  struct Expected {
    const char *name;
    int objects;
    bool closed;
  } models[] = {{"sphere", 1, true}, {"torus", 1, true},   {"box", 1, true},
                {"sheet", 1, false}, {"objects", 3, true}, {"large", 1, true}};
  const std::vector<lvmodels::Model> shapes = lvmodels::sampleModels();
  for (const Expected &m : models) {
    const std::string path =
        std::string(LUMIVAR_BINARY_DIR) + "/examples/Varlo/models/" + m.name + ".iv";
    std::ifstream file(path);
    if (!file)
      GTEST_SKIP() << path << " is not built (demo programs off)";
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string header = "#Inventor V2.1 ascii\n";
    ASSERT_EQ(text.compare(0, header.size(), header), 0);
    if (root)
      root->unref();
    ASSERT_TRUE(load("SoGenerateWingedEdge { " + text.substr(header.size()) + " }")) << m.name;
    WingedEdgeMesh *mesh = published();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNumObjects(), m.objects) << m.name;
    const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                    [&](const lvmodels::Model &s) { return s.name == m.name; });
    ASSERT_NE(shape, shapes.end());
    EXPECT_EQ(size_t(mesh->getNumFaces()), lvmodels::triangleCount(*shape)) << m.name;
    size_t borders = 0;
    for (const WingedEdgeObject &object : mesh->objects)
      for (const WEEdge &e : object.edges)
        borders += e.isBorder() ? 1 : 0;
    EXPECT_EQ(borders == 0, m.closed) << m.name;
    EXPECT_TRUE(lvtest::meshIsSound(*mesh)) << m.name;
  }
  EXPECT_GT(lvmodels::triangleCount(shapes.back()), 100000u);
}

} // namespace
