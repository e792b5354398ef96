// Mesh file output: the VRML 2.0 and Inventor 2.1 writers behind the trigger.

#include "support/MeshFixtures.h"
#include "support/PdfTools.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoWingedEdgeOutput.h>
#include <Lumivar/mesh/SoWingedEdgeElement.h>
#include <Lumivar/mesh/WingedEdgeMesh.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// Publishes a mesh the test owns. (Outside the anonymous namespace: the
// node macros define members that a test does not call.)
class SoWingedEdgeOutputTestMesh : public SoNode {
  typedef SoNode inherited;
  SO_NODE_HEADER(SoWingedEdgeOutputTestMesh);

public:
  static void initClass(void)
  {
    // The guard lets several scenes be built while the class is registered only once.
    if (getClassTypeId() == SoType::badType())
      SO_NODE_INIT_CLASS(SoWingedEdgeOutputTestMesh, SoNode, "Node");
  }
  SoWingedEdgeOutputTestMesh(void) { SO_NODE_CONSTRUCTOR(SoWingedEdgeOutputTestMesh); }
  // The mesh is not owned here; the test keeps it alive and may point this at another mesh between
  // traversals.
  WingedEdgeMesh *mesh = nullptr;
  void doAction(SoAction *action) override
  {
    // Puts the mesh into the traversal state, where nodes traversed after this one can read it.
    SoWingedEdgeElement::set(action->getState(), this, mesh);
  }
  // Callback actions reach the same code, so they publish the mesh as well.
  void callback(SoCallbackAction *action) override { doAction(action); }

protected:
  // The destructor is protected, so instances go away through unref, not delete.
  ~SoWingedEdgeOutputTestMesh() override {}
};

SO_NODE_SOURCE(SoWingedEdgeOutputTestMesh);

