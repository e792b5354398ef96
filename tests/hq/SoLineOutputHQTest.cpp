// The HQ output nodes in a traversal: arming, the elements they read, the
// page they write, and what they do with missing or bad input.

#include "HqLineSource.h"
#include "OutlineRecorder.h"

#include <Lumivar/hq/HqPools.h>
#include <Lumivar/hq/PdfPageHQ.h>
#include <Lumivar/hq/SoLineOutputHQ.h>
#include <Lumivar/hq/SoLineOutputPdfHQ.h>
#include <Lumivar/hq/SoLineOutputTgaHQ.h>
#include <Lumivar/hq/TgaImageHQ.h>

#include <support/PdfTools.h>
#include <support/SteganographyDecoders.h>
#include <support/Traversal.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace hqtest;


namespace {

// Camera, HQ line source, output node.
struct OutputScene {
  explicit OutputScene(SoLineOutputHQ *node, lvtest::CameraKind kind = lvtest::CameraKind::Orthographic)
      : scene(kind), output(node)
  {
    source = scene.add(new HqLineSource);
    source->settings = defaultSettings();
    scene.add(output);
  }
  // An 800 x 600 window: one world unit is 300 pixels (orthographic).
  void apply(short w = 800, short h = 600) { scene.apply(lvtest::region(w, h, 0, 0, w, h)); }

  lvtest::Scene scene;
  HqLineSource *source;
  SoLineOutputHQ *output;
};

// Both writers behind the line source, writing into a temp folder.
struct WriterScene {
  explicit WriterScene(lvtest::CameraKind kind = lvtest::CameraKind::Orthographic)
      : tga(new SoLineOutputTgaHQ), pdf(new SoLineOutputPdfHQ), s(tga, kind)
  {
    s.scene.add(pdf);
  }
  // Arms both writers for name.tga and name.pdf and renders a w x h window;
  // returns what was printed.
  std::string write(const std::string &name, short w, short h)
  {
    tga->write(dir.file(name + ".tga").c_str());
    pdf->write(dir.file(name + ".pdf").c_str());
    testing::internal::CaptureStdout();
    s.apply(w, h);
    return testing::internal::GetCapturedStdout();
  }

  lvtest::TempDir dir;
  SoLineOutputTgaHQ *tga;
  SoLineOutputPdfHQ *pdf;
  OutputScene s;
};

class SoLineOutputHQTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    initHqTests();
  }
  void TearDown() override
  {
    EXPECT_EQ(SoLineOutputHQ::pool.liveCount(), 0);
    EXPECT_EQ(ContourLineHQ::pool.liveCount() + ContourArcHQ::pool.liveCount(), 0);
  }
};

} // namespace

TEST_F(SoLineOutputHQTest, RegisteredBesideTheLineModifiers)
{
  const SoType base = SoType::fromName("SoLineOutputHQ");
  ASSERT_FALSE(base.isBad());
  EXPECT_FALSE(base.canCreateInstance());
  EXPECT_EQ(base.getParent(), SoNode::getClassTypeId());
  for (const char *name : {"SoLineOutputPdfHQ", "SoLineOutputTgaHQ"}) {
    const SoType type = SoType::fromName(name);
    ASSERT_FALSE(type.isBad()) << name;
    EXPECT_TRUE(type.canCreateInstance()) << name;
    EXPECT_EQ(type.getParent(), SoNode::getClassTypeId()) << name;
  }
  // A scene file names both writers.
  const char text[] = "#Inventor V2.1 ascii\nSeparator { SoLineOutputPdfHQ {} SoLineOutputTgaHQ {} }\n";
  SoInput in;
  in.setBuffer(text, sizeof text - 1);
  SoSeparator *root = SoDB::readAll(&in);
  ASSERT_NE(root, nullptr);
  root->ref();
  EXPECT_EQ(root->getNumChildren(), 2);
  root->unref();
}

