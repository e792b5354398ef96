/*
 * Tests a C-style PDF drawing kit by writing one-page PDFs through its pdf_* calls and checking
 * the files with external tools: qpdf for structure, pdfinfo for page size and information texts,
 * and rendered page images for where ink lands. The fixture's write helper opens a document, sets
 * compression, initialises it, sets the page box, info texts and default line state, then runs a
 * caller-supplied drawing before finalising, saving and closing. Several tests search the saved
 * bytes for exact operator sequences, so they depend on how the kit orders state and path
 * operators. Console output is captured around writes to check the kit's one-line messages.
 */
#include "support/PdfTools.h"

#include <Lumivar/lines/PdfKit.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using Drawing = std::function<void(PdfDocument *)>;

class PdfKitTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // GTEST_SKIP in SetUp skips the whole test body, so every test of this fixture needs all three
    // tools on the path.
    for (const char *tool : {"qpdf", "pdfinfo", "pdftoppm"})
      if (!lvtest::haveTool(tool))
        GTEST_SKIP() << tool << " is not installed";
  }

  // Writes one page in the callers' call order and returns the file path.
  std::string write(const std::string &name, const char *box, bool compress,
                    const Drawing &draw)
  {
    const std::string path = dir.file(name);
    // Each call gets a fresh document, so the handle never outlives this helper.
    PdfDocument *pdf = cpdf_open(0, nullptr);
    pdf_enable_compression(pdf, compress ? 1 : 0);
    pdf_init(pdf);
    pdf_page_init(pdf, 1, 0, box, box);
    pdf_set_creator(pdf, "Lumivar tests");
    pdf_set_title(pdf, "Kit test page");
    pdf_set_subject(pdf, "Drawing operators");
    pdf_set_keywords(pdf, "lines arcs");
    // These defaults come out ahead of the first path: the compression test expects "0 j\n1 J\n4
    // w\n0 0 0 RG\n" just before drawShapes' first moveto.
    pdf_set_linejoin(pdf, 0);
    pdf_set_linecap(pdf, 1);
    pdf_set_rgb_stroke(pdf, 0, 0, 0);
    draw(pdf);
    pdf_finalize(pdf);
    // EXPECT rather than ASSERT, so pdf_close still runs and the path is returned even when saving
    // fails.
    EXPECT_TRUE(pdf_save_to_file(pdf, path.c_str()));
    pdf_close(pdf);
    return path;
  }

  // A fresh temporary directory for each test, so names such as "order.pdf" are reused without
  // clashing across tests.
  lvtest::TempDir dir;
};

// A 4 x 3 inch page (288 x 216 pt): a horizontal line in inches, a vertical
// line whose width is set after its moveto, an upper half arc, a clockwise
// right half arc, and a circle filled after its grey is set inside the path.
void drawShapes(PdfDocument *pdf)
{
  pdf_set_linewidth(pdf, 4);
  // Inch arguments are multiplied by 72: 1.0 and 0.5 give the point (72, 36).
  pdf_moveto(pdf, 1.0f, 0.5f); // (72, 36) pt
  pdf_lineto(pdf, 3.0f, 0.5f); // (216, 36) pt
  pdf_stroke(pdf);

  // This width is never written: the width 8 set inside the path replaces it, which the
  // compression test checks by finding no "1 w".
  pdf_set_linewidth(pdf, 1);
  pdf_moveto_pt(pdf, 36, 72);
  pdf_set_linewidth(pdf, 8); // inside the open path: applies to it
  pdf_lineto_pt(pdf, 36, 180);
  pdf_stroke(pdf);

  pdf_set_linewidth(pdf, 3);
  // Centre (144, 144), radius 30, from 0 to 180 degrees: the top of the arc is at y 174 and its
  // left end at x 114.
  pdf_arc_path(pdf, 144, 144, 30, 0, 180, true);
  pdf_stroke(pdf);

  // From 90 to -90 degrees: the arc spans (240, 164), (260, 144) and (240, 124), leaving x 220
  // empty.
  pdf_arc_path(pdf, 240, 144, 20, 90, -90, true);
  pdf_stroke(pdf);

  // The circle's path begins at angle 0, which is why the compression test finds "159 80 m" (144 +
  // 15).
  pdf_circle_path(pdf, 144, 80, 15);
  pdf_set_gray_fill(pdf, 0);
  pdf_fill(pdf);
}