namespace {

using lvtest::CameraKind;
using Mode = SoWingedEdgeOutput::SoWingedEdgeOutput_OutputMode;

// One 100 by 100 viewport serves every traversal here.
const SbViewportRegion kRegion(100, 100);


// A scene that publishes a mesh to an output node.
struct OutputScene {
  lvtest::Scene scene{CameraKind::Orthographic};
  SoWingedEdgeOutputTestMesh *setter;
  SoWingedEdgeOutput *output;
  OutputScene()
  {
    SoWingedEdgeOutputTestMesh::initClass();
    // The setter is added before the output node, so the mesh is already in the state when the
    // output is traversed.
    setter = scene.add(new SoWingedEdgeOutputTestMesh);
    output = scene.add(new SoWingedEdgeOutput);
  }
  void traverse(WingedEdgeMesh *mesh)
  {
    // The output learns of the mesh only through a traversal; a write without one reports that
    // there is no mesh.
    setter->mesh = mesh;
    scene.apply(kRegion);
  }
  // Requests a file and lets the sensor run; returns the console output.
  std::string write(Mode mode, const std::string &path)
  {
    // Set before the trigger so that the write, carried out when the delay queue runs, uses this
    // path.
    output->filename = path.c_str();
    // Captures stdout so that failure and warning lines can be returned and compared; an empty
    // string means the write printed nothing.
    testing::internal::CaptureStdout();
    if (mode == SoWingedEdgeOutput::VRMLFile)
      output->writeVRML();
    else
      output->writeIV();
    // Runs the delayed sensors, where the requested write happens, before the capture ends.
    SoDB::getSensorManager()->processDelayQueue(TRUE);
    // Flushes buffered C output into the capture before it is read.
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
};

// Writes the mesh in the format and returns the file's text.
std::string writeText(WingedEdgeMesh &mesh, Mode mode, const lvtest::TempDir &dir)
{
  // A fresh scene per call, so no mesh or file name carries over between formats.
  OutputScene scene;
  scene.traverse(&mesh);
  const std::string path = dir.file(mode == SoWingedEdgeOutput::VRMLFile ? "m.wrl" : "m.iv");
  const std::string out = scene.write(mode, path);
  // A successful write prints nothing, so any console text fails here.
  EXPECT_EQ(out, "");
  return lvtest::readFile(path);
}

// What Coin's reader makes of a file.
struct ReadBack {
  // ok is set only once the reader returns a root. The triangle callback fills triangles and
  // corners, and the pre-callback fills vrmlFaceSets.
  bool ok = false;
  int triangles = 0;
  std::vector<SbVec3f> corners;  // of every triangle, in order
  int vrmlFaceSets = 0;
};

// SoCallbackAction calls this once for each triangle any shape generates. Corners are appended as
// a, b, c, three per triangle in generation order.
void addTriangle(void *data, SoCallbackAction *, const SoPrimitiveVertex *a,
                 const SoPrimitiveVertex *b, const SoPrimitiveVertex *c)
{
  ReadBack *result = static_cast<ReadBack *>(data);
  ++result->triangles;
  for (const SoPrimitiveVertex *v : {a, b, c})
    result->corners.push_back(v->getPoint());
}

SoCallbackAction::Response countFaceSet(void *data, SoCallbackAction *, const SoNode *)
{
  // Returning CONTINUE lets the action still traverse the face set, so its triangles are counted
  // too.
  ++static_cast<ReadBack *>(data)->vrmlFaceSets;
  return SoCallbackAction::CONTINUE;
}

ReadBack readBack(const std::string &text)
{
  ReadBack result;
  SoInput in;
  in.setBuffer(text.data(), text.size());
  SoSeparator *root = SoDB::readAll(&in);
  // A parse failure leaves ok false and every count at zero.
  if (!root)
    return result;
  // The root is referenced while the action runs and released afterwards, which frees the graph
  // that was read.
  root->ref();
  result.ok = true;
  SoCallbackAction action;
  // Registered on SoShape so that every shape type read back, Inventor or VRML, reports its
  // triangles.
  action.addTriangleCallback(SoShape::getClassTypeId(), addTriangle, &result);
  action.addPreCallback(SoVRMLIndexedFaceSet::getClassTypeId(), countFaceSet, &result);
  action.apply(root);
  root->unref();
  return result;
}

// The corner positions of every face in walk order, fanned into triangles.
std::vector<SbVec3f> fanCorners(const WingedEdgeMesh &mesh)
{
  // Objects and faces are walked in container order. A face of n corners gives n − 2 triangles (0,
  // i, i + 1), so a quad a, b, c, d gives a, b, c then a, c, d. A face with fewer than three
  // corners gives nothing.
  std::vector<SbVec3f> result;
  for (const WingedEdgeObject &object : mesh.objects)
    for (const WEFace &face : object.faces) {
      const std::vector<WEVertex *> corners = face.corners();
      for (size_t i = 1; i + 1 < corners.size(); ++i)
        for (size_t k : {size_t(0), i, i + 1})
          result.push_back(corners[k]->position);
    }
  return result;
}


// The number of indices before the -1 on each line of the index list that
// starts with `header`.
std::vector<int> cornersPerLine(const std::string &text, const std::string &header)
{
  std::vector<int> counts;
  size_t at = text.find(header);
  // A header that is not found gives an empty list.
  if (at == std::string::npos)
    return counts;
  at += header.size();
  // Stops at the first empty line, where end equals at, or when no newline is left, so the line
  // read in the body is never empty.
  for (size_t end; (end = text.find('\n', at)) != std::string::npos && end > at; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    int commas = 0;
    for (char c : line)
      commas += c == ',';
    // A middle line ends in "-1," with a comma after each index, so its count is commas minus one.
    // The last line ends in "-1]", so its commas equal its indices. For example, "0, 1, 2, 3, -1,"
    // has five commas and four indices, and "1, 4, 2, -1]" has three of each.
    counts.push_back(line.back() == ']' ? commas : commas - 1);
  }
  return counts;
}

const Mode kModes[] = {SoWingedEdgeOutput::VRMLFile, SoWingedEdgeOutput::IVFile};

TEST(SoWingedEdgeOutput, RegistersUnderNodeWithItsFields)
{
  lvtest::initTraversal();
  const SoType type = SoType::fromName("SoWingedEdgeOutput");
  ASSERT_FALSE(type.isBad());
  EXPECT_EQ(type.getParent(), SoNode::getClassTypeId());
  SoWingedEdgeOutput *node = new SoWingedEdgeOutput;
  // The node is referenced before use and unreferenced at the end, which destroys it.
  node->ref();
  SoFieldData *fields =
      const_cast<SoFieldData *>(static_cast<SoFieldContainer *>(node)->getFieldData());
  // Checks exactly three fields in this order, an enum of two values, IVFile as the default mode
  // and an empty default file name.
  ASSERT_EQ(fields->getNumFields(), 3);
  EXPECT_EQ(fields->getFieldName(0), "filename");
  EXPECT_EQ(fields->getFieldName(1), "write");
  EXPECT_EQ(fields->getFieldName(2), "writeMode");
  int numValues = 0;
  const int *values = nullptr;
  const SbName *names = nullptr;
  fields->getEnumData("SoWingedEdgeOutput_OutputMode", numValues, values, names);
  EXPECT_EQ(numValues, 2);
  EXPECT_EQ(node->writeMode.getValue(), SoWingedEdgeOutput::IVFile);
  EXPECT_EQ(node->filename.getValue(), "");
  node->unref();
}

// Exact VRML text expected for the single triangle, compared as a whole, so any change of spacing,
// number format or order fails.
const char *const kTriangleVRML =
    "#VRML V2.0 utf8\n"
    "#Produced by Lumivar (https://lumivar.invalid)\n"
    "\n"
    "DEF O0 Group {\n"
    "  children [\n"
    "    Shape {\n"
    "      appearance Appearance {\n"
    "        material Material {\n"
    "          diffuseColor 1.000000 1.000000 1.000000\n"
    "        }\n"
    "      }\n"
    "\n"
    "      geometry DEF O0-FACES IndexedFaceSet {\n"
    "        ccw TRUE\n"
    "        solid TRUE\n"
    "\n"
    "        coord DEF Box01-COORD Coordinate { point [\n"
    "          0.000000 0.000000 0.000000,\n"
    "          1.000000 0.000000 0.000000,\n"
    "          0.000000 1.000000 0.000000]\n"
    "        }\n"
    "\n"
    "        normalPerVertex TRUE\n"
    "        normal Normal { vector [\n"
    "          0.000000 0.000000 1.000000,\n"
    "          0.000000 0.000000 1.000000,\n"
    "          0.000000 0.000000 1.000000]\n"
    "        }\n"
    "\n"
    "        coordIndex [\n"
    "          1, 2, 0, -1]\n"
    "\n"
    "        normalIndex [\n"
    "          1, 2, 0, -1]\n"
    "\n"
    "      }\n"
    "    }\n"
    "  ]\n"
    "}\n";

// Exact Inventor text for the same triangle; the corner indices come out as 1, 2, 0 here as in the
// VRML text.
const char *const kTriangleIV =
    "#Inventor V2.1 ascii\n"
    "#Produced by Lumivar (https://lumivar.invalid)\n"
    "\n"
    "Separator {\n"
    "\n"
    "  DEF 0 Separator {\n"
    "\n"
    "    ShapeHints {\n"
    "      vertexOrdering COUNTERCLOCKWISE\n"
    "      shapeType SOLID\n"
    "      faceType CONVEX\n"
    "    }\n"
    "\n"
    "    Material {\n"
    "      diffuseColor 1.000000 1.000000 1.000000\n"
    "    }\n"
    "\n"
    "    Coordinate3 {\n"
    "      point [\n"
    "        0.000000 0.000000 0.000000,\n"
    "        1.000000 0.000000 0.000000,\n"
    "        0.000000 1.000000 0.000000]\n"
    "    }\n"
    "\n"
    "    MaterialBinding {\n"
    "      value OVERALL\n"
    "    }\n"
    "\n"
    "    Normal {\n"
    "      vector [\n"
    "        0.000000 0.000000 1.000000,\n"
    "        0.000000 0.000000 1.000000,\n"
    "        0.000000 0.000000 1.000000]\n"
    "    }\n"
    "\n"
    "    NormalBinding {\n"
    "      value PER_VERTEX_INDEXED\n"
    "    }\n"
    "\n"
    "    IndexedTriangleStripSet {\n"
    "      coordIndex [\n"
    "        1, 2, 0, -1]\n"
    "\n"
    "      normalIndex [\n"
    "        1, 2, 0, -1]\n"
    "\n"
    "    }\n"
    "  }\n"
    "\n"
    "}\n";

TEST(SoWingedEdgeOutput, OneTriangleInBothFormats)
{
  lvtest::TempDir dir;
  auto mesh = lvtest::buildMesh({lvtest::singleTriangle()});
  // Both writes share one folder, with a separate file name for each format.
  EXPECT_EQ(writeText(*mesh, SoWingedEdgeOutput::VRMLFile, dir), kTriangleVRML);
  EXPECT_EQ(writeText(*mesh, SoWingedEdgeOutput::IVFile, dir), kTriangleIV);
}

// Coin reads both files back (the VRML one as VRML nodes) with one triangle
// per face, and the triangles' corners are the faces' corners within the six
// printed decimals.
TEST(SoWingedEdgeOutput, CoinReadsBothFormatsBack)
{
  lvtest::TempDir dir;
  auto mesh = lvtest::buildMesh(
      {lvtest::closedCube(SbVec3f(-0.25f, 0.5f, 1.0f / 3.0f)), lvtest::icosphere(1, 0.7f)});
  const int faces = mesh->getNumFaces();
  ASSERT_EQ(faces, 12 + 80);
  for (Mode mode : kModes) {
    SCOPED_TRACE(mode == SoWingedEdgeOutput::VRMLFile ? "VRML" : "Inventor");
    const ReadBack back = readBack(writeText(*mesh, mode, dir));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.triangles, faces);
    // The VRML file has one IndexedFaceSet per object, and the Inventor file has none.
    EXPECT_EQ(back.vrmlFaceSets, mode == SoWingedEdgeOutput::VRMLFile ? 2 : 0);
    const std::vector<SbVec3f> expected = fanCorners(*mesh);
    ASSERT_EQ(back.corners.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_LT((back.corners[i] - expected[i]).length(), 1e-5f) << i;
  }
}

// A quad of a polygonated mesh stays whole in VRML and becomes a fan of two
// triangles in Inventor; both read back as two triangles.
TEST(SoWingedEdgeOutput, PolygonFacesAreWrittenWhole)
{
  lvtest::TempDir dir;
  WingedEdgeMesh mesh;
  // Five points form a quad and a triangle, with 3 as the object's number, which appears in the
  // DEF names checked below.
  lvtest::addPolygonObject(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5f, 0}},
                           {{0, 1, 2, 3}, {1, 4, 2}}, 3);
  const std::string vrml = writeText(mesh, SoWingedEdgeOutput::VRMLFile, dir);
  const std::string iv = writeText(mesh, SoWingedEdgeOutput::IVFile, dir);
  EXPECT_NE(vrml.find("DEF O3 Group {\n"), std::string::npos);
  EXPECT_NE(vrml.find("      geometry DEF O3-FACES IndexedFaceSet {\n"), std::string::npos);
  EXPECT_NE(iv.find("  DEF 3 Separator {\n"), std::string::npos);
  // VRML: the quad's four corners on one line; Inventor: its fan's two
  // triangles and the triangle.
  EXPECT_EQ(cornersPerLine(vrml, "        coordIndex [\n"), (std::vector<int>{4, 3}));
  EXPECT_EQ(cornersPerLine(vrml, "        normalIndex [\n"), (std::vector<int>{4, 3}));
  EXPECT_EQ(cornersPerLine(iv, "      coordIndex [\n"), (std::vector<int>{3, 3, 3}));
  for (const std::string &text : {vrml, iv}) {
    const ReadBack back = readBack(text);
    ASSERT_TRUE(back.ok);
    // The quad fans into two triangles, plus the triangle, so three are read back in either
    // format.
    EXPECT_EQ(back.triangles, 3);
  }
}

