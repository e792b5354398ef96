/*
 * Reads hidden messages back out of written line drawings for tests. readTextPolylines and
 * readPdfStrokes turn output into polylines or PDF strokes, and then a decoder per mode turns
 * geometry, colour or width into tokens or bits. Token streams from the ratio, angle, length and
 * colour decoders go through bytesFromTokens, which ORs bit positions into a byte until a -1 ends
 * it. Width bits go through decodeWidthMessage instead. isRepetitionOf then compares the result
 * with the expected message. The decoders share only small vector helpers and keep no state
 * between calls.
 */
#include "support/SteganographyDecoders.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace lvtest {

namespace {

constexpr double kPi = 3.14159265358979323846;

double dot(const StegoPoint &a, const StegoPoint &b) { return a.x * b.x + a.y * b.y; }
// The z component of the 2-D cross product, positive when b lies counterclockwise from a.
double cross(const StegoPoint &a, const StegoPoint &b) { return a.x * b.y - a.y * b.x; }
// z is set to 0, so all geometry below is measured in the plane.
StegoPoint minus(const StegoPoint &a, const StegoPoint &b) { return {a.x - b.x, a.y - b.y, 0.0}; }
double length(const StegoPoint &a) { return std::sqrt(dot(a, a)); }

bool isNumber(const std::string &token, double &value)
{
  char *end = nullptr;
  value = std::strtod(token.c_str(), &end);
  // True only when strtod consumed the whole token, so operator words such as "RG" are not taken
  // as operands.
  return !token.empty() && end == token.c_str() + token.size();
}

// The nearest integer when value is within `slack` of it.
std::optional<int> nearInteger(double value, double slack)
{
  // Example: nearInteger(2.97, 0.05) gives 3, while nearInteger(2.9, 0.05) gives nothing.
  const double rounded = std::round(value);
  if (std::fabs(value - rounded) > slack)
    return std::nullopt;
  return static_cast<int>(rounded);
}

} // namespace

StegoPolylines readTextPolylines(const std::string &text)
{
  StegoPolylines result;
  StegoPolyline current;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Every empty line closes a polyline, so two empty lines in a row push an empty one; the
    // decoders skip paths too short to carry data.
    if (line.empty()) {
      result.push_back(current);
      current.clear();
      continue;
    }
    std::istringstream fields(line);
    StegoPoint p;
    fields >> p.x >> p.y;
    current.push_back(p);
  }
  if (!current.empty())
    result.push_back(current);
  return result;
}

std::string pdfPageContent(const std::string &expandedPdf)
{
  // qpdf's QDF output puts this comment before the page's content object; the stream data starts
  // after the "stream\n" that follows it.
  const size_t marker = expandedPdf.find("%% Contents for page 1");
  if (marker == std::string::npos)
    return {};
  const size_t begin = expandedPdf.find("stream\n", marker);
  const size_t end = expandedPdf.find("endstream", begin);
  if (begin == std::string::npos || end == std::string::npos)
    return {};
  // 7 is the length of "stream\n"; the text runs up to, but not including, endstream, so it keeps
  // any newline before it.
  return expandedPdf.substr(begin + 7, end - begin - 7);
}

std::vector<PdfStroke> readPdfStrokes(const std::string &expandedPdf)
{
  std::vector<PdfStroke> strokes;
  std::istringstream content(pdfPageContent(expandedPdf));

  PdfStroke current;
  std::vector<double> operands;
  std::string token;
  // Postfix parsing: numbers pile up until an operator word, which uses the last ones; the list is
  // then cleared, so unknown operators simply discard their operands.
  while (content >> token) {
    double value;
    if (isNumber(token, value)) {
      operands.push_back(value);
      continue;
    }
    const size_t n = operands.size();
    if (token == "w" && n >= 1) {
      current.width = operands[n - 1];
    } else if (token == "RG" && n >= 3) {
      for (int i = 0; i < 3; ++i)
        current.rgb[i] = operands[n - 3 + i];
    } else if ((token == "m" || token == "l") && n >= 2) {
      // PDF user space is in points, 72 to the inch, so "144 72 m" gives the point (2, 1).
      current.points.push_back({operands[n - 2] / 72.0, operands[n - 1] / 72.0, 0.0});
    } else if (token == "S") {
      strokes.push_back(current);
      // Width and colour carry over to later strokes as graphics state does; only the points are
      // reset after S.
      current.points.clear();
    }
    operands.clear();
  }
  return strokes;
}