// Image row of a PDF y at 72 dpi on a 216 pt high page.
int row(double yPt) { return 216 - static_cast<int>(yPt); }

TEST_F(PdfKitTest, LinesArcsAndCirclesGiveAValidPageWithInkWhereDrawn)
{
  // The same string is given for both page boxes.
  const std::string path = write("shapes.pdf", "0 0 288 216", true, drawShapes);

  const lvtest::ToolResult check = lvtest::qpdfCheck(path);
  EXPECT_EQ(check.exitCode, 0) << check.output;

  auto info = lvtest::pdfInfo(path);
  EXPECT_EQ(info["Page size"].substr(0, 14), "288 x 216 pts");
  EXPECT_EQ(info["Creator"], "Lumivar tests");
  EXPECT_EQ(info["Title"], "Kit test page");
  EXPECT_EQ(info["Subject"], "Drawing operators");
  EXPECT_EQ(info["Keywords"], "lines arcs");

  const lvtest::Image page = lvtest::renderPdf(path, 72);
  ASSERT_TRUE(page.valid());
  ASSERT_EQ(page.width, 288);
  ASSERT_EQ(page.height, 216);

  struct Spot {
    const char *what;
    double x, y; // PDF points
    bool ink;
  };
  // Each spot is checked in a small window around its pixel. For the 8 pt line, the half-width is
  // 4, so x 39 (3 pt off) is inked and x 43 (7 pt off) is not.
  const Spot spots[] = {
      {"horizontal line, inches to points", 144, 36, true},
      {"above the horizontal line", 144, 46, false},
      {"beyond its end", 230, 36, false},
      {"wide line, 3 pt off its axis", 39, 126, true},
      {"wide line, 7 pt off its axis", 43, 126, false},
      {"upper arc, top", 144, 174, true},
      {"upper arc, left end", 114.5, 144, true},
      {"below the upper arc's centre", 144, 114, false},
      {"inside the upper arc", 144, 144, false},
      {"clockwise arc, right", 260, 144, true},
      {"clockwise arc, left side not drawn", 220, 144, false},
      {"circle centre", 144, 80, true},
      {"circle inside its rim", 144, 93, true},
      {"outside the circle", 144, 99, false},
      {"empty corner", 270, 200, false},
  };
  for (const Spot &s : spots) {
    // The cast truncates: 114.5 becomes column 114, the arc's left end, and y 36 becomes row 180.
    const int x = static_cast<int>(s.x), y = row(s.y);
    const int dark = page.countDark(x - 1, y - 1, x + 1, y + 1);
    if (s.ink)
      EXPECT_GT(dark, 0) << s.what;
    else
      EXPECT_EQ(dark, 0) << s.what;
  }
  // Nothing but the drawing: the page carries a bounded amount of ink.
  EXPECT_LT(page.countDark(0, 0, 287, 215), 288 * 216 / 10);
}

TEST_F(PdfKitTest, TransformsPlaceLaterPointsAsTheHqWriterExpects)
{
  // Scale, then translate: a point p lands at (p + t) * s.
  const std::string path = write("cm.pdf", "0 0 200 200", true, [](PdfDocument *pdf) {
    pdf_scale(pdf, 2, 2);
    pdf_translate(pdf, 10, 10);
    // (20, 30) plus (10, 10) is (30, 40); scaled by 2 that gives (60, 80), and the radius 5
    // becomes 10.
    pdf_circle_path(pdf, 20, 30, 5); // centre (60, 80) pt, radius 10 pt
    pdf_set_gray_fill(pdf, 0);
    pdf_fill(pdf);
  });
  EXPECT_EQ(lvtest::qpdfCheck(path).exitCode, 0);
  const lvtest::Image page = lvtest::renderPdf(path, 72);
  ASSERT_TRUE(page.valid());
  EXPECT_GT(page.countDark(59, 200 - 81, 61, 200 - 79), 0);
  // Columns 51 and 52 lie 8 to 9 pt from the centre: inside radius 10, outside radius 5.
  EXPECT_GT(page.countDark(51, 200 - 81, 52, 200 - 79), 0); // radius 10, not 5
  // Where the circle would land if the transform were ignored.
  EXPECT_EQ(page.countDark(19, 200 - 31, 21, 200 - 29), 0);
  // The scaled circle reaches only to x 70, so columns from 75 on stay empty.
  EXPECT_EQ(page.countDark(75, 0, 199, 199), 0);
}

