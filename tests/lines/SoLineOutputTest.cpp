// The vector line output node in GL render: page layout, file layouts,
// arming, failures, and every steganography mode read back from the file.

#include "support/GLFixture.h"
#include "support/PdfTools.h"
#include "support/SteganographyDecoders.h"
#include "support/Traversal.h"

#include <Lumivar/lines/SoLineOutput.h>
#include <Lumivar/lines/StrokePolylines.h>
#include <Lumivar/stroke/SoGSEdgeID.h>
#include <Lumivar/stroke/SoGSVisibility.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Lines = std::pair<std::vector<SbVec3f>, std::vector<int32_t>>;

const std::string kMessage("L\0\x80\xffv", 5);

// Under the test scene's camera the view spans -1..1 on both axes, which
// the 128 x 128 window maps to 0..128 pixels.
Lines rectangle(float width, float height)
{
  const float x = width / 2, y = height / 2;
  return {{{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}}, {0, 1, 2, 3, 0, -1}};
}

// Zig-zag strips of `points` points, about 0.6 inch per segment on the page
// and 3 inches apart.
Lines zigzags(int strips, int points)
{
  Lines lines;
  for (int s = 0; s < strips; ++s) {
    for (int k = 0; k < points; ++k) {
      lines.second.push_back(static_cast<int32_t>(lines.first.size()));
      lines.first.push_back(SbVec3f(-0.9f + 0.045f * k, -0.8f + 0.7f * s + (k % 2) * 0.12f, 0));
    }
    lines.second.push_back(-1);
  }
  return lines;
}

// A camera, a node that sets the line set (and a stroke, when given), and
// the output node.
struct LineScene {
  explicit LineScene(const Lines &lines, SoStroke *stroke = nullptr,
                     lvtest::CameraKind camera = lvtest::CameraKind::Orthographic)
      : scene(camera)
  {
    lvtest::SetStroke *set = scene.add(new lvtest::SetStroke);
    set->setLines(lines.first, lines.second);
    if (stroke)
      set->setStroke(stroke);
    output = scene.add(new SoLineOutput);
  }
  lvtest::Scene scene;
  SoLineOutput *output;
};

class SoLineOutputTest : public lvtest::GLTest {
protected:
  void SetUp() override
  {
    lvtest::GLTest::SetUp();
    if (IsSkipped())
      return;
    for (const char *tool : {"qpdf", "pdfinfo"})
      if (!lvtest::haveTool(tool))
        GTEST_SKIP() << tool << " is not installed";
  }

  // Renders once and returns what was printed.
  std::string render(LineScene &s)
  {
    testing::internal::CaptureStdout();
    gl->render(s.scene.root());
    return testing::internal::GetCapturedStdout();
  }

  // Arms the node for the output type with the file `name` in the temp
  // folder, renders, and returns the printed text.
  std::string write(LineScene &s, int type, const std::string &name)
  {
    s.output->filename = dir.file(name).c_str();
    if (type == 2)
      s.output->writeTXT();
    else
      s.output->writePDF();
    return render(s);
  }

  std::vector<lvtest::PdfStroke> strokes(const std::string &name)
  {
    return lvtest::readPdfStrokes(lvtest::qpdfExpand(dir.file(name)));
  }

  bool exists(const std::string &name) const { return std::filesystem::exists(dir.file(name)); }

  lvtest::TempDir dir;
};

bool contains(const std::string &text, const std::string &part)
{
  return text.find(part) != std::string::npos;
}

// FNV-1a of a whole file's bytes: pins a file to the bytes it had.
uint64_t fnv1a(const std::string &bytes)
{
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes)
    hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