TEST_F(SoLineOutputHQTest, ArmedOutputWritesOnePageOnce)
{
  auto *rec = new RecordingOutputHQ;
  OutputScene s(rec);
  s.source->coords = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
  s.source->indices = {0, 1, -1, 2, -1};

  s.apply(); // not armed: nothing
  EXPECT_TRUE(rec->pages.empty());

  rec->write("out.any");
  EXPECT_TRUE(rec->isWritePending());
  EXPECT_EQ(rec->filePath.getValue(), "out.any");
  testing::internal::CaptureStdout();
  s.apply();
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(trace.find("+SoLineOutputHQ\n"), std::string::npos);
  EXPECT_NE(trace.find("-SoLineOutputHQ: "), std::string::npos);
  EXPECT_FALSE(rec->isWritePending());
  ASSERT_EQ(rec->pages.size(), 1u);
  EXPECT_EQ(rec->pages[0], SbVec2s(800, 600));
  EXPECT_EQ(rec->ends, 1);
  // A straight run: one capsule (two caps) around (-150, 0) and (150, 0);
  // the single vertex: one dot at (0, 150).
  ASSERT_EQ(rec->outlines.size(), 1u);
  EXPECT_EQ(rec->outlines[0].arcs, 2);
  EXPECT_EQ(rec->outlines[0].lines, 0);
  EXPECT_NEAR(rec->outlines[0].arcCentres[0][0], -150, 1e-3);
  EXPECT_NEAR(rec->outlines[0].arcCentres[1][0], 150, 1e-3);
  EXPECT_FLOAT_EQ(rec->outlines[0].radii[0], 2);
  ASSERT_EQ(rec->dots.size(), 1u);
  EXPECT_NEAR(rec->dots[0][1], 150, 1e-3);

  s.apply(); // one-shot
  EXPECT_EQ(rec->pages.size(), 1u);
}

TEST_F(SoLineOutputHQTest, ReadsThicknessAndDensityLists)
{
  auto *rec = new RecordingOutputHQ;
  OutputScene s(rec);
  s.source->settings->maxWidth = 30;
  s.source->coords = {{-0.5f, 0, 0}, {0, 0, 0}, {0, 0.5f, 0}};
  s.source->indices = {0, 1, 2, -1};
  s.source->thickness = {2, 2, 2};
  s.source->density = {1, 1, 0.5f};
  rec->write("x");
  s.apply();
  // Half-width 4 from the thickness list; the bend at (0, 0) is joined with
  // an arc; the density falls below pi/4 on the second leg, where dots of
  // the same radius start one gap (8 px) after the solid part ends.
  ASSERT_EQ(rec->outlines.size(), 1u);
  const RecordingOutputHQ::Outline &o = rec->outlines[0];
  EXPECT_EQ(o.arcs, 3);
  EXPECT_FLOAT_EQ(o.radii[0], 4);
  EXPECT_NEAR(o.arcCentres[1][0], 0, 1e-3);
  const float crossing = 150 * (1 - 3.14159265f / 4) / 0.5f;
  EXPECT_NEAR(o.arcCentres[2][1], crossing, 1e-2);
  ASSERT_GE(rec->dots.size(), 3u);
  EXPECT_NEAR(rec->dots[0][1], crossing + 8, 1e-2);
  EXPECT_FLOAT_EQ(rec->dotRadii[0], 4);
  for (const SbVec2f &d : rec->dots) {
    EXPECT_NEAR(d[0], 0, 1e-3);
    EXPECT_LE(d[1], 150 + 1e-3);
  }
}

TEST_F(SoLineOutputHQTest, MissingInputKeepsTheRequestWithOneLine)
{
  struct Case {
    const char *what;
    bool settings;
    std::vector<int32_t> indices;
    short w, h;
    const char *line;
  } cases[] = {
      {"no settings", false, {0, 1, -1}, 800, 600, "SoLineOutputHQ: no HQ line settings"},
      {"empty line set", true, {}, 800, 600, "SoLineOutputHQ: no lines to write"},
      {"one index", true, {0}, 800, 600, "SoLineOutputHQ: no lines to write"},
      {"empty window", true, {0, 1, -1}, 0, 0, "SoLineOutputHQ: the window is 0 x 0 pixels"},
  };
  for (const Case &c : cases) {
    auto *rec = new RecordingOutputHQ;
    OutputScene s(rec);
    s.source->coords = {{0, 0, 0}, {0.5f, 0, 0}};
    s.source->indices = c.indices;
    if (!c.settings)
      s.source->settings.reset();
    rec->write("x");
    testing::internal::CaptureStdout();
    s.apply(c.w, c.h);
    s.apply(c.w, c.h);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(rec->pages.empty()) << c.what;
    EXPECT_TRUE(rec->isWritePending()) << c.what;
    const size_t at = out.find(c.line);
    EXPECT_NE(at, std::string::npos) << c.what << ": " << out;
    EXPECT_EQ(out.find(c.line, at + 1), std::string::npos) << c.what << ": said twice";

    // Once the input is there, the request is served.
    s.source->settings = defaultSettings();
    s.source->indices = {0, 1, -1};
    testing::internal::CaptureStdout();
    s.apply();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(rec->pages.size(), 1u) << c.what;
  }
}