StegoPolylines polylinesOf(const std::vector<PdfStroke> &strokes)
{
  StegoPolylines result;
  for (const PdfStroke &stroke : strokes)
    result.push_back(stroke.points);
  return result;
}

std::string bytesFromTokens(const std::vector<int> &tokens)
{
  std::string bytes;
  unsigned value = 0;
  for (int token : tokens) {
    if (token < 0) {
      bytes.push_back(static_cast<char>(value));
      value = 0;
    } else {
      // Example: tokens 0, 6, -1 give the byte 1 + 64 = 65, 'A'.
      value |= 1u << token;
    }
  }
  return bytes;
}

bool isRepetitionOf(const std::string &decoded, const std::string &message)
{
  if (message.empty() || decoded.size() < message.size())
    return false;
  // Each byte must match the message cycled from its start; "abcab" repeats "abc", but "ab" does
  // not, since it is shorter than the message.
  for (size_t i = 0; i < decoded.size(); ++i)
    if (decoded[i] != message[i % message.size()])
      return false;
  return true;
}

std::vector<int> decodeRatio(const StegoPolylines &polylines)
{
  std::vector<int> tokens;
  // A byte end on the last sub-segment of a path makes the encoder skip the
  // first sub-segment of the next path (or paths, while they have only one).
  bool pendingEnd = false;
  for (const StegoPolyline &path : polylines) {
    if (path.size() < 2)
      continue;
    // Positions along the path's line, measured from its first point.
    size_t far = 0;
    // far is the point most distant from the first, and the path's line is taken as the direction
    // to it.
    for (size_t k = 1; k < path.size(); ++k)
      if (length(minus(path[k], path[0])) > length(minus(path[far], path[0])))
        far = k;
    const StegoPoint along = minus(path[far], path[0]);
    const double span = length(along);
    if (span == 0.0)
      continue;
    const StegoPoint dir{along.x / span, along.y / span, 0.0};

    struct SubSegment {
      double from, to;
      std::optional<double> mark;
    };
    std::vector<SubSegment> subSegments;
    double reach = 0.0;
    for (size_t k = 1; k < path.size(); ++k) {
      // t is the point's position projected onto the line. A point more than 1e-4 beyond the reach
      // so far opens a new sub-segment ending at t. A point at or behind the reach marks the
      // latest sub-segment, and a later mark replaces an earlier one.
      const double t = dot(minus(path[k], path[0]), dir);
      if (t > reach + 1e-4) {
        subSegments.push_back({reach, t, std::nullopt});
        reach = t;
      } else if (!subSegments.empty()) {
        subSegments.back().mark = t;
      }
    }
    for (size_t i = 0; i < subSegments.size(); ++i) {
      if (i == 0 && pendingEnd) {
        // The skipped sub-segment is used up; if it was the path's only one, the skip carries on
        // to the next path.
        pendingEnd = subSegments.size() == 1;
        continue;
      }
      const SubSegment &s = subSegments[i];
      if (s.mark)
        tokens.push_back(static_cast<int>(std::lround(7.0 * (*s.mark - s.from) / (s.to - s.from))));
      else
        tokens.push_back(-1);
      // Only an unmarked last sub-segment sets up the skip for the next path.
      pendingEnd = i + 1 == subSegments.size() && !s.mark;
    }
  }
  return tokens;
}