TEST_F(PdfKitTest, CompressionSwitchesBetweenFlateAndReadableOperators)
{
  const std::string plain = write("plain.pdf", "0 0 288 216", false, drawShapes);
  const std::string packed = write("packed.pdf", "0 0 288 216", true, drawShapes);
  const std::string plainBytes = lvtest::readFile(plain);
  const std::string packedBytes = lvtest::readFile(packed);

  // Uncompressed output must carry no Flate filter; compressed output must carry one.
  EXPECT_EQ(plainBytes.find("/FlateDecode"), std::string::npos);
  EXPECT_NE(packedBytes.find("/FlateDecode"), std::string::npos);

  // The width set inside the open path is written before that path, and
  // the grey set after the circle's construction before the circle.
  const char *sequences[] = {
      "0 j\n1 J\n4 w\n0 0 0 RG\n72 36 m\n216 36 l\nS\n",
      "8 w\n36 72 m\n36 180 l\nS\n",
      "0 g\n159 80 m\n",
  };
  // The operator checks run on the compressed file too, through qpdfExpand's output.
  const std::string expanded = lvtest::qpdfExpand(packed);
  for (const char *seq : sequences) {
    EXPECT_NE(plainBytes.find(seq), std::string::npos) << seq;
    EXPECT_NE(expanded.find(seq), std::string::npos) << seq;
  }
  EXPECT_EQ(plainBytes.find("1 w"), std::string::npos) << "a width overridden in the path";
  // Arcs and circles are written as Bezier curve operators.
  EXPECT_NE(plainBytes.find(" c\n"), std::string::npos);
  // The circle is closed and then filled.
  EXPECT_NE(plainBytes.find("h\nf\n"), std::string::npos);
}

TEST_F(PdfKitTest, AnyCallOrderGivesAValidFileWithoutErrors)
{
  // Each drawing only has to produce no "PDF error" line and a file that qpdf accepts; the ink is
  // not checked.
  const std::pair<const char *, Drawing> orders[] = {
      {"stroke and fill without a path", [](PdfDocument *pdf) {
         pdf_stroke(pdf);
         pdf_fill(pdf);
         pdf_closepath(pdf);
       }},
      {"lineto without a current point", [](PdfDocument *pdf) {
         pdf_lineto(pdf, 1, 1);
         pdf_lineto(pdf, 2, 1);
         pdf_stroke(pdf);
       }},
      {"all state inside an open path", [](PdfDocument *pdf) {
         pdf_moveto_pt(pdf, 10, 10);
         pdf_set_linewidth(pdf, 3);
         pdf_set_rgb_stroke(pdf, 1, 0, 0);
         pdf_set_linecap(pdf, 2);
         pdf_set_linejoin(pdf, 1);
         pdf_lineto_pt(pdf, 100, 100);
         pdf_set_gray_fill(pdf, 0.5f);
         pdf_closepath(pdf);
         pdf_stroke(pdf);
       }},
      {"transform inside an open path", [](PdfDocument *pdf) {
         pdf_moveto_pt(pdf, 10, 10);
         pdf_translate(pdf, 50, 0);
         pdf_scale(pdf, 2, 1);
         pdf_lineto_pt(pdf, 10, 10);
         pdf_stroke(pdf);
         pdf_moveto_pt(pdf, 0, 0);
         pdf_lineto_pt(pdf, 10, 10);
         pdf_stroke(pdf);
       }},
      {"a path left open at the end", [](PdfDocument *pdf) {
         pdf_moveto_pt(pdf, 10, 10);
         pdf_lineto_pt(pdf, 20, 20);
       }},
      {"values outside their ranges", [](PdfDocument *pdf) {
         pdf_set_linejoin(pdf, 7);
         pdf_set_linecap(pdf, -1);
         pdf_set_linewidth(pdf, -2);
         pdf_set_rgb_stroke(pdf, 2, -1, 0.5f);
         // A NaN start point; only the absence of "PDF error" is checked here.
         pdf_moveto_pt(pdf, std::nanf(""), 10);
         pdf_lineto_pt(pdf, 10, 10);
         pdf_lineto_pt(pdf, 1e30f, 10);
         pdf_stroke(pdf);
       }},
      {"full turns and zero sweeps", [](PdfDocument *pdf) {
         // A double full turn, a zero sweep and a zero radius in one path.
         pdf_arc_path(pdf, 100, 100, 20, 0, 720, true);
         pdf_arc_path(pdf, 100, 100, 20, 45, 45, false);
         pdf_arc_path(pdf, 100, 100, 0, 0, 90, false);
         pdf_stroke(pdf);
       }},
  };
  for (const auto &[what, draw] : orders) {
    ::testing::internal::CaptureStdout();
    // Written uncompressed; each case overwrites the same file.
    const std::string path = write("order.pdf", "0 0 200 200", false, draw);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.find("PDF error"), std::string::npos) << what << ": " << console;
    const lvtest::ToolResult check = lvtest::qpdfCheck(path);
    EXPECT_EQ(check.exitCode, 0) << what << ": " << check.output;
  }
}