// No objects: only the headers. An object without records writes empty lists
// that readers accept.
TEST(SoWingedEdgeOutput, EmptyMeshAndEmptyObject)
{
  lvtest::TempDir dir;
  WingedEdgeMesh empty;
  // With no objects, the VRML file holds only its two header lines and a blank line; the Inventor
  // file adds an empty Separator.
  EXPECT_EQ(writeText(empty, SoWingedEdgeOutput::VRMLFile, dir),
            "#VRML V2.0 utf8\n#Produced by Lumivar (https://lumivar.invalid)\n\n");
  EXPECT_EQ(writeText(empty, SoWingedEdgeOutput::IVFile, dir),
            "#Inventor V2.1 ascii\n#Produced by Lumivar (https://lumivar.invalid)\n\n"
            "Separator {\n\n}\n");

  // An empty StripSet followed by a triangle gives two objects, the first with no records.
  auto mesh = lvtest::buildMesh({lvtest::StripSet(), lvtest::singleTriangle()});
  ASSERT_EQ(mesh->getNumObjects(), 2);
  for (Mode mode : kModes) {
    const std::string text = writeText(*mesh, mode, dir);
    // The empty object's coordinate list is written as "point [ ]".
    EXPECT_NE(text.find("point [ ]\n"), std::string::npos) << text;
    const ReadBack back = readBack(text);
    ASSERT_TRUE(back.ok) << text;
    EXPECT_EQ(back.triangles, 1);
  }
}