int occurrences(const std::string &text, const std::string &part)
{
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(SoLineOutputNode, RegistrationFieldsAndCode)
{
  lvtest::initLibrary();
  const SoType type = SoType::fromName("SoLineOutput");
  ASSERT_EQ(type, SoLineOutput::getClassTypeId());
  EXPECT_EQ(type.getParent(), SoNode::getClassTypeId());

  SoLineOutput *node = static_cast<SoLineOutput *>(type.createInstance());
  node->ref();
  const SoFieldData *fields = static_cast<SoFieldContainer *>(node)->getFieldData();
  const char *names[] = {"modifyMethod", "filename",  "compression",     "outputType", "codeString",
                         "codeLength",   "lineWidth", "lineWidthOffset", "steganoMode"};
  ASSERT_EQ(fields->getNumFields(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(fields->getFieldName(i), SbName(names[i]));
  EXPECT_EQ(node->filename.getValue(), SbString(""));
  EXPECT_FALSE(node->compression.getValue());
  EXPECT_EQ(node->outputType.getValue(), 1);
  EXPECT_EQ(node->codeString.getValue().getLength(), 24);
  EXPECT_EQ(node->codeLength.getValue(), 24);
  EXPECT_EQ(node->lineWidth.getValue(), 2.0f);
  EXPECT_EQ(node->lineWidthOffset.getValue(), 0.1f);
  EXPECT_EQ(node->steganoMode.getValue(), int(SoLineOutput::NO_STEGANO));

  // Bytes with zeros survive beside the text field until the field is set.
  node->setCode(kMessage);
  EXPECT_EQ(node->getCode(), kMessage);
  EXPECT_EQ(node->codeString.getValue(), SbString("L"));
  EXPECT_EQ(node->codeLength.getValue(), 5);
  node->codeString = "xyz";
  EXPECT_EQ(node->getCode(), "xyz");
  node->unref();

  // Enum names read from a scene file.
  SoInput in;
  const char text[] = "#Inventor V2.1 ascii\n SoLineOutput { steganoMode STEGANO_COLOR "
                      "outputType 2 modifyMethod OBJECT_BASED }";
  in.setBuffer(text, sizeof text - 1);
  SoSeparator *root = SoDB::readAll(&in);
  ASSERT_NE(root, nullptr);
  root->ref();
  SoLineOutput *read = static_cast<SoLineOutput *>(root->getChild(0));
  EXPECT_EQ(read->steganoMode.getValue(), int(SoLineOutput::STEGANO_COLOR));
  EXPECT_EQ(read->outputType.getValue(), 2);
  EXPECT_EQ(read->modifyMethod.getValue(), int(SoLineModifier::OBJECT_BASED));
  root->unref();
}

// The larger side is always 8.2 inches; the smaller keeps the proportions
// with the margins. Drawings without extent, and empty ones, give a valid
// page with a console line.
TEST_F(SoLineOutputTest, PageSizes)
{
  const struct {
    const char *name;
    Lines lines;
    const char *size;
    const char *console;
  } cases[] = {
      {"square", rectangle(1.0f, 1.0f), "590 x 590 pts", nullptr},
      {"wide", rectangle(1.6f, 0.8f), "590 x 299 pts", nullptr},
      {"tall", rectangle(0.8f, 1.6f), "299 x 590 pts", nullptr},
      {"horizontal", {{{-0.5f, 0.2f, 0}, {0.5f, 0.2f, 0}}, {0, 1, -1}}, "590 x 8 pts",
       "the lines have no height"},
      {"vertical", {{{0.1f, -0.5f, 0}, {0.1f, 0.2f, 0}}, {0, 1, -1}}, "8 x 590 pts",
       "the lines have no width"},
      {"point", {{{0.3f, 0.2f, 0}}, {0, -1}}, "590 x 590 pts", "the lines have no extent"},
      {"empty", {{}, {}}, "590 x 590 pts", "SoLineOutput: no lines to write"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (int mode : {int(SoLineOutput::NO_STEGANO), int(SoLineOutput::STEGANO_WIDTH),
                     int(SoLineOutput::STEGANO_RATIO)}) {
      LineScene s(c.lines);
      s.output->steganoMode = mode;
      const std::string name = std::string(c.name) + std::to_string(mode) + ".pdf";
      const std::string console = write(s, 1, name);
      ASSERT_TRUE(exists(name));
      EXPECT_EQ(lvtest::qpdfCheck(dir.file(name)).exitCode, 0);
      EXPECT_EQ(lvtest::pdfInfo(dir.file(name))["Page size"].rfind(c.size, 0), 0u)
          << lvtest::pdfInfo(dir.file(name))["Page size"];
      if (c.console) {
        EXPECT_TRUE(contains(console, c.console)) << console;
      }
    }
  }
}

// A thin drawing gets a page of the drawing plus a margin on each side:
// from s / D = 0.5 up (s and D the smaller and larger extent) the pages are
// those of before, byte for byte; below, the smaller side is s x drawingSize
// / D + 2 x pageMargin, where it grew as pageMargin x D / s with the drawing
// on its lower margin. The same through a stroke and a steganography mode,
// lying and standing; the coordinates on the page stay where they were.
TEST_F(SoLineOutputTest, ThinDrawingsGetAMarginOnEachSide)
{
  // Hashes of the files made before: lying plain, lying in the line-width
  // mode, standing plain, standing in the line-width mode.
  const struct {
    float r;       // smaller extent / larger extent
    int points;    // the smaller side as pdfinfo gives it, 0: not pinned
    uint64_t pins[4];
  } cases[] = {
      {1.0f, 590, {0x527046bc86ef71bfull, 0x1fe1696139def6d4ull, 0x527046bc86ef71bfull,
                   0x1fe1696139def6d4ull}},
      {0.75f, 444, {0xb752eee9bd670121ull, 0x53529575ef8669d1ull, 0x0d0108cc04ee0019ull,
                    0x78f02ebe1e22864dull}},
      {0.6f, 357, {0xb273b2015e14b35full, 0x15f04cc99bebd220ull, 0xe9ac798825e7ed2full,
                   0x54d4faa51190ae4cull}},
      {0.5f, 299, {0x6144b5e9a73f047bull, 0x4986b2c8e74d4600ull, 0x2a3068ff9cc24953ull,
                   0x5976ddd893086cccull}},
      {0.25f, 0, {}}, {0.1f, 0, {}}, {0.03f, 0, {}}, {0.01f, 0, {}}, {0.001f, 0, {}},
  };
  const double margin = SoLineOutput::pageMargin;
  for (const auto &c : cases) {
    const double side = SoLineOutput::drawingSize * c.r + 2 * margin; // inches
    for (bool standing : {false, true}) {
      const Lines lines = standing ? rectangle(c.r, 1.0f) : rectangle(1.0f, c.r);
      auto stroke = lvtest::makeStroke(lines.first, lines.second);
      for (int variant = 0; variant < 3; ++variant) {
        const bool fromStroke = variant == 1;
        const int mode = variant == 2 ? SoLineOutput::STEGANO_WIDTH : SoLineOutput::NO_STEGANO;
        SCOPED_TRACE(testing::Message() << "r " << c.r << (standing ? ", standing" : ", lying")
                                        << (fromStroke ? ", stroke" : ", line set") << ", mode "
                                        << mode);
        LineScene s(fromStroke ? Lines() : lines, fromStroke ? stroke.get() : nullptr);
        s.output->steganoMode = mode;
        s.output->setCode("Lv");
        write(s, 1, "thin.pdf");
        const std::string file = dir.file("thin.pdf");
        EXPECT_EQ(lvtest::qpdfCheck(file).exitCode, 0);
        const std::string page = lvtest::pdfInfo(file)["Page size"];
        float w = 0, h = 0;
        ASSERT_EQ(std::sscanf(page.c_str(), "%f x %f", &w, &h), 2) << page;
        const float larger = standing ? h : w, smaller = standing ? w : h;
        EXPECT_EQ(larger, 590.0f) << page;
        EXPECT_NEAR(smaller, 72 * side, 1.5) << page;
        if (c.points) {
          EXPECT_EQ(smaller, float(c.points)) << page;
        }
        const uint64_t pin = c.pins[2 * standing + (mode == SoLineOutput::STEGANO_WIDTH)];
        if (pin) {
          const uint64_t hash = fnv1a(lvtest::readFile(file));
          EXPECT_EQ(hash, pin) << std::hex << hash;
        }
        // The rectangle's corners lie a margin inside the page's edges.
        double low = 1e9, high = -1e9;
        for (const StegoPolyline &polyline : lvtest::polylinesOf(strokes("thin.pdf")))
          for (const StegoPoint &p : polyline) {
            low = std::min(low, standing ? p.x : p.y);
            high = std::max(high, standing ? p.x : p.y);
          }
        EXPECT_NEAR(low, margin, 1e-3);
        EXPECT_NEAR(high, side - margin, 1e-3);
      }
    }
  }
}

TEST_F(SoLineOutputTest, DocumentInformationAndLineStyle)
{
  LineScene s(rectangle(1.0f, 1.0f));
  s.output->lineWidth = 3.5f;
  write(s, 1, "info.pdf");
  auto info = lvtest::pdfInfo(dir.file("info.pdf"));
  EXPECT_EQ(info["Title"], "Vector graphic exported from Lumivar");
  EXPECT_EQ(info["Keywords"], "Lumivar");
  EXPECT_EQ(info["Creator"].rfind("Lumivar Library (", 0), 0u);
  EXPECT_FALSE(info["Subject"].empty());
  // One path per strip, width set once, miter joins, round caps, black.
  const std::string content = lvtest::pdfPageContent(lvtest::qpdfExpand(dir.file("info.pdf")));
  EXPECT_EQ(occurrences(content, " w\n"), 1);
  EXPECT_TRUE(contains(content, "3.5 w")) << content;
  EXPECT_TRUE(contains(content, "0 j")) << content;
  EXPECT_TRUE(contains(content, "1 J")) << content;
  EXPECT_TRUE(contains(content, "0 0 0 RG")) << content;
  const auto paths = strokes("info.pdf");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].points.size(), 5u);
  EXPECT_NEAR(paths[0].points[0].x, SoLineOutput::pageMargin, 1e-4);
  EXPECT_NEAR(paths[0].points[1].x, SoLineOutput::pageMargin + SoLineOutput::drawingSize, 1e-4);
}

// Text point lists: plain, one line per point and an empty line per strip;
// width mode, each segment's two points and an empty line.
TEST_F(SoLineOutputTest, TextLayouts)
{
  const Lines twoStrips = {{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
                           {0, 1, -1, 2, 3, -1}};
  const Lines corner = {{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}, {0, 1, 2, -1}};
  const std::string low = "0.0546667 0.0546667\n", right = "8.14533 0.0546667\n",
                    top = "8.14533 8.14533\n", left = "0.0546667 8.14533\n";
  const struct {
    const char *name;
    Lines lines;
    int mode;
    std::string expected;
  } cases[] = {
      {"two strips", twoStrips, SoLineOutput::NO_STEGANO, low + right + "\n" + left + top + "\n"},
      {"corner", corner, SoLineOutput::NO_STEGANO, low + right + top + "\n"},
      {"corner width", corner, SoLineOutput::STEGANO_WIDTH,
       low + right + "\n" + right + top + "\n"},
      {"empty", {{}, {}}, SoLineOutput::NO_STEGANO, ""},
      {"colour", corner, SoLineOutput::STEGANO_COLOR, ""}, // no text form
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    LineScene s(c.lines);
    s.output->steganoMode = c.mode;
    write(s, 2, "lines.txt");
    ASSERT_TRUE(exists("lines.txt"));
    EXPECT_EQ(lvtest::readFile(dir.file("lines.txt")), c.expected);
  }
}

// Indices outside the coordinates cut the strip with a console line; a
// list whose last strip lacks its -1 still draws that strip.
TEST_F(SoLineOutputTest, BadIndicesCutTheStrip)
{
  LineScene s({{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}, {0, 1, 99, 1, 2}});
  const std::string console = write(s, 2, "cut.txt");
  EXPECT_TRUE(contains(console, "coordinate index 99 is outside 0..2")) << console;
  EXPECT_EQ(lvtest::readFile(dir.file("cut.txt")),
            "0.0546667 0.0546667\n8.14533 0.0546667\n\n8.14533 0.0546667\n8.14533 8.14533\n\n");
}

// Points without a place on the page never reach a file: NaN or infinite
// coordinates (e.g. after a perturbation that overflowed), window
// positions that are finite doubles but beyond what the float page layout
// holds, alone or as a distance, and points before the near plane or
// behind the eye. Each is dropped and ends its strip or stroke piece, with
// one console line per write; the page is laid out on the others.
TEST_F(SoLineOutputTest, NonFinitePointsAreDropped)
{
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  const std::string low = "0.0546667 0.0546667\n", right = "8.14533 0.0546667\n",
                    top = "8.14533 8.14533\n";
  // Window x = (x + 1) * 64 under the test camera, in double.
  const struct {
    const char *name;
    SbVec3f bad[2];
  } cases[] = {
      {"nan", {{nan, 0, 0}, {nan, 0, 0}}},
      {"infinity", {{0, inf, 0}, {0, inf, 0}}},
      {"minus infinity", {{-inf, 0, 0}, {-inf, 0, 0}}},
      {"beyond the float range", {{3e38f, 0, 0}, {0, -3e38f, 0}}},
      {"distance beyond the float range", {{4e36f, 0, 0}, {-4e36f, 0, 0}}},
  };
  const std::vector<int32_t> indices = {0, 1, 2, 3, -1, 2, -1, 4, -1};
  for (const auto &c : cases) {
    const std::vector<SbVec3f> coords = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, c.bad[0],
                                         {0.5f, 0.5f, 0}, c.bad[1]};
    auto stroke = lvtest::makeStroke(coords, indices);
    for (bool fromStroke : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fromStroke ? ", stroke" : ", line set"));
      // A stroke leaves out the lone point that is left of its first strip.
      const Lines lines = fromStroke ? Lines() : Lines(coords, indices);
      LineScene s(lines, fromStroke ? stroke.get() : nullptr);
      const std::string console = write(s, 2, "finite.txt");
      EXPECT_EQ(occurrences(console, "SoLineOutput: non-finite"), 1) << console;
      const std::string text = lvtest::readFile(dir.file("finite.txt"));
      EXPECT_EQ(text, fromStroke ? low + right + "\n" : low + right + "\n" + top + "\n");
      EXPECT_FALSE(contains(text, "nan") || contains(text, "inf"));

      LineScene pdf(lines, fromStroke ? stroke.get() : nullptr);
      const std::string pdfConsole = write(pdf, 1, "finite.pdf");
      EXPECT_EQ(occurrences(pdfConsole, "SoLineOutput: non-finite"), 1) << pdfConsole;
      EXPECT_FALSE(contains(pdfConsole, "PDF")) << pdfConsole;
      EXPECT_EQ(lvtest::qpdfCheck(dir.file("finite.pdf")).exitCode, 0);
      EXPECT_EQ(lvtest::pdfInfo(dir.file("finite.pdf"))["Page size"].rfind(
                    fromStroke ? "590 x 8 pts" : "590 x 590 pts", 0),
                0u);
      const auto paths = strokes("finite.pdf");
      EXPECT_EQ(paths.size(), fromStroke ? 1u : 2u);
      if (!paths.empty()) {
        EXPECT_NEAR(paths[0].points.back().x,
                    SoLineOutput::pageMargin + SoLineOutput::drawingSize, 1e-3);
      }
    }
  }

  // The same through the edge generators: a mesh whose feature lines run to
  // points far beyond the float range, alone and beside ordinary ones, in
  // every mode of both file forms.
  const struct {
    const char *name;
    const char *points;
    const char *page; // page size as pdfinfo gives it
  } scenes[] = {
      {"huge points only", "0 0 0, 3e38 0 0, -3e38 1 0, 0 3e38 0", "590 x 590 pts"},
      {"one huge point", "0 0 0, 0.5 0 0, -0.5 0.5 0, 0 3e38 0", "590 x 299 pts"},
  };
  for (const auto &c : scenes) {
    for (int mode = SoLineOutput::NO_STEGANO; mode <= SoLineOutput::STEGANO_COLOR; ++mode) {
      for (int type : {1, 2}) {
        SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode << ", type " << type);
        const std::string text =
            std::string("#Inventor V2.1 ascii\n"
                        "OrthographicCamera { position 0 0 6 height 2 }\n"
                        "SoGenerateWingedEdge { Coordinate3 { point [ ") +
            c.points +
            " ] } IndexedTriangleStripSet { coordIndex [ 0 1 2 -1, 0 3 2 -1 ] } }\n"
            "SoGenerateEdgesFeatureLines { mDoComputation TRUE }\n"
            "SoLineOutput { }\n";
        SoInput in;
        in.setBuffer(text.data(), text.size());
        SoSeparator *root = SoDB::readAll(&in);
        ASSERT_NE(root, nullptr);
        root->ref();
        SoLineOutput *output = static_cast<SoLineOutput *>(root->getChild(3));
        output->steganoMode = mode;
        const std::string name = type == 1 ? "huge.pdf" : "huge.txt";
        output->filename = dir.file(name).c_str();
        type == 1 ? output->writePDF() : output->writeTXT();
        testing::internal::CaptureStdout();
        SoDB::getSensorManager()->processDelayQueue(TRUE);
        gl->render(root);
        const std::string console = testing::internal::GetCapturedStdout();
        root->unref();
        EXPECT_EQ(occurrences(console, "SoLineOutput: non-finite"), 1) << console;
        EXPECT_FALSE(contains(console, "PDF")) << console;
        const std::string bytes = lvtest::readFile(dir.file(name));
        if (type == 2) {
          EXPECT_FALSE(contains(bytes, "nan") || contains(bytes, "inf")) << bytes;
          // On the page, give or take the angle mode's ticks of 0.1 inch.
          for (const StegoPolyline &polyline : lvtest::readTextPolylines(bytes))
            for (const StegoPoint &p : polyline) {
              EXPECT_GE(std::min(p.x, p.y), -0.1);
              EXPECT_LE(std::max(p.x, p.y), SoLineOutput::pageSize + 0.1);
            }
          continue;
        }
        EXPECT_EQ(lvtest::qpdfCheck(dir.file(name)).exitCode, 0);
        EXPECT_EQ(lvtest::pdfInfo(dir.file(name))["Page size"].rfind(c.page, 0), 0u)
            << lvtest::pdfInfo(dir.file(name))["Page size"];
      }
    }
  }

  // In a perspective view, points before the near plane (clipped on
  // screen, projected far out) or behind the eye (projected to the other
  // side) are dropped too: the page and the square's coordinates are those
  // of the square alone, in both file forms.
  const std::vector<SbVec3f> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<int32_t> squareOnly = {0, 1, 2, 3, 0, -1};
  const std::vector<int32_t> withTriangle = {0, 1, 2, 3, 0, -1, 0, 1, 4, 0, -1};
  const struct {
    const char *name;
    float z; // of the triangle's third corner; the eye is at z = 6
  } corners[] = {{"before the near plane", 5.999999f}, {"behind the eye", 7.0f}};
  auto perspectiveScene = [&](const std::vector<SbVec3f> &coords,
                              const std::vector<int32_t> &indices, SoStroke *stroke) {
    auto s = std::make_unique<LineScene>(stroke ? Lines() : Lines(coords, indices), stroke,
                                         lvtest::CameraKind::Perspective);
    s->scene.camera()->position = SbVec3f(0.5f, 0.5f, 6.0f);
    s->scene.camera()->nearDistance = 0.001f;
    return s;
  };
  for (bool fromStroke : {false, true}) {
    for (int type : {1, 2}) {
      const std::string name = type == 1 ? "near.pdf" : "near.txt";
      // The polylines of the file written, read from its PDF paths or text.
      auto written = [&](const std::vector<SbVec3f> &coords, const std::vector<int32_t> &indices,
                         std::string &console) {
        auto stroke = lvtest::makeStroke(coords, indices);
        auto s = perspectiveScene(coords, indices, fromStroke ? stroke.get() : nullptr);
        console = write(*s, type, name);
        return type == 1 ? lvtest::polylinesOf(strokes(name))
                         : lvtest::readTextPolylines(lvtest::readFile(dir.file(name)));
      };
      std::string console;
      const StegoPolylines alone = written(square, squareOnly, console);
      const std::string alonePage =
          type == 1 ? lvtest::pdfInfo(dir.file(name))["Page size"] : "";
      ASSERT_EQ(alone.size(), 1u);
      ASSERT_EQ(alone[0].size(), 5u);
      for (const auto &corner : corners) {
        SCOPED_TRACE(testing::Message() << corner.name << (fromStroke ? ", stroke" : ", line set")
                                        << ", type " << type);
        std::vector<SbVec3f> coords = square;
        coords.emplace_back(1.0f, 0.5f, corner.z);
        const StegoPolylines drawn = written(coords, withTriangle, console);
        EXPECT_EQ(occurrences(console, "before the near plane or behind the eye"), 1) << console;
        EXPECT_FALSE(contains(console, "non-finite")) << console;
        if (type == 1) {
          EXPECT_EQ(lvtest::qpdfCheck(dir.file(name)).exitCode, 0);
          float w0 = 0, h0 = 0, w = 0, h = 0;
          const std::string page = lvtest::pdfInfo(dir.file(name))["Page size"];
          EXPECT_EQ(std::sscanf(alonePage.c_str(), "%f x %f", &w0, &h0), 2) << alonePage;
          EXPECT_EQ(std::sscanf(page.c_str(), "%f x %f", &w, &h), 2) << page;
          EXPECT_NEAR(w, w0, 0.01 * w0) << page;
          EXPECT_NEAR(h, h0, 0.01 * h0) << page;
        }
        // The square as alone, then what is left of the triangle: its first
        // side (and, from a line set, the lone corner after the cut).
        const double tolerance = 0.01 * SoLineOutput::pageSize;
        const StegoPolyline side(alone[0].begin(), alone[0].begin() + 2);
        const StegoPolyline *expected[] = {&alone[0], &side};
        ASSERT_GE(drawn.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
          EXPECT_EQ(drawn[i].size(), expected[i]->size()) << i;
          for (size_t k = 0; k < std::min(drawn[i].size(), expected[i]->size()); ++k) {
            EXPECT_NEAR(drawn[i][k].x, (*expected[i])[k].x, tolerance) << i << ", " << k;
            EXPECT_NEAR(drawn[i][k].y, (*expected[i])[k].y, tolerance) << i << ", " << k;
          }
        }
      }
    }
  }
}

