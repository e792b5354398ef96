#ifndef LUMIVAR_LINES_LINESTEGANOGRAPHYCODER_H
#define LUMIVAR_LINES_LINESTEGANOGRAPHYCODER_H

// Hiding the bytes of a message in a vector line drawing. The drawing is a
// list of polylines in page coordinates (inches, origin at the page's
// lower-left corner, z unused). Messages are byte strings with an explicit
// length: zero bytes and bytes >= 128 are message bytes like any other.
//
// Bit source shared by the geometric encoders: the message is read byte by
// byte, each byte as its set bits in rising order (bits 0..7) followed by one
// byte end; after the last byte the message starts again at its first byte.

#include <cstdint>
#include <string>
#include <vector>

struct StegoPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

typedef std::vector<StegoPoint> StegoPolyline;
typedef std::vector<StegoPolyline> StegoPolylines;

// Rewrites a copy of the polylines so that they carry a message. Every
// encoder keeps its bit position across all polylines of one call and
// starts at bit 0 of byte 0. An empty message returns the polylines
// unchanged (and no colour codes).
class LineSteganographyCoder {
public:
  // Copies the polylines; tolerance starts at 0.1.
  explicit LineSteganographyCoder(const StegoPolylines &polylines);

  // Spacing of the resampled points (inches); each encoder sets it from its
  // argument.
  float tolerance;

  // |a - b|; 0 when the squared length is not positive.
  static double distance(const StegoPoint &a, const StegoPoint &b);
  // a + s / distance(a, b) x (b - a); a itself when a and b coincide.
  static StegoPoint pointAtDistance(const StegoPoint &a, const StegoPoint &b, double s);
  // For 0 <= i <= 7: result = a + i / 7 x (b - a) and true; otherwise false.
  static bool pointAtRatio(int i, const StegoPoint &a, const StegoPoint &b, StegoPoint &result);
  static StegoPoint difference(const StegoPoint &a, const StegoPoint &b);
  static StegoPoint sum(const StegoPoint &a, const StegoPoint &b);
  static StegoPoint scale(const StegoPoint &a, double s);
  // v / |v|; a zero vector stays zero.
  static StegoPoint normalize(const StegoPoint &v);
  // p + length x normalize(u turned counter-clockwise about z by
  // (angle - i) degrees).
  static StegoPoint rotatedOffset(const StegoPoint &p, const StegoPoint &u, double angle,
                                  double length, int i);

  // One output polyline per input segment: its start point, inner points
  // every `tolerance` from it while at least 1.5 x tolerance remain, and its
  // end point. Segments shorter than 1.5 x tolerance stay two points;
  // polylines of fewer than two points yield nothing.
  StegoPolylines splitSegments() const;

  // Ratio mode: on the resampled segments, each set bit b adds a point at
  // b/7 of the sub-segment just drawn (the path steps back onto it); a
  // sub-segment without such a point ends the byte.
  StegoPolylines encodeRatio(const std::string &message, float tolerance);
  // Angle mode: one two-point tick per resampled point, `length` long, at
  // (angle - b) degrees from its segment's direction for bit b and at
  // (angle + 1) degrees for a byte end. The lines themselves are not drawn.
  StegoPolylines encodeAngle(const std::string &message, float tolerance, float angle,
                             float length);
  // Length mode: per input segment, a path from its start whose steps are
  // (b + 1) / 8 x tolerance for bit b, 1.125 x tolerance for a byte end and
  // tolerance / 32 as filler where the next step does not fit.
  StegoPolylines encodeLength(const std::string &message, float tolerance);
  // Colour mode: every resampled sub-segment as a two-point polyline, with
  // its code in `codes`: b for bit b, -1 for a byte end.
  StegoPolylines encodeColor(const std::string &message, float tolerance,
                             std::vector<int> &codes);

private:
  StegoPolylines polylines_;
};

// The bit sequence of the line-width mode, one bit per drawn segment: the
// message bytes in order, each least significant bit first, then sixteen 0
// bits and one 1 bit, and again from the first byte. Counts what it handed
// out for the summary line. The message must not be empty.
class LineWidthBitSource {
public:
  explicit LineWidthBitSource(const std::string &message);

  bool next();

  // Message bytes completed so far, repeats counted.
  int completedBytes() const { return completed_; }
  // Bits taken from the byte in progress (0..7).
  int bitsInByte() const;
  // Zero-run bits handed out, divided by 8.
  double zeroBytes() const { return zeroBits_ / 8.0; }

private:
  std::string message_;
  int phase_ = 1; // 1 message, 2 zero run, 3 marker
  size_t byte_ = 0;
  unsigned mask_ = 1;
  int completed_ = 0;
  int zeroRun_ = 0;
  int zeroBits_ = 0;
};

#endif // LUMIVAR_LINES_LINESTEGANOGRAPHYCODER_H
