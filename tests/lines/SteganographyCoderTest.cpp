// The line steganography encoders and their writers, without a scene: each
// mode is read back by the test decoders from what its writer produced.

#include "support/PdfTools.h"
#include "support/SteganographyDecoders.h"

#include <Lumivar/lines/LineSteganographyCoder.h>
#include <Lumivar/lines/PdfKit.h>
#include <Lumivar/lines/SoLineOutput.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

namespace {

using Coder = LineSteganographyCoder;

constexpr double kPi = 3.14159265358979323846;

// Zero byte, bytes >= 128 and one without set bits but the top one.
const std::string kMessage("L\0\x80\xffv", 5);

StegoPolyline horizontal(double length) { return {{0.0, 0.0, 0.0}, {length, 0.0, 0.0}}; }

// Three zig-zag strips of 40 points each, about 0.5 inch per segment, far
// enough apart that no tick of one strip comes near another strip.
StegoPolylines zigzags()
{
  StegoPolylines strips;
  for (int s = 0; s < 3; ++s) {
    StegoPolyline strip;
    for (int k = 0; k < 40; ++k)
      strip.push_back({0.2 + 0.17 * k, 0.5 + 2.5 * s + (k % 2) * 0.45, 0.0});
    strips.push_back(strip);
  }
  return strips;
}

std::vector<double> xs(const StegoPolyline &line)
{
  std::vector<double> result;
  for (const StegoPoint &p : line)
    result.push_back(p.x);
  return result;
}

void expectNear(const std::vector<double> &actual, const std::vector<double> &expected)
{
  ASSERT_GE(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-6) << "point " << i;
}

// Writes a page through the kit with a writer, compression off, and returns
// its stroked paths.
std::vector<lvtest::PdfStroke> strokesOfPage(const std::function<void(PdfDocument *)> &draw)
{
  lvtest::TempDir dir;
  const std::string path = dir.file("page.pdf");
  PdfDocument *pdf = cpdf_open(0, nullptr);
  pdf_enable_compression(pdf, 0);
  pdf_init(pdf);
  pdf_page_init(pdf, 1, 0, "0 0 600 600", "0 0 600 600");
  draw(pdf);
  pdf_finalize(pdf);
  EXPECT_TRUE(pdf_save_to_file(pdf, path.c_str()));
  pdf_close(pdf);
  EXPECT_EQ(lvtest::qpdfCheck(path).exitCode, 0);
  return lvtest::readPdfStrokes(lvtest::qpdfExpand(path));
}

std::string textOf(const std::function<void(std::ostream &)> &write)
{
  std::ostringstream out;
  write(out);
  return out.str();
}

TEST(SteganographyCoder, SplitSegmentsResamplesEveryTolerance)
{
  const struct {
    double length;
    std::vector<double> expected;
  } cases[] = {
      {1.0, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
      {0.26, {0, 0.1, 0.2, 0.26}}, // last gap 0.06: at least half the tolerance
      {0.2, {0, 0.1, 0.2}},
      {0.14, {0, 0.14}},           // shorter than 1.5 x tolerance: unchanged
      {0.0, {0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.length);
    const StegoPolylines split = Coder({horizontal(c.length)}).splitSegments();
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].size(), c.expected.size());
    expectNear(xs(split[0]), c.expected);
  }
  // One output polyline per segment; a one-point polyline gives nothing.
  const StegoPolylines split =
      Coder({{{0, 0, 0}}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}}).splitSegments();
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0].front().y, 0.0);
  EXPECT_EQ(split[1].front().y, 1.0);
  EXPECT_EQ(split[1].back().x, 1.0);
}