// Armed by writePDF/writeTXT, disarmed by the write; only GL render
// writes, and another output type disarms without writing.
TEST_F(SoLineOutputTest, OneShotWritesOnlyFromGLRender)
{
  LineScene s(rectangle(1.0f, 1.0f));
  s.output->filename = dir.file("a.pdf").c_str();
  render(s);
  EXPECT_FALSE(exists("a.pdf"));

  s.output->writePDF();
  SoCallbackAction callback(SbViewportRegion(kSize, kSize));
  callback.apply(s.scene.root());
  EXPECT_FALSE(exists("a.pdf"));
  render(s);
  ASSERT_TRUE(exists("a.pdf"));
  std::filesystem::remove(dir.file("a.pdf"));
  render(s);
  EXPECT_FALSE(exists("a.pdf"));

  s.output->filename = dir.file("a.txt").c_str();
  s.output->writeTXT();
  EXPECT_EQ(s.output->outputType.getValue(), 2);
  render(s);
  EXPECT_TRUE(exists("a.txt"));

  // outputType 3: nothing written, the summary printed all the same.
  s.output->filename = dir.file("three").c_str();
  s.output->steganoMode = SoLineOutput::STEGANO_WIDTH;
  s.output->codeString = "A";
  s.output->codeLength = 1;
  s.output->writePDF();
  s.output->outputType = 3;
  const std::string console = render(s);
  EXPECT_FALSE(exists("three"));
  EXPECT_TRUE(contains(console, "Steganography Code: \n")) << console;
  EXPECT_TRUE(contains(console, "\nWrote 0 bytes and 4 bit(s) worth of information and 0 bytes "
                                "with zeros.\n"))
      << console;
  s.output->outputType = 1;
  render(s);
  EXPECT_FALSE(exists("three"));
}