// Numbers keep the decimal point whatever locale the application set.
TEST(SoWingedEdgeOutput, NumbersInTheCLocale)
{
  // A comma decimal point with dot grouping by three: a writer using the global locale would print
  // 1500.5 as "1.500,500000" and 1234 as "1.234".
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
  };
  // global returns the locale it replaced; that locale is restored right after writing, so later
  // code and tests run in it again.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  lvtest::TempDir dir;
  WingedEdgeMesh mesh;
  lvtest::addPolygonObject(mesh, {{0, 0, 0}, {1500.5f, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, 1234);
  const std::string text = writeText(mesh, SoWingedEdgeOutput::VRMLFile, dir);
  std::locale::global(previous);
  EXPECT_NE(text.find("1500.500000 0.000000 0.000000"), std::string::npos) << text;
  EXPECT_NE(text.find("DEF O1234 Group"), std::string::npos) << text;
}

// No "nan" or "inf" reaches a file: huge but finite coordinates refined by
// Loop, Catmull-Clark or Butterfly give finite unit normals, and a vertex
// whose position is not finite is left out with the faces on it (one
// console line), so that Coin reads the file back.
TEST(SoWingedEdgeOutput, NonFiniteNumbersNeverReachTheFile)
{
  struct Case {
    const char *name;
    std::function<std::unique_ptr<WingedEdgeMesh>()> make;
    // A value of -1 means the count is only bounded, to more than zero and fewer than the mesh's
    // faces.
    int triangles;       // read back
    const char *console; // printed on writing
  } cases[] = {
      {"cube of 1e30, Loop",
       [] {
         auto m = lvtest::buildMesh({lvtest::closedCube(SbVec3f(0, 0, 0), 1e30f)});
         // Loop and Butterfly split each of the 12 cube triangles in four, giving 48. In the
         // Catmull-Clark case each triangle becomes three quads of two triangles each, giving 72.
         m->subdivide(3, 1);
         return m;
       },
       48, ""},
      {"cube of 1e30, Catmull-Clark",
       [] {
         auto m = lvtest::buildMesh({lvtest::closedCube(SbVec3f(0, 0, 0), 1e30f)});
         m->subdivide(2, 1);
         return m;
       },
       72, ""},
      {"cube of 1e30, Butterfly",
       [] {
         auto m = lvtest::buildMesh({lvtest::closedCube(SbVec3f(0, 0, 0), 1e30f)});
         m->subdivide(4, 1);
         return m;
       },
       48, ""},
      {"one corner at infinity, one at NaN",
       [] {
         auto m = lvtest::buildMesh({lvtest::openSquare(2)});
         auto v = m->objects.front().vertices.begin();
         v->position[0] = std::numeric_limits<float>::infinity();
         // The first vertex gets an infinite x and the sixth a NaN z, which makes the two vertices
         // that the console line counts.
         std::next(v, 5)->position[2] = std::numeric_limits<float>::quiet_NaN();
         return m;
       },
       -1, "SoWingedEdgeOutput: 2 vertex(es) with a non-finite position and "},
  };
  lvtest::TempDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = c.make();
    for (Mode mode : kModes) {
      OutputScene scene;
      scene.traverse(mesh.get());
      const std::string path = dir.file(mode == SoWingedEdgeOutput::VRMLFile ? "n.wrl" : "n.iv");
      const std::string console = scene.write(mode, path);
      // An expected console text must start the output; otherwise nothing may be printed.
      if (*c.console) {
        EXPECT_EQ(console.find(c.console), 0u) << console;
      } else {
        EXPECT_EQ(console, "");
      }
      const std::string text = lvtest::readFile(path);
      // Both upper and lower case are checked, since either spelling can come out of C formatting.
      for (const char *bad : {"nan", "inf", "NAN", "INF"})
        EXPECT_EQ(text.find(bad), std::string::npos) << bad;
      const ReadBack back = readBack(text);
      ASSERT_TRUE(back.ok);
      if (c.triangles >= 0) {
        EXPECT_EQ(back.triangles, c.triangles);
      } else {
        EXPECT_GT(back.triangles, 0);
        EXPECT_LT(back.triangles, mesh->getNumFaces());
      }
    }
  }
}