// Coordinates the kit cannot hand on as float numbers (NaN, or finite
// doubles beyond the float range, given so or reached through a
// transformation) are dropped with one console line; the other points of
// the path are drawn.
TEST_F(PdfKitTest, CoordinatesWithoutAFloatValueAreDropped)
{
  // Each case drops one or two points yet expects exactly one console line, and every case leaves
  // the same two points. For example, moveto(1, 1) in inches gives "72 72 m", and lineto(2, 2)
  // gives "144 144 l".
  const std::pair<const char *, Drawing> cases[] = {
      {"no number", [](PdfDocument *pdf) {
         pdf_moveto(pdf, 1, 1);
         pdf_lineto(pdf, std::nanf(""), 1);
         pdf_lineto(pdf, 2, 2);
         pdf_stroke(pdf);
       }},
      {"inches beyond the float range", [](PdfDocument *pdf) {
         pdf_moveto(pdf, 1, 1);
         pdf_lineto(pdf, 1e38f, 1);
         pdf_lineto(pdf, 2, -1e38f);
         pdf_lineto(pdf, 2, 2);
         pdf_stroke(pdf);
       }},
      {"scaled beyond the float range inside the path", [](PdfDocument *pdf) {
         pdf_moveto(pdf, 1, 1);
         // After scale 32, x 1e38 becomes 3.2e39, past the float range, while (4.5, 144) becomes
         // (144, 144), the same point as the other cases.
         pdf_scale(pdf, 32, 1);
         pdf_lineto_pt(pdf, 1e38f, 10);
         pdf_lineto_pt(pdf, 4.5f, 144);
         pdf_stroke(pdf);
       }},
  };
  for (const auto &[what, draw] : cases) {
    ::testing::internal::CaptureStdout();
    const std::string path = write("range.pdf", "0 0 200 200", false, draw);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "PDF: non-finite coordinate dropped\n") << what;
    EXPECT_EQ(lvtest::qpdfCheck(path).exitCode, 0) << what;
    const std::string content = lvtest::readFile(path);
    EXPECT_EQ(content.find("32767"), std::string::npos) << what;
    EXPECT_NE(content.find("72 72 m\n144 144 l\nS\n"), std::string::npos) << what << content;
  }
}

TEST_F(PdfKitTest, FullTurnArcIsDrawnClosedAndRound)
{
  // A 360 degree arc is drawn (libharu's own arc refuses it) and meets its
  // start; the four points of the compass all carry ink.
  const std::string path = write("turn.pdf", "0 0 200 200", false, [](PdfDocument *pdf) {
    pdf_set_linewidth(pdf, 2);
    pdf_arc_path(pdf, 100, 100, 50, 0, 360, true);
    pdf_stroke(pdf);
  });
  const lvtest::Image page = lvtest::renderPdf(path, 72);
  ASSERT_TRUE(page.valid());
  // (135, 135) lies about 49.5 pt from the centre, on the stroke of radius 50.
  for (auto [x, y] : {std::pair{150, 100}, {100, 150}, {50, 100}, {100, 50}, {135, 135}})
    EXPECT_GT(page.countDark(x - 1, 200 - y - 1, x + 1, 200 - y + 1), 0) << x << "," << y;
  // An image window around the centre, where no ink is expected.
  EXPECT_EQ(page.countDark(90, 90, 110, 110), 0);
}