TEST_F(SoLineOutputTest, DefaultFileNames)
{
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  LineScene s(rectangle(1.0f, 1.0f));
  s.output->writePDF();
  render(s);
  s.output->writeTXT();
  render(s);
  std::filesystem::current_path(before);
  EXPECT_TRUE(exists("output.pdf"));
  EXPECT_TRUE(exists("outFile.txt"));
}

// A file that cannot be written prints a line, leaves nothing behind and
// reports nothing as written.
TEST_F(SoLineOutputTest, UnwritableFile)
{
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    LineScene s(zigzags(1, 10));
    s.output->steganoMode = SoLineOutput::STEGANO_WIDTH;
    const std::string console = write(s, type, "missing/lines");
    EXPECT_FALSE(exists("missing/lines"));
    EXPECT_TRUE(contains(console, "cannot open")) << console;
    EXPECT_FALSE(contains(console, "Wrote")) << console;
  }
}

// Width mode: every segment is its own path with its own width, none set
// before; the summary counts the message bytes, the bits of the byte in
// progress and the zero runs.
TEST_F(SoLineOutputTest, WidthModeLayoutAndSummary)
{
  const struct {
    const char *name;
    int segments;
    std::string code;
    const char *summary;
  } cases[] = {
      {"letter A", 30, "A", "Wrote 1 bytes and 5 bit(s) worth of information and 2 bytes with zeros."},
      {"prefix", 12, kMessage, "Wrote 1 bytes and 4 bit(s) worth of information and 0 bytes with zeros."},
      {"two copies", 117, kMessage,
       "Wrote 10 bytes and 3 bit(s) worth of information and 4 bytes with zeros."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    LineScene s(zigzags(1, c.segments + 1));
    s.output->steganoMode = SoLineOutput::STEGANO_WIDTH;
    s.output->setCode(c.code);
    const std::string console = write(s, 1, "width.pdf");
    EXPECT_TRUE(contains(console, "Steganography Code: \n\n" + std::string(c.summary) + "\n"))
        << console;
    const std::string content = lvtest::pdfPageContent(lvtest::qpdfExpand(dir.file("width.pdf")));
    EXPECT_EQ(occurrences(content, " w\n"), c.segments);
    EXPECT_EQ(occurrences(content, "S\n"), c.segments);
    EXPECT_LT(content.find(" w\n"), content.find(" m\n"));
    const std::vector<int> bits = lvtest::decodeWidthBits(strokes("width.pdf"), 2.0, 0.1);
    ASSERT_EQ(bits.size(), size_t(c.segments));
    const auto message = lvtest::decodeWidthMessage(bits, c.code.size());
    ASSERT_TRUE(message.has_value());
    ASSERT_FALSE(message->empty());
    std::string repeated;
    while (repeated.size() < message->size())
      repeated += c.code;
    EXPECT_EQ(*message, repeated.substr(0, message->size()));
  }
  // The first eight widths of A, as lineWidth + offset for a 1 bit.
  LineScene s(zigzags(1, 9));
  s.output->steganoMode = SoLineOutput::STEGANO_WIDTH;
  s.output->codeString = "A";
  s.output->lineWidth = 1.0f;
  s.output->lineWidthOffset = 0.5f;
  write(s, 1, "a.pdf");
  std::vector<double> widths;
  for (const auto &stroke : strokes("a.pdf"))
    widths.push_back(stroke.width);
  EXPECT_EQ(widths, (std::vector<double>{1.5, 1, 1, 1, 1, 1, 1.5, 1}));
}

// codeLength is kept within the stored code; 0 draws plain widths.
TEST_F(SoLineOutputTest, WidthModeCodeLength)
{
  const struct {
    int codeLength;
    std::string used; // empty: plain drawing
  } cases[] = {{100, "AB"}, {1, "A"}, {0, ""}, {-3, ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.codeLength);
    LineScene s(zigzags(1, 60));
    s.output->steganoMode = SoLineOutput::STEGANO_WIDTH;
    s.output->codeString = "AB";
    s.output->codeLength = c.codeLength;
    const std::string console = write(s, 1, "len.pdf");
    EXPECT_EQ(lvtest::qpdfCheck(dir.file("len.pdf")).exitCode, 0);
    const auto paths = strokes("len.pdf");
    if (c.used.empty()) {
      EXPECT_TRUE(contains(console, "the steganography code is empty")) << console;
      ASSERT_EQ(paths.size(), 1u);
      EXPECT_EQ(paths[0].width, 2.0);
      continue;
    }
    const auto message = lvtest::decodeWidthMessage(lvtest::decodeWidthBits(paths, 2.0, 0.1),
                                                    c.used.size());
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(lvtest::isRepetitionOf(*message, c.used)) << *message;
  }
}

// Every mode and output form through the node, from a line set and from a
// stroke: the message given as bytes (zero byte and bytes >= 128 included)
// is read back from the file.
TEST_F(SoLineOutputTest, EveryModeRoundTrips)
{
  using Tokens = std::function<std::vector<int>(const StegoPolylines &,
                                                const std::vector<lvtest::PdfStroke> &)>;
  const Tokens ratio = [](const StegoPolylines &p, const auto &) { return lvtest::decodeRatio(p); };
  const Tokens angle = [](const StegoPolylines &p, const auto &) { return lvtest::decodeAngle(p); };
  const Tokens length = [](const StegoPolylines &p, const auto &) { return lvtest::decodeLength(p); };
  const Tokens colour = [](const StegoPolylines &, const auto &s) { return lvtest::decodeColor(s); };
  const struct {
    int mode;
    int type;
    bool compression;
    Tokens tokens; // empty: width mode
  } cases[] = {
      {SoLineOutput::STEGANO_WIDTH, 1, false, nullptr},
      {SoLineOutput::STEGANO_WIDTH, 1, true, nullptr},
      {SoLineOutput::STEGANO_RATIO, 2, false, ratio},
      {SoLineOutput::STEGANO_RATIO, 1, true, ratio},
      {SoLineOutput::STEGANO_ANGLE, 2, false, angle},
      {SoLineOutput::STEGANO_ANGLE, 1, true, angle},
      {SoLineOutput::STEGANO_LENGTH, 2, false, length},
      {SoLineOutput::STEGANO_LENGTH, 1, true, length},
      {SoLineOutput::STEGANO_COLOR, 1, false, colour},
      {SoLineOutput::STEGANO_COLOR, 1, true, colour},
  };
  // The zig-zags also as a stroke whose longer strips are hidden in their
  // middle: as many segments are visible as the line set has.
  const Lines lines = zigzags(3, 40), longer = zigzags(3, 47);
  auto stroke = lvtest::makeStroke(longer.first, longer.second);
  std::vector<int32_t> visibility;
  for (size_t i = 0; i < longer.second.size(); ++i)
    visibility.push_back(longer.second[i] == -1 ? -1 : (i % 48 >= 15 && i % 48 < 22 ? 0 : 1));
  lvtest::attach<SoGSVisibility>(*stroke, visibility);
  for (bool fromStroke : {false, true}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type
                                      << " compression " << c.compression << " stroke "
                                      << fromStroke);
      LineScene s(fromStroke ? Lines() : lines, fromStroke ? stroke.get() : nullptr);
      s.output->steganoMode = c.mode;
      s.output->compression = c.compression;
      s.output->setCode(kMessage);
      const std::string name = c.type == 1 ? "code.pdf" : "code.txt";
      const std::string console = write(s, c.type, name);
      EXPECT_TRUE(contains(console, "Steganography Code: \n")) << console;

      std::string decoded;
      if (c.type == 1) {
        EXPECT_EQ(lvtest::qpdfCheck(dir.file(name)).exitCode, 0);
        const auto paths = strokes(name);
        if (c.tokens)
          decoded = lvtest::bytesFromTokens(c.tokens(lvtest::polylinesOf(paths), paths));
        else
          decoded = lvtest::decodeWidthMessage(lvtest::decodeWidthBits(paths, 2.0, 0.1),
                                               kMessage.size())
                        .value_or("");
      } else {
        decoded = lvtest::bytesFromTokens(
            c.tokens(lvtest::readTextPolylines(lvtest::readFile(dir.file(name))), {}));
      }
      EXPECT_GE(decoded.size(), 2 * kMessage.size());
      EXPECT_TRUE(lvtest::isRepetitionOf(decoded, kMessage));
    }
  }
}