// Failures print a line and leave no file: nothing traversed yet, a path that
// cannot be opened or written, a mesh deleted (and another made) before the
// trigger.
TEST(SoWingedEdgeOutput, FailuresPrintALineAndWriteNothing)
{
  lvtest::TempDir dir;
  const std::string path = dir.file("out.wrl");
  {
    // There is no traversal, so the output has no mesh, and the file must not exist afterwards.
    OutputScene scene;
    EXPECT_NE(scene.write(SoWingedEdgeOutput::VRMLFile, path).find("SoWingedEdgeOutput: no mesh"),
              std::string::npos);
  }
  EXPECT_TRUE(lvtest::readFile(path).empty());
  {
    auto mesh = lvtest::buildMesh({lvtest::singleTriangle()});
    OutputScene scene;
    scene.traverse(mesh.get());
    // The folder does not exist, so opening fails.
    const std::string bad = dir.file("missing/out.wrl");
    EXPECT_NE(scene.write(SoWingedEdgeOutput::IVFile, bad).find("SoWingedEdgeOutput: cannot open"),
              std::string::npos);
    EXPECT_TRUE(lvtest::readFile(bad).empty());
    // Opens, but every write fails; the device itself stays.
    EXPECT_NE(scene.write(SoWingedEdgeOutput::IVFile, "/dev/full")
                  .find("SoWingedEdgeOutput: cannot write /dev/full"),
              std::string::npos);
    struct stat status;
    // The failed writes must not have removed the target, which stat confirms.
    EXPECT_EQ(stat("/dev/full", &status), 0);
  }
  {
    OutputScene scene;
    auto mesh = lvtest::buildMesh({lvtest::singleTriangle()});
    scene.traverse(mesh.get());
    // The mesh is freed after a traversal has recorded it. The replacement is built before the
    // trigger, yet the write must report the traversed mesh as gone rather than write the
    // replacement.
    mesh.reset();
    auto replacement = lvtest::buildMesh({lvtest::closedCube()});
    EXPECT_NE(scene.write(SoWingedEdgeOutput::VRMLFile, path)
                  .find("SoWingedEdgeOutput: the mesh no longer exists"),
              std::string::npos);
    EXPECT_TRUE(lvtest::readFile(path).empty());
    // The next traversal picks up the new mesh.
    scene.traverse(replacement.get());
    EXPECT_EQ(scene.write(SoWingedEdgeOutput::VRMLFile, path), "");
    // The cube reads back as 12 triangles.
    EXPECT_EQ(readBack(lvtest::readFile(path)).triangles, 12);
  }
}

// With an empty file name the file is "output.wrl" in the working folder, for
// both formats.
TEST(SoWingedEdgeOutput, DefaultFileName)
{
  lvtest::TempDir dir;
  char previous[4096];
  // Saves the working folder and moves into the temporary one, where the default file must appear.
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  auto mesh = lvtest::buildMesh({lvtest::singleTriangle()});
  OutputScene scene;
  scene.traverse(mesh.get());
  // IVFile with an empty name still writes to output.wrl, which then holds Inventor text.
  EXPECT_EQ(scene.write(SoWingedEdgeOutput::IVFile, ""), "");
  const std::string text = lvtest::readFile(dir.file("output.wrl"));
  // Returns to the saved folder before the comparison, so the process leaves the temporary folder
  // whatever the outcome.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(text, kTriangleIV);
}

} // namespace