TEST_F(SoLineOutputHQTest, PolylinesBreakBehindTheEyeAndAtBadIndices)
{
  auto *rec = new RecordingOutputHQ;
  OutputScene s(rec, lvtest::CameraKind::Perspective);
  // The camera sits at z = 5: the third point lies behind it, index 7 is
  // outside the coordinates, and the list lacks its final -1.
  s.source->coords = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0, 8}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  s.source->indices = {0, 1, 2, 3, 4, -1, 7, 0, 3};
  rec->write("x");
  testing::internal::CaptureStdout();
  s.apply();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("SoLineOutputHQ: 1 line indices outside the 5 coordinates are left out"),
            std::string::npos)
      << out;
  // 0-1 | 3-4 | 0-3: three straight stretches, no piece through the eye.
  ASSERT_EQ(rec->outlines.size(), 3u);
  for (const auto &o : rec->outlines) {
    EXPECT_EQ(o.arcs, 2);
    for (const SbVec2f &c : o.arcCentres)
      EXPECT_LT(std::fabs(c[0]) + std::fabs(c[1]), 1000);
  }
}

TEST_F(SoLineOutputHQTest, WritersWriteTheirFiles)
{
  WriterScene w;
  w.s.source->coords = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
  w.s.source->indices = {0, 1, -1, 2, -1};
  w.write("lines", 200, 100);

  const std::string bytes = lvtest::readFile(w.dir.file("lines.tga"));
  ASSERT_EQ(bytes.size(), 18u + 200 * 100);
  EXPECT_EQ(bytes[12], char(200));
  EXPECT_EQ(bytes[14], char(100));
  auto pixel = [&](int x, int y) { return static_cast<unsigned char>(bytes[18 + size_t(y) * 200 + size_t(x)]); };
  // One world unit is 50 pixels: the line runs along row 50 from column 75
  // to 125; the dot sits at (100, 25).
  EXPECT_EQ(pixel(100, 50), 0);
  EXPECT_EQ(pixel(78, 50), 0);
  EXPECT_EQ(pixel(100, 25), 0);
  EXPECT_EQ(pixel(100, 40), 255);
  EXPECT_EQ(pixel(20, 80), 255);

  if (lvtest::haveTool("qpdf") && lvtest::haveTool("pdfinfo")) {
    EXPECT_EQ(lvtest::qpdfCheck(w.dir.file("lines.pdf")).exitCode, 0);
    EXPECT_EQ(lvtest::pdfInfo(w.dir.file("lines.pdf"))["Page size"], "842 x 421 pts");
  }
}