// A stroke on the x axis (coordinate k at x = k, coordinate 5 without a
// finite place, coordinate 6 before the near plane) cut into the pieces
// that reach the file: the visible stretches of each polyline, ended where
// a line goes behind or a point has no place.
TEST(StrokePieces, VisibleStretchesOfEachPolyline)
{
  lvtest::initTraversal();
  std::vector<SbVec3f> coords;
  for (int k = 0; k < 5; ++k)
    coords.emplace_back(float(k), 0.0f, 0.0f);
  coords.emplace_back(std::nanf(""), 0.0f, 0.0f);
  coords.emplace_back(6.0f, 0.0f, 1.0f);
  const StrokeProjection project = [](const SbVec3f &c, StegoPoint &p) {
    p.x = c[0];
    p.y = c[1];
    if (!std::isfinite(p.x))
      return PointPlace::NON_FINITE;
    return c[2] > 0.0f ? PointPlace::BEFORE_NEAR_PLANE : PointPlace::ON_PAGE;
  };
  using Xs = std::vector<std::vector<double>>;
  const struct {
    const char *name;
    std::vector<int32_t> indices;
    std::vector<int32_t> visibility; // empty: no attribute
    Xs pieces;                       // x of each piece's points
    bool badIndex;
    bool nonFinite;
    bool beforeNearPlane = false;
  } cases[] = {
      {"no visibility", {0, 1, 2, -1, 3, 4, -1}, {}, {{0, 1, 2}, {3, 4}}, false, false},
      {"goes behind", {0, 1, 2, 3, -1}, {1, 1, 0, 0, -1}, {{0, 1, 2}}, false, false},
      {"comes out", {0, 1, 2, 3, -1}, {0, 1, 1, 1, -1}, {{1, 2, 3}}, false, false},
      {"behind and out again", {0, 1, 2, 3, 4, -1}, {1, 0, 1, 1, 0, -1}, {{0, 1}, {2, 3, 4}},
       false, false},
      {"all hidden", {0, 1, 2, -1}, {0, 0, 0, -1}, {}, false, false},
      {"single vertices", {0, -1, 1, -1, 2, 3, -1}, {1, -1, 1, -1, 0, 1, -1}, {}, false, false},
      {"last polyline without -1", {0, 1, -1, 2, 3}, {}, {{0, 1}, {2, 3}}, false, false},
      {"positions without a value are drawn", {0, 1, 2, -1}, {0}, {{1, 2}}, false, false},
      {"bad index", {0, 1, 9, 2, 3, -1}, {}, {{0, 1}, {2, 3}}, true, false},
      {"no place", {0, 1, 5, 2, 3, -1}, {}, {{0, 1}, {2, 3}}, false, true},
      {"before the near plane", {0, 1, 6, 2, 3, -1}, {}, {{0, 1}, {2, 3}}, false, false, true},
      {"both", {6, 0, 1, 5, 2, -1}, {}, {{0, 1}}, false, true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto stroke = lvtest::makeStroke(coords, c.indices);
    if (!c.visibility.empty())
      lvtest::attach<SoGSVisibility>(*stroke, c.visibility);
    const StrokePieces pieces = visibleStrokePieces(*stroke, project);
    Xs xs;
    for (const StegoPolyline &piece : pieces.polylines) {
      xs.emplace_back();
      for (const StegoPoint &p : piece)
        xs.back().push_back(p.x);
    }
    EXPECT_EQ(xs, c.pieces);
    EXPECT_EQ(pieces.badIndex, c.badIndex);
    EXPECT_EQ(pieces.nonFinite, c.nonFinite);
    EXPECT_EQ(pieces.beforeNearPlane, c.beforeNearPlane);
  }
}

// A stroke holds the line set when it has taken it over as edge kind 0.
TEST(StrokePieces, StrokeHoldsTheLineSet)
{
  lvtest::initTraversal();
  const std::vector<SbVec3f> coords = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const struct {
    const char *name;
    std::vector<int32_t> indices;
    std::vector<int32_t> kinds; // empty: no attribute
    bool holds;
  } cases[] = {
      {"no edge kinds", {0, 1, -1}, {}, false},
      {"silhouettes only", {0, 1, -1, 1, 2, -1}, {1, 1, -1, 1, 1, -1}, false},
      {"taken-over lines", {0, 1, -1, 1, 2, -1}, {1, 1, -1, 0, 0, -1}, true},
      {"kind 0 on a separator", {0, 1, -1}, {1, 1, 0}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto stroke = lvtest::makeStroke(coords, c.indices);
    if (!c.kinds.empty())
      lvtest::attach<SoGSEdgeID>(*stroke, c.kinds);
    EXPECT_EQ(strokeHoldsLineSet(*stroke), c.holds);
  }
}

// The stroke at the node is written with the line set: its visible pieces
// after the line set's strips, the line set once when the stroke has taken
// it over; laid out on the page together.
TEST_F(SoLineOutputTest, StrokesAreWrittenWithTheLineSet)
{
  const std::vector<SbVec3f> corners = {
      {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  const std::string low = "0.0546667 0.0546667\n", right = "8.14533 0.0546667\n",
                    top = "8.14533 8.14533\n", left = "0.0546667 8.14533\n";
  const Lines bottom = {{corners[0], corners[1]}, {0, 1, -1}};
  const Lines none = {{}, {}};
  const struct {
    const char *name;
    Lines lines;
    std::vector<int32_t> indices;
    std::vector<int32_t> kinds;      // empty: no attribute
    std::vector<int32_t> visibility; // empty: no attribute
    std::string expected;
    const char *console;
  } cases[] = {
      {"stroke alone", none, {1, 2, 3, -1}, {}, {}, right + top + left + "\n", nullptr},
      {"line set and stroke", bottom, {2, 3, -1}, {1, 1, -1}, {},
       low + right + "\n" + top + left + "\n", nullptr},
      {"stroke holding the line set", bottom, {0, 1, -1, 2, 3, -1}, {0, 0, -1, 1, 1, -1}, {},
       low + right + "\n" + top + left + "\n", nullptr},
      {"hidden stretches left out", none, {0, 1, 2, 3, -1}, {}, {1, 0, 1, 0, -1},
       low + right + "\n" + top + left + "\n", nullptr},
      {"all hidden", none, {0, 1, 2, 3, -1}, {}, {0, 0, 0, 0, -1}, "",
       "SoLineOutput: no lines to write"},
      {"line set, hidden stroke", bottom, {2, 3, -1}, {}, {0, 0, -1}, low + right + "\n",
       "the lines have no height"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto stroke = lvtest::makeStroke(corners, c.indices);
    if (!c.kinds.empty())
      lvtest::attach<SoGSEdgeID>(*stroke, c.kinds);
    if (!c.visibility.empty())
      lvtest::attach<SoGSVisibility>(*stroke, c.visibility);
    LineScene s(c.lines, stroke.get());
    const std::string console = write(s, 2, "stroke.txt");
    EXPECT_EQ(lvtest::readFile(dir.file("stroke.txt")), c.expected);
    if (c.console) {
      EXPECT_TRUE(contains(console, c.console)) << console;
    }
    // The PDF draws the same polylines.
    LineScene pdf(c.lines, stroke.get());
    write(pdf, 1, "stroke.pdf");
    EXPECT_EQ(lvtest::qpdfCheck(dir.file("stroke.pdf")).exitCode, 0);
    const StegoPolylines drawn = lvtest::polylinesOf(strokes("stroke.pdf"));
    const StegoPolylines listed = lvtest::readTextPolylines(c.expected);
    ASSERT_EQ(drawn.size(), listed.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
      ASSERT_EQ(drawn[i].size(), listed[i].size());
      for (size_t k = 0; k < drawn[i].size(); ++k) {
        EXPECT_NEAR(drawn[i][k].x, listed[i][k].x, 1e-3);
        EXPECT_NEAR(drawn[i][k].y, listed[i][k].y, 1e-3);
      }
    }
  }
}

// Files of scenes wholly in front of the camera keep the bytes they had
// before strokes were written too, and before points before the near plane
// were left out: a coordinate-path line set and the same lines as a stroke,
// in either projection (FNV-1a of the whole file, made with that code). The
// zig-zags are less than half as wide as high: their PDF pages differ from
// that code's in the page box alone, the drawing plus two margins wide.
TEST_F(SoLineOutputTest, CoordinatePathFilesKeepTheirBytes)
{
  using lvtest::CameraKind;
  const CameraKind ortho = CameraKind::Orthographic, persp = CameraKind::Perspective;
  const int plain = SoLineOutput::NO_STEGANO, width = SoLineOutput::STEGANO_WIDTH,
            ratio = SoLineOutput::STEGANO_RATIO;
  const struct {
    const char *name;
    int type;
    bool compression;
    int mode;
    bool fromStroke;
    CameraKind camera;
    size_t size;
    uint64_t hash;
  } cases[] = {
      {"plain.pdf", 1, false, plain, false, ortho, 1139, 0xe49d5b75d0de015full},
      {"deflated.pdf", 1, true, plain, false, ortho, 1001, 0xd5f51fcb182dcb2bull},
      {"width.pdf", 1, false, width, false, ortho, 1413, 0xbee595f28754ffa5ull},
      {"plain.txt", 2, false, plain, false, ortho, 242, 0x3813c31a3e9ae3f0ull},
      {"ratio.txt", 2, false, ratio, false, ortho, 4821, 0x11e935bd4d7ec09eull},
      {"perspective.pdf", 1, false, plain, false, persp, 1156, 0x25399b77796c39b1ull},
      {"perspective.txt", 2, false, plain, false, persp, 230, 0x7f60bc448d8f4ce6ull},
      {"stroke.pdf", 1, false, plain, true, ortho, 1139, 0xe49d5b75d0de015full},
      {"stroke width.pdf", 1, false, width, true, ortho, 1413, 0xbee595f28754ffa5ull},
      {"stroke.txt", 2, false, plain, true, ortho, 242, 0x3813c31a3e9ae3f0ull},
      {"stroke ratio.txt", 2, false, ratio, true, ortho, 4821, 0x11e935bd4d7ec09eull},
      {"stroke perspective.pdf", 1, false, plain, true, persp, 1156, 0x25399b77796c39b1ull},
      {"stroke perspective.txt", 2, false, plain, true, persp, 230, 0x7f60bc448d8f4ce6ull},
  };
  // In perspective the zig-zags lean back, so that depth changes the page.
  Lines flat = zigzags(2, 7), leaning = flat;
  for (SbVec3f &p : leaning.first)
    p[2] = -0.6f * p[1];
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Lines &lines = c.camera == persp ? leaning : flat;
    auto stroke = lvtest::makeStroke(lines.first, lines.second);
    LineScene s(c.fromStroke ? Lines() : lines, c.fromStroke ? stroke.get() : nullptr, c.camera);
    s.output->compression = c.compression;
    s.output->steganoMode = c.mode;
    s.output->setCode("Lv");
    write(s, c.type, c.name);
    const std::string bytes = lvtest::readFile(dir.file(c.name));
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(fnv1a(bytes), c.hash) << std::hex << fnv1a(bytes);
  }
}

// An empty code draws the lines plainly in every geometric mode.
TEST_F(SoLineOutputTest, EmptyCodeDrawsPlainly)
{
  for (int mode : {int(SoLineOutput::STEGANO_RATIO), int(SoLineOutput::STEGANO_ANGLE),
                   int(SoLineOutput::STEGANO_LENGTH), int(SoLineOutput::STEGANO_COLOR)}) {
    SCOPED_TRACE(mode);
    LineScene s(zigzags(3, 40));
    s.output->steganoMode = mode;
    s.output->setCode(std::string());
    const std::string console = write(s, 1, "plain.pdf");
    EXPECT_TRUE(contains(console, "the steganography code is empty")) << console;
    const auto paths = strokes("plain.pdf");
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].points.size(), 40u);
  }
}

} // namespace
