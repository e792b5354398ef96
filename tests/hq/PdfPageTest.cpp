// The HQ PDF page: page sizes, information entries, valid files, ink where
// the outlines and dots are and nowhere else.

#include "OutlineRecorder.h"

#include <Lumivar/hq/PdfPageHQ.h>

#include <support/PdfTools.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace hqtest;

namespace {

// Walker that draws each finished outline and dot straight onto a PDF page instead of recording
// it; fillOutline receives the piece list that takeOutline hands over.
class PdfOutline : public ContourOutlineHQ {
public:
  PdfPageHQ page;
  void outputContours() override { page.fillOutline(takeOutline()); }
  void outputDot(const SbVec2f &centre, float radius) override { page.fillDot(centre, radius); }
};

// All three external tools must be on the path; tests that need them skip instead of failing.
bool havePdfTools()
{
  return lvtest::haveTool("qpdf") && lvtest::haveTool("pdfinfo") && lvtest::haveTool("pdftoppm");
}

} // namespace

TEST(PdfPage, PageSizeFollowsTheWindowOnA4)
{
  if (!havePdfTools())
    GTEST_SKIP() << "PDF tools missing";
  struct Case {
    int w, h;
    const char *size;
  } cases[] = {{800, 600, "595 x 446 pts"}, {1000, 500, "842 x 421 pts"}, {300, 600, "421 x 842 pts"}};
  lvtest::TempDir dir;
  for (const Case &c : cases) {
    PdfPageHQ page;
    ASSERT_TRUE(page.begin(c.w, c.h));
    const std::string file = dir.file(std::to_string(c.w) + ".pdf");
    ASSERT_TRUE(page.save(file));
    EXPECT_EQ(lvtest::qpdfCheck(file).exitCode, 0);
    auto info = lvtest::pdfInfo(file);
    EXPECT_EQ(info["Page size"], c.size);
    EXPECT_EQ(info["Title"], "PDF Screenshot");
    EXPECT_EQ(info["Creator"], "LMV HQillu");
  }
  // 0.74375 is 595 / 800, the scale that makes the 800-pixel width fill 595 points.
  EXPECT_FLOAT_EQ(PdfPageHQ::scaleFor(800, 600), 0.74375f);
}

TEST(PdfPage, InkAtCapTipsAndDotCentresOnly)
{
  if (!havePdfTools())
    GTEST_SKIP() << "PDF tools missing";
  lvtest::TempDir dir;
  const std::string file = dir.file("ink.pdf");
  PdfOutline out;
  ASSERT_TRUE(out.page.begin(800, 600));
  OutlineParamsHQ params = defaultParams();
  // A width of 8 gives a half-width of 4, so the round caps reach 4 past each end, to x = -204 and
  // 204.
  params.lineWidth = 8;
  out.setParams(params);
  // A capsule along y = 0 from x = -200 to 200 (half-width 4), an L, and a
  // dot at (0, 150).
  std::vector<LineVertexHQ *> list;
  buildLineVertexListHQ(pointsOf({{-200, 0}, {200, 0}, breakPoint(), {-200, -150}, {100, -150},
                                  {100, -50}, breakPoint(), {0, 150}}),
                        LineValuesHQ(), params, vertexPool(), list);
  out.walk(list);
  releaseLineVertexListHQ(list, vertexPool());
  ASSERT_TRUE(out.page.save(file));
  EXPECT_EQ(lvtest::qpdfCheck(file).exitCode, 0);

  // 144 dpi: one window pixel is 0.74375 x 2 = 1.4875 image pixels.
  const lvtest::Image img = lvtest::renderPdf(file, 144);
  ASSERT_TRUE(img.valid());
  const float s = 0.74375f * 2;
  auto ink = [&](float x, float y, int r) {
    // Maps window coordinates centred on the origin to image pixels, flipping y because image rows
    // grow downward; (202.5, 0) gives cx = int(602.5 x 1.4875) = 896 and cy = height - 1 - 446.
    const int cx = int((x + 400) * s), cy = img.height - 1 - int((y + 300) * s);
    return img.countDark(cx - r, cy - r, cx + r, cy + r);
  };
  EXPECT_GT(ink(-202.5f, 0, 1), 0); // cap tips (the disks reach x = +-204)
  EXPECT_GT(ink(202.5f, 0, 1), 0);
  // 3 window pixels beyond the cap tip must stay blank.
  EXPECT_EQ(ink(-207, 0, 1), 0);
  EXPECT_GT(ink(0, 150, 2), 0); // dot centre
  EXPECT_GT(ink(100, -100, 1), 0); // the L's second leg
  // Just outside the L's corner at (100, -150) but within the half-width, so the outer corner is
  // inked.
  EXPECT_GT(ink(102, -152, 1), 0); // its outer corner
  EXPECT_EQ(ink(0, 75, 20), 0);    // far from every line
  EXPECT_EQ(ink(-300, -250, 20), 0);
  EXPECT_EQ(ink(50, -100, 20), 0);
}

TEST(PdfPage, RefusesEmptyPagesAndUnwritablePaths)
{
  PdfPageHQ page;
  EXPECT_FALSE(page.begin(0, 0));
  EXPECT_FALSE(page.begin(800, 0));
  EXPECT_FALSE(page.isOpen());
  // Drawing with no open page is ignored, yet the arc handed over is still released, so no pieces
  // stay alive.
  page.fillDot(SbVec2f(0, 0), 3); // no page: nothing happens
  page.fillOutline(ContourArcHQ::create(SbVec2f(0, 0), 1, 0, 1));
  EXPECT_EQ(livePieces(), 0);
  EXPECT_FALSE(page.save("/tmp/never-written.pdf"));

  lvtest::TempDir dir;
  ASSERT_TRUE(page.begin(10, 10));
  page.fillDot(SbVec2f(0, 0), 3);
  testing::internal::CaptureStdout();
  // The subdirectory does not exist, so saving fails, prints a message and leaves the temporary
  // directory empty.
  EXPECT_FALSE(page.save(dir.file("missing/a.pdf")));
  EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(PdfPage, ThinWindowGivesAValidClampedPage)
{
  if (!havePdfTools())
    GTEST_SKIP() << "PDF tools missing";
  lvtest::TempDir dir;
  PdfPageHQ page;
  testing::internal::CaptureStdout();
  // An extreme aspect ratio still opens a page; begin reports the clamp on stdout, and the saved
  // file must pass qpdf.
  ASSERT_TRUE(page.begin(2000, 1));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(said.empty()); // the clamp is reported
  page.fillDot(SbVec2f(0, 0), 0.5f);
  ASSERT_TRUE(page.save(dir.file("thin.pdf")));
  EXPECT_EQ(lvtest::qpdfCheck(dir.file("thin.pdf")).exitCode, 0);
}