std::vector<int> decodeAngle(const StegoPolylines &ticks, double angle, double maxSpacing)
{
  std::vector<int> tokens;
  // The token a tick gives against a candidate segment direction, if the
  // angle is one the encoder uses.
  auto read = [angle](const StegoPoint &direction, const StegoPoint &tick) -> std::optional<int> {
    // Signed angle from the segment direction to the tick in degrees, counterclockwise positive.
    // With angle 80, a tick at 77 degrees gives 80 - 77 = 3, one at 81 gives -1, a byte end, and
    // one at 70 gives nothing.
    const double degrees = std::atan2(cross(direction, tick), dot(direction, tick)) * 180.0 / kPi;
    const std::optional<int> whole = nearInteger(angle - degrees, 0.05);
    if (!whole || *whole < -1 || *whole > 7)
      return std::nullopt;
    return *whole;
  };
  for (size_t k = 0; k < ticks.size(); ++k) {
    // Only two-point polylines are ticks; any other polyline is skipped and also gives no
    // direction to the ticks beside it.
    if (ticks[k].size() != 2)
      continue;
    const StegoPoint base = ticks[k][0];
    const StegoPoint tick = minus(ticks[k][1], base);
    // Along a segment the tick bases are at most maxSpacing apart: the
    // previous base (on the same segment unless this is a segment's first
    // point), else the next one gives the direction.
    std::optional<int> token;
    if (k > 0 && ticks[k - 1].size() == 2) {
      const StegoPoint d = minus(base, ticks[k - 1][0]);
      // Bases closer than 1e-4 give no usable direction; bases farther apart than maxSpacing are
      // taken to lie on different segments.
      if (length(d) > 1e-4 && length(d) <= maxSpacing)
        token = read(d, tick);
    }
    if (!token && k + 1 < ticks.size() && ticks[k + 1].size() == 2) {
      const StegoPoint d = minus(ticks[k + 1][0], base);
      if (length(d) > 1e-4 && length(d) <= maxSpacing)
        token = read(d, tick);
    }
    // A tick with no usable neighbour or no valid angle is dropped, not emitted as a token.
    if (token)
      tokens.push_back(*token);
  }
  return tokens;
}

std::vector<int> decodeLength(const StegoPolylines &polylines, double tolerance)
{
  std::vector<int> tokens;
  // With the default tolerance 0.1 the unit is 0.003125: a step of 4 units is bit 0, 32 units is
  // bit 7, 36 units a byte end, and 1 unit is filler.
  const double unit = tolerance / 32.0;
  for (const StegoPolyline &path : polylines) {
    for (size_t k = 1; k < path.size(); ++k) {
      // A step more than 0.2 units away from a whole number of units is not read.
      const std::optional<int> steps = nearInteger(length(minus(path[k], path[k - 1])) / unit, 0.2);
      if (!steps || *steps == 1)
        continue; // filler (or unreadable)
      if (*steps == 36)
        tokens.push_back(-1);
      else if (*steps % 4 == 0 && *steps >= 4 && *steps <= 32)
        tokens.push_back(*steps / 4 - 1);
    }
  }
  return tokens;
}

std::vector<int> decodeColor(const std::vector<PdfStroke> &strokes)
{
  std::vector<int> tokens;
  for (const PdfStroke &stroke : strokes) {
    // Red above one half is a byte end; otherwise blue times 7 gives the bit, so blue 0.571 gives
    // round(3.997) = 4.
    if (stroke.rgb[0] > 0.5)
      tokens.push_back(-1);
    else
      tokens.push_back(static_cast<int>(std::lround(7.0 * stroke.rgb[2])));
  }
  return tokens;
}

std::vector<int> decodeWidthBits(const std::vector<PdfStroke> &strokes, double lineWidth,
                                 double offset)
{
  std::vector<int> bits;
  for (const PdfStroke &stroke : strokes)
    bits.push_back(std::fabs(stroke.width - (lineWidth + offset)) <
                   std::fabs(stroke.width - lineWidth));
  return bits;
}

std::optional<std::string> decodeWidthMessage(const std::vector<int> &bits, size_t length)
{
  std::string bytes;
  size_t i = 0;
  for (;;) {
    // Bits are packed least significant first: 1, 0, 0, 0, 0, 0, 1, 0 give 65.
    for (size_t b = 0; b < length; ++b, i += 8) {
      // A copy cut short returns the bytes finished so far, not nothing.
      if (i + 8 > bits.size())
        return bytes;
      unsigned value = 0;
      for (int k = 0; k < 8; ++k)
        value |= unsigned(bits[i + k] != 0) << k;
      bytes.push_back(static_cast<char>(value));
    }
    // Sixteen 0 bits and a 1 bit, as far as the stream goes.
    for (int k = 0; k < 17; ++k, ++i) {
      // Running out of bits inside a separator still returns the message; a wrong separator bit
      // rejects the whole stream.
      if (i >= bits.size())
        return bytes;
      if (bits[i] != (k == 16 ? 1 : 0))
        return std::nullopt;
    }
  }
}

} // namespace lvtest