TEST_F(PdfKitTest, PageSidesOutsideTheLimitsAreClampedWithAConsoleLine)
{
  // Each case gives the page size pdfinfo should report and whether the kit must print a line.
  // Sides below 3 or above 14400 are clamped to those bounds, and an unreadable box falls back to
  // 612 x 792.
  const struct {
    const char *box;
    const char *size;
    bool message;
  } cases[] = {
      {"0 0 590 299", "590 x 299 pts", false},
      {"0 0 1 20000", "3 x 14400 pts", true},
      {"0 0 0 0", "3 x 3 pts", true},
      {"garbage", "612 x 792 pts", true},
  };
  for (const auto &c : cases) {
    ::testing::internal::CaptureStdout();
    // An empty drawing: only the page size matters.
    const std::string path = write("size.pdf", c.box, false, [](PdfDocument *) {});
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.empty(), !c.message) << c.box << ": " << console;
    EXPECT_EQ(console.find("PDF error"), std::string::npos) << console;
    EXPECT_EQ(lvtest::qpdfCheck(path).exitCode, 0) << c.box;
    EXPECT_EQ(lvtest::pdfInfo(path)["Page size"].substr(0, std::string(c.size).size()), c.size)
        << c.box;
  }
}

TEST_F(PdfKitTest, InformationTextsAreKeptToTheirLengths)
{
  const std::string longText(200, 'x');
  const std::string path = dir.file("info.pdf");
  PdfDocument *pdf = cpdf_open(0, nullptr);
  pdf_init(pdf);
  pdf_page_init(pdf, 1, 0, "0 0 100 100", "0 0 100 100");
  pdf_set_creator(pdf, longText.c_str());
  pdf_set_title(pdf, longText.c_str());
  pdf_set_subject(pdf, longText.c_str());
  pdf_set_keywords(pdf, longText.c_str());
  pdf_finalize(pdf);
  ASSERT_TRUE(pdf_save_to_file(pdf, path.c_str()));
  pdf_close(pdf);
  auto info = lvtest::pdfInfo(path);
  // 200-character texts are cut to 62 characters, and keywords to 126.
  EXPECT_EQ(info["Creator"], longText.substr(0, 62));
  EXPECT_EQ(info["Title"], longText.substr(0, 62));
  EXPECT_EQ(info["Subject"], longText.substr(0, 62));
  EXPECT_EQ(info["Keywords"], longText.substr(0, 126));
}

TEST_F(PdfKitTest, UnwritablePathsPrintALineAndReportFailure)
{
  const std::string missingFolder = dir.file("no-such-folder/out.pdf");
  // A folder that does not exist, a directory, an empty name, and /dev/full when the system has
  // it.
  const std::string cases[] = {missingFolder, dir.path(), "", "/dev/full"};
  for (const std::string &target : cases) {
    if (target == "/dev/full" && !std::filesystem::exists(target))
      continue;
    PdfDocument *pdf = cpdf_open(0, nullptr);
    pdf_init(pdf);
    pdf_page_init(pdf, 1, 0, "0 0 100 100", "0 0 100 100");
    pdf_moveto_pt(pdf, 10, 10);
    pdf_lineto_pt(pdf, 90, 90);
    pdf_stroke(pdf);
    pdf_finalize(pdf);
    ::testing::internal::CaptureStdout();
    const bool written = pdf_save_to_file(pdf, target.c_str());
    const std::string console = ::testing::internal::GetCapturedStdout();
    pdf_close(pdf);
    EXPECT_FALSE(written) << target;
    EXPECT_NE(console.find("PDF: "), std::string::npos) << target;
    if (!target.empty()) {
      // The message names the target, except for the empty name.
      EXPECT_NE(console.find(target), std::string::npos) << console;
    }
  }
  // A failed save creates no missing folder and leaves the directory in place.
  EXPECT_FALSE(std::filesystem::exists(missingFolder));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

TEST(PdfKit, NullHandleAndMissingPageAreHarmless)
{
  // Calls on a null handle must return without effect, and saving must report failure.
  pdf_enable_compression(nullptr, 1);
  pdf_moveto(nullptr, 1, 1);
  pdf_stroke(nullptr);
  EXPECT_FALSE(pdf_save_to_file(nullptr, "x.pdf"));
  pdf_close(nullptr);

  PdfDocument *pdf = cpdf_open(0, nullptr);
  ASSERT_NE(pdf, nullptr);
  // Drawing before any pdf_page_init must also be harmless.
  pdf_moveto(pdf, 1, 1); // no page yet
  pdf_lineto(pdf, 2, 2);
  pdf_stroke(pdf);
  pdf_close(pdf);
}

} // namespace