TEST_F(SoLineOutputHQTest, UnwritablePathsLeaveNoFile)
{
  WriterScene w;
  w.s.source->coords = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
  w.s.source->indices = {0, 1, -1};
  const std::string out = w.write("no/lines", 800, 600);
  EXPECT_NE(out.find("couldn't write TGA!\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(w.dir.path()));
  EXPECT_FALSE(w.tga->isWritePending());
}

TEST_F(SoLineOutputHQTest, LinesOffThePageAreCutAtItsBorder)
{
  // An 800 x 600 window. Before the page was kept to, these wrote shapes
  // hundreds of thousands of pixels off the page (a far model seen through
  // a camera set for a small one), and a dotted line running off it a dot
  // every few pixels all the way.
  using lvtest::CameraKind;
  struct Case {
    const char *what;
    CameraKind camera;
    std::vector<SbVec3f> coords;
    std::vector<int32_t> indices;
    std::vector<float> density;
    size_t outlines, dots; // at least these many on the page
  } cases[] = {
      {"line from the page to far off", CameraKind::Orthographic,
       {{0, 0, 0}, {1e5f, 0, 0}}, {0, 1, -1}, {}, 1, 0},
      {"dotted line running far off", CameraKind::Orthographic,
       {{0, 0, 0}, {0, -1e4f, 0}}, {0, 1, -1}, {0.3f, 0.3f}, 0, 10},
      {"line running towards the eye", CameraKind::Perspective,
       {{0, 0, 0}, {1, 0.5f, 4.999f}}, {0, 1, -1}, {}, 1, 0},
      {"lines and a dot wholly off the page", CameraKind::Orthographic,
       {{10, 10, 0}, {20, 10, 0}, {-3, 0, 0}, {-4, 0, 0}, {0, -8, 0}},
       {0, 1, -1, 2, 3, -1, 4, -1}, {}, 0, 0},
  };
  for (const Case &c : cases) {
    auto *rec = new RecordingOutputHQ;
    OutputScene s(rec, c.camera);
    s.source->coords = c.coords;
    s.source->indices = c.indices;
    s.source->density = c.density;
    rec->write("x");
    testing::internal::CaptureStdout();
    s.apply();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(rec->ends, 1) << c.what;
    // Caps and dots lie within the page, or a margin of a few pixels
    // around it (half-width 2).
    auto onPage = [](const SbVec2f &p) { return std::fabs(p[0]) < 410 && std::fabs(p[1]) < 310; };
    size_t off = 0;
    for (const auto &o : rec->outlines)
      off += std::count_if(o.arcCentres.begin(), o.arcCentres.end(), [&](const SbVec2f &p) { return !onPage(p); });
    off += std::count_if(rec->dots.begin(), rec->dots.end(), [&](const SbVec2f &p) { return !onPage(p); });
    EXPECT_EQ(off, 0u) << c.what;
    EXPECT_GE(rec->outlines.size(), c.outlines) << c.what;
    EXPECT_GE(rec->dots.size(), c.dots) << c.what;
    EXPECT_LT(rec->dots.size(), 1000u) << c.what;
  }
}

TEST_F(SoLineOutputHQTest, CutPointsProjectWhereTheLineCrossesTheBorder)
{
  // Under perspective, the point a fraction of the way along the screen
  // segment is not that fraction of the way along the object segment.
  auto *rec = new RecordingOutputHQ;
  OutputScene s(rec, lvtest::CameraKind::Perspective);
  s.source->coords = {{0, 0, 0}, {0.5f, 0, 0}};
  s.source->indices = {0, 1, -1};
  rec->write("x");
  testing::internal::CaptureStdout();
  s.apply();
  testing::internal::GetCapturedStdout();
  const SbVec3f a(-1, 0.5f, 0), b(2, -0.5f, 4);
  SbVec2f pa, pb;
  ASSERT_TRUE(rec->project(a, pa) && rec->project(b, pb));
  for (float f : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
    SbVec2f at;
    ASSERT_TRUE(rec->project(rec->pointAtScreenFraction(a, b, f), at));
    EXPECT_LT((at - (pa * (1 - f) + pb * f)).length(), 0.01f) << f;
  }
}

TEST_F(SoLineOutputHQTest, WrittenFilesHoldOnlyThePage)
{
  // A solid line and a dotted one from the middle of a 400 x 300 window to
  // far off it: the page holds their pieces on it, and no coordinate of the
  // PDF's drawing reaches far beyond the page.
  WriterScene w;
  w.s.source->coords = {{0, 0, 0}, {1e5f, 0, 0}, {0, 0, 0}, {0, -1e4f, 0}};
  w.s.source->indices = {0, 1, -1, 2, 3, -1};
  w.s.source->density = {1, 1, 0.3f, 0.3f};
  w.write("far", 400, 300);

  const std::string bytes = lvtest::readFile(w.dir.file("far.tga"));
  ASSERT_EQ(bytes.size(), 18u + 400 * 300);
  auto pixel = [&](int x, int y) { return static_cast<unsigned char>(bytes[18 + size_t(y) * 400 + size_t(x)]); };
  // The solid line runs along row 150 to the right border.
  EXPECT_LT(pixel(210, 150), 128);
  EXPECT_LT(pixel(399, 150), 128);
  EXPECT_EQ(pixel(190, 140), 255);

  if (!lvtest::haveTool("qpdf"))
    GTEST_SKIP() << "qpdf is needed to read the page";
  EXPECT_EQ(lvtest::qpdfCheck(w.dir.file("far.pdf")).exitCode, 0);
  const std::string content = lvtest::pdfPageContent(lvtest::qpdfExpand(w.dir.file("far.pdf")));
  ASSERT_FALSE(content.empty());
  std::istringstream tokens(content);
  std::string token;
  double largest = 0;
  int numbers = 0;
  while (tokens >> token) {
    char *end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    if (end != token.c_str() && *end == '\0') {
      largest = std::max(largest, std::fabs(v));
      ++numbers;
    }
  }
  // Pixels from the page's centre (half-sides 200 and 150), a few pixels
  // of margin around it.
  EXPECT_LT(largest, 220);
  EXPECT_GT(numbers, 20);
  EXPECT_LT(numbers, 20000);
}

namespace {

// Outlines and dots straight into a PDF page or a TGA image: the writers
// without a page to keep to.
class DirectWriter : public ContourOutlineHQ {
public:
  PdfPageHQ pdf;
  TgaImageHQ tga;
  void outputContours() override
  {
    ContourElementHQ *head = takeOutline();
    if (pdf.isOpen())
      pdf.fillOutline(head);
    else
      tga.fillOutline(head);
  }
  void outputDot(const SbVec2f &centre, float radius) override
  {
    if (pdf.isOpen())
      pdf.fillDot(centre, radius);
    else
      tga.fillDot(centre, radius);
  }
};

} // namespace

TEST_F(SoLineOutputHQTest, OnPageSceneFilesKeepTheirBytes)
{
  // Lines that hug the border of a 200 x 100 window (one world unit is 50
  // pixels): solid and dotted runs, bends, a dot in a corner, and a line
  // and a dot centred a pixel off the page that reach onto it. Keeping to
  // the page must leave every byte of both files as the writers wrote them
  // without it. Through the perspective camera the same screen points lie
  // at depths from near the near plane to near the far one, which must
  // not cut them either.
  const std::vector<SbVec3f> flat = {{-1.97f, 0.97f, 0},  {1.97f, 0.97f, 0},  {1.97f, -0.97f, 0},
                                     {-1.5f, -0.5f, 0},   {1.5f, -0.5f, 0},   {1.99f, -0.99f, 0},
                                     {-1.97f, -0.97f, 0}, {-1.97f, 0.5f, 0},  {-1, 0, 0},
                                     {-1, 1.02f, 0},      {1, 1.02f, 0},      {2.02f, 0, 0}};
  // Eye distances (the camera is at z = 5, near 1, far 10).
  const float away[] = {1.2f, 9.5f, 5, 2.5f, 7, 9.9f, 1.05f, 3, 8, 1.5f, 9, 4};
  for (lvtest::CameraKind kind : {lvtest::CameraKind::Orthographic, lvtest::CameraKind::Perspective}) {
    const bool perspective = kind == lvtest::CameraKind::Perspective;
    SCOPED_TRACE(perspective ? "perspective" : "orthographic");
    WriterScene w(kind);
    w.s.source->coords = flat;
    if (perspective)
      for (size_t i = 0; i < flat.size(); ++i) {
        const float d = away[i];
        w.s.source->coords[i].setValue(flat[i][0] * d, flat[i][1] * d, 5 - d);
      }
    w.s.source->indices = {0, 1, 2, -1, 3, 4, -1, 5, -1, 6, 7, 8, -1, 9, 10, -1, 11, -1};
    w.s.source->density = {1, 1, 1, 0.4f, 0.4f, 1, 1, 0.5f, 1, 1, 1, 1};
    w.write("node", 200, 100);

    // The same line set, projected by the node, through the writers alone.
    std::vector<LinePointHQ> points;
    int k = 0;
    for (int32_t i : w.s.source->indices) {
      LinePointHQ p;
      if (i >= 0) {
        p.vertex = k++;
        ASSERT_TRUE(w.tga->project(w.s.source->coords[size_t(i)], p.screen));
        // The screen points are those of the flat lines.
        EXPECT_LT((p.screen - SbVec2f(flat[size_t(i)][0], flat[size_t(i)][1]) * 50).length(), 1e-3f);
        p.position.setValue(p.screen[0], p.screen[1], 0);
      }
      points.push_back(p);
    }
    const LineValuesHQ values{nullptr, 0, w.s.source->density.data(), int(w.s.source->density.size())};
    const OutlineParamsHQ params = outlineParamsOf(*w.s.source->settings);
    DirectWriter direct;
    ASSERT_TRUE(direct.tga.begin(200, 100));
    run(direct, points, values, params);
    ASSERT_TRUE(direct.tga.write(w.dir.file("direct.tga")));
    ASSERT_TRUE(direct.pdf.begin(200, 100));
    run(direct, points, values, params);
    ASSERT_TRUE(direct.pdf.save(w.dir.file("direct.pdf")));

    const std::string image = lvtest::readFile(w.dir.file("node.tga"));
    EXPECT_EQ(image.size(), 18u + 200 * 100);
    EXPECT_GT(std::count_if(image.begin() + 18, image.end(), [](char c) { return uint8_t(c) < 128; }),
              800);
    EXPECT_TRUE(image == lvtest::readFile(w.dir.file("direct.tga")));
    EXPECT_TRUE(lvtest::readFile(w.dir.file("node.pdf")) == lvtest::readFile(w.dir.file("direct.pdf")));
  }
}
