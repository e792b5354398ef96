#ifndef LUMIVAR_TESTS_STEGANOGRAPHYDECODERS_H
#define LUMIVAR_TESTS_STEGANOGRAPHYDECODERS_H

// Test-only readers of the line steganography: they take what the line
// output wrote (text point lists, or the content of an uncompressed PDF
// page) and read the hidden message back, knowing only the encodings, not
// the drawing that was encoded.
//
// The geometric modes (ratio, angle, colour, length) give a token stream:
// 0..7 for a set bit, -1 for a byte end; bytesFromTokens turns it into the
// message bytes, repeats included.

#include <Lumivar/lines/LineSteganographyCoder.h>

#include <optional>
#include <string>
#include <vector>

namespace lvtest {

// One stroked path of a PDF page: points in inches, with the line width
// (points) and stroke colour in force when it was painted.
struct PdfStroke {
  StegoPolyline points;
  double width = 1.0;
  double rgb[3] = {0.0, 0.0, 0.0};
};

// Polylines of a text point list: one "x y" line per point, an empty line
// after each polyline.
StegoPolylines readTextPolylines(const std::string &text);
// The content stream of the first page of a file as qpdfExpand gives it;
// empty when there is none.
std::string pdfPageContent(const std::string &expandedPdf);
// The stroked paths of the first page of a file as qpdfExpand gives it
// (content streams decompressed). Understands w, RG, m, l, S and ignores
// other operators.
std::vector<PdfStroke> readPdfStrokes(const std::string &expandedPdf);
StegoPolylines polylinesOf(const std::vector<PdfStroke> &strokes);

// The bytes of a token stream: the set bits up to each byte end; a
// trailing unfinished byte is dropped.
std::string bytesFromTokens(const std::vector<int> &tokens);
// True when `decoded` is `message` repeated (the last copy may be cut).
bool isRepetitionOf(const std::string &decoded, const std::string &message);

// Ratio mode: per polyline, points that move on along the line are the
// resampled points, points that step back onto the sub-segment just drawn
// carry a bit by where they lie (b/7); a sub-segment without one is a byte
// end.
std::vector<int> decodeRatio(const StegoPolylines &polylines);
// Angle mode: each two-point tick is read by its angle to its segment,
// whose direction comes from the neighbouring tick bases (ticks are at most
// maxSpacing apart along a segment).
std::vector<int> decodeAngle(const StegoPolylines &ticks, double angle = 80.0,
                             double maxSpacing = 0.15);
// Length mode: the step lengths of each path; filler steps are skipped.
std::vector<int> decodeLength(const StegoPolylines &polylines, double tolerance = 0.1);
// Colour mode: red is a byte end, (0, 1 - b/7, b/7) bit b.
std::vector<int> decodeColor(const std::vector<PdfStroke> &strokes);

// Width mode: one bit per stroked segment, 1 where the width is nearer to
// lineWidth + offset than to lineWidth.
std::vector<int> decodeWidthBits(const std::vector<PdfStroke> &strokes, double lineWidth,
                                 double offset);
// The message bytes of a width-mode bit stream for a message of `length`
// bytes: copies of 8 x length bits, each followed by sixteen 0 bits and a 1
// bit; an unfinished copy gives its complete bytes. Nothing when a
// separator is wrong.
std::optional<std::string> decodeWidthMessage(const std::vector<int> &bits, size_t length);

} // namespace lvtest

#endif // LUMIVAR_TESTS_STEGANOGRAPHYDECODERS_H