// The worked examples of the letter A (bits 0 and 6) on a one-inch line.
TEST(SteganographyCoder, LetterAInEachMode)
{
  const StegoPolylines line = {horizontal(1.0)};

  // Ratio: Q0 Q1 [Q0] Q2 [6/7 of Q1-Q2] Q3, no point on Q2-Q3, Q4 [Q3] ...
  const StegoPolylines ratio = Coder(line).encodeRatio("A", 0.1f);
  ASSERT_EQ(ratio.size(), 1u);
  expectNear(xs(ratio[0]), {0, 0.1, 0, 0.2, 0.1 + 0.6 / 7, 0.3, 0.4, 0.3, 0.5,
                            0.4 + 0.6 / 7, 0.6, 0.7, 0.6});

  // Colour: green, bit 6 and red, repeating.
  std::vector<int> codes;
  const StegoPolylines pieces = Coder(line).encodeColor("A", 0.1f, codes);
  ASSERT_EQ(pieces.size(), 10u);
  EXPECT_EQ(codes, (std::vector<int>{0, 6, -1, 0, 6, -1, 0, 6, -1, 0}));
  const std::vector<lvtest::PdfStroke> strokes =
      strokesOfPage([&](PdfDocument *pdf) { SoLineOutput::writeColorSteganoPDF(pdf, line, "A"); });
  ASSERT_EQ(strokes.size(), 10u);
  const double expected[3][3] = {{0, 1, 0}, {0, 1 / 7.0, 6 / 7.0}, {1, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(strokes[i].rgb[c], expected[i][c], 1e-4) << "piece " << i;

  // Angle: ticks at 80, 74 and 81 degrees, 0.1 inch long, one per point.
  const StegoPolylines ticks = Coder(line).encodeAngle("A", 0.1f, 80.0f, 0.1f);
  ASSERT_EQ(ticks.size(), 11u);
  const double degrees[] = {80, 74, 81, 80, 74, 81};
  for (int i = 0; i < 6; ++i) {
    const StegoPoint d = Coder::difference(ticks[i][1], ticks[i][0]);
    EXPECT_NEAR(std::atan2(d.y, d.x) * 180 / kPi, degrees[i], 1e-6);
    EXPECT_NEAR(Coder::distance(ticks[i][0], ticks[i][1]), 0.1, 1e-6);
    EXPECT_NEAR(ticks[i][0].x, 0.1 * i, 1e-6);
  }

  // Length: steps of 1/8, 7/8 and 9/8 tolerance.
  const StegoPolylines length = Coder(line).encodeLength("A", 0.1f);
  ASSERT_EQ(length.size(), 1u);
  expectNear(xs(length[0]), {0, 0.0125, 0.1, 0.2125, 0.225, 0.3125, 0.425});
}

TEST(SteganographyCoder, ShortSegmentsAndSinglePoints)
{
  // Shorter than 1.5 x tolerance: still one sub-segment carrying a bit.
  std::vector<int> codes;
  EXPECT_EQ(Coder({horizontal(0.1)}).encodeColor("A", 0.1f, codes).size(), 1u);
  EXPECT_EQ(codes, std::vector<int>{0});
  const StegoPolylines ratio = Coder({horizontal(0.1)}).encodeRatio("A", 0.1f);
  ASSERT_EQ(ratio.size(), 1u);
  expectNear(xs(ratio[0]), {0, 0.1, 0});
  EXPECT_EQ(Coder({horizontal(0.1)}).encodeAngle("A", 0.1f, 80, 0.1f).size(), 2u);

  // Length on a segment shorter than the smallest step: a one-point path,
  // drawn as a moveto and a stroke.
  const StegoPolylines length = Coder({horizontal(0.01)}).encodeLength("A", 0.1f);
  ASSERT_EQ(length.size(), 1u);
  EXPECT_EQ(length[0].size(), 1u);

  // A strip of one point contributes nothing to any mode.
  const StegoPolylines single = {{{1, 1, 0}}};
  EXPECT_TRUE(Coder(single).encodeRatio("A", 0.1f).empty());
  EXPECT_TRUE(Coder(single).encodeAngle("A", 0.1f, 80, 0.1f).empty());
  EXPECT_TRUE(Coder(single).encodeLength("A", 0.1f).empty());
  EXPECT_TRUE(Coder(single).encodeColor("A", 0.1f, codes).empty());
}

// An empty message leaves the drawing as it is instead of reading past it.
TEST(SteganographyCoder, EmptyMessageKeepsTheLines)
{
  const StegoPolylines lines = zigzags();
  std::vector<int> codes{1};
  for (const StegoPolylines &result :
       {Coder(lines).encodeRatio("", 0.1f), Coder(lines).encodeAngle("", 0.1f, 80, 0.1f),
        Coder(lines).encodeLength("", 0.1f), Coder(lines).encodeColor("", 0.1f, codes)}) {
    ASSERT_EQ(result.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(xs(result[i]), xs(lines[i]));
  }
  EXPECT_TRUE(codes.empty());
  // The colour writer then strokes the lines in the document's colour.
  const auto strokes = strokesOfPage(
      [&](PdfDocument *pdf) { SoLineOutput::writeColorSteganoPDF(pdf, lines, ""); });
  ASSERT_EQ(strokes.size(), lines.size());
  EXPECT_EQ(strokes[0].points.size(), lines[0].size());
}

// Every geometric mode, written by its writers and read back by the
// decoders: the message, zero byte and high bytes included, repeats over
// the drawing; the bit position runs on across strips and segments.
TEST(SteganographyCoder, WritersRoundTripEveryMode)
{
  const StegoPolylines lines = zigzags();
  using Decode = std::function<std::vector<int>(const StegoPolylines &)>;
  const Decode ratio = [](const StegoPolylines &p) { return lvtest::decodeRatio(p); };
  const Decode angle = [](const StegoPolylines &p) { return lvtest::decodeAngle(p); };
  const Decode length = [](const StegoPolylines &p) { return lvtest::decodeLength(p); };
  const struct {
    const char *name;
    std::function<void(std::ostream &)> text;
    std::function<void(PdfDocument *)> pdf;
    Decode decode;
  } modes[] = {
      {"ratio", [&](std::ostream &o) { SoLineOutput::writeRatioSteganoTXT(o, lines, kMessage); },
       [&](PdfDocument *d) { SoLineOutput::writeRatioSteganoPDF(d, lines, kMessage); }, ratio},
      {"angle", [&](std::ostream &o) { SoLineOutput::writeAngleSteganoTXT(o, lines, kMessage); },
       [&](PdfDocument *d) { SoLineOutput::writeAngleSteganoPDF(d, lines, kMessage); }, angle},
      {"length", [&](std::ostream &o) { SoLineOutput::writeLengthSteganoTXT(o, lines, kMessage); },
       [&](PdfDocument *d) { SoLineOutput::writeLengthSteganoPDF(d, lines, kMessage); }, length},
  };
  for (const auto &mode : modes) {
    SCOPED_TRACE(mode.name);
    const std::string fromText =
        lvtest::bytesFromTokens(mode.decode(lvtest::readTextPolylines(textOf(mode.text))));
    EXPECT_GE(fromText.size(), 3 * kMessage.size());
    EXPECT_TRUE(lvtest::isRepetitionOf(fromText, kMessage));
    const std::string fromPdf =
        lvtest::bytesFromTokens(mode.decode(lvtest::polylinesOf(strokesOfPage(mode.pdf))));
    EXPECT_EQ(fromPdf, fromText);
  }
  const std::string colours = lvtest::bytesFromTokens(lvtest::decodeColor(strokesOfPage(
      [&](PdfDocument *pdf) { SoLineOutput::writeColorSteganoPDF(pdf, lines, kMessage); })));
  EXPECT_GE(colours.size(), 3 * kMessage.size());
  EXPECT_TRUE(lvtest::isRepetitionOf(colours, kMessage));
}

// A drawing too small for the message carries its beginning.
TEST(SteganographyCoder, ShortDrawingCarriesAPrefix)
{
  const StegoPolylines lines = {horizontal(0.5)};
  const std::string ratio = lvtest::bytesFromTokens(
      lvtest::decodeRatio(Coder(lines).encodeRatio(kMessage, 0.1f)));
  ASSERT_FALSE(ratio.empty());
  EXPECT_LT(ratio.size(), kMessage.size());
  EXPECT_EQ(ratio, kMessage.substr(0, ratio.size()));
}

// The width mode's bits: the byte 0x41 over 30 segments is 1,0,0,0,0,0,1,0,
// sixteen zeros, a one, and five bits of the byte again.
TEST(SteganographyCoder, WidthBitsOfTheLetterA)
{
  LineWidthBitSource bits("A");
  std::vector<int> taken;
  for (int i = 0; i < 30; ++i)
    taken.push_back(bits.next());
  std::vector<int> expected = {1, 0, 0, 0, 0, 0, 1, 0};
  expected.insert(expected.end(), 16, 0);
  expected.insert(expected.end(), {1, 1, 0, 0, 0, 0});
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(bits.completedBytes(), 1);
  EXPECT_EQ(bits.bitsInByte(), 5);
  EXPECT_EQ(bits.zeroBytes(), 2.0);
  EXPECT_EQ(lvtest::decodeWidthMessage(taken, 1), std::optional<std::string>("A"));
}

} // namespace
