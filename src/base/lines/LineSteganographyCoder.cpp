/*
 * Hides a message in polylines by reshaping them. splitSegments cuts each segment into steps of
 * about the tolerance, and each encoder marks symbols on those steps in its own way: a point at
 * i/7 of a step, a turned tick per point, step lengths, or one code per step. BitSource feeds the
 * encoders the message as the positions of its set bits, each byte closed by a byte end, and wraps
 * to the start. LineWidthBitSource yields plain bits instead, followed by a zero run and a one.
 */
#include <Lumivar/lines/LineSteganographyCoder.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reads the message as set bits and byte ends (see the header). The byte
// index wraps to the start when it runs past the last byte.
class BitSource {
public:
  explicit BitSource(const std::string &message) : message_(message) {}

  // The lowest set bit at or above the current bit index of the current
  // byte, or 8 when the byte has no more set bits (a byte end is next).
  int peek()
  {
    // Wrapping here lets the symbol after the last byte end come from the first byte again; every
    // encoder returns early on an empty message, before this could index it.
    if (byte_ >= message_.size())
      byte_ = 0;
    const unsigned value = static_cast<unsigned char>(message_[byte_]);
    // Example: for a byte with only bits 0 and 2 set, successive next calls give 0, 2, then -1.
    for (int b = bit_; b <= 7; ++b)
      if (value & (1u << b))
        return b;
    return 8;
  }
  void takeBit(int b) { bit_ = b + 1; }
  void endByte()
  {
    ++byte_;
    bit_ = 0;
  }
  // The next bit (0..7), or -1 for a byte end.
  int next()
  {
    const int b = peek();
    if (b <= 7) {
      takeBit(b);
      return b;
    }
    endByte();
    return -1;
  }

private:
  const std::string &message_;
  size_t byte_ = 0;
  int bit_ = 0;
};

// One output polyline per segment of the polylines, in order, made from
// the segment's start and end point.
template <class PerSegment>
StegoPolylines perSegment(const StegoPolylines &polylines, PerSegment make)
{
  StegoPolylines result;
  for (const StegoPolyline &line : polylines)
    for (size_t j = 0; j + 1 < line.size(); ++j)
      result.push_back(make(line[j], line[j + 1]));
  return result;
}

} // namespace

LineSteganographyCoder::LineSteganographyCoder(const StegoPolylines &polylines)
    : tolerance(0.1f), polylines_(polylines)
{
}

double LineSteganographyCoder::distance(const StegoPoint &a, const StegoPoint &b)
{
  const StegoPoint d = difference(a, b);
  const double squared = d.x * d.x + d.y * d.y + d.z * d.z;
  // A zero or NaN squared length gives 0.
  return squared > 0.0 ? std::sqrt(squared) : 0.0;
}

StegoPoint LineSteganographyCoder::pointAtDistance(const StegoPoint &a, const StegoPoint &b,
                                                   double s)
{
  const double length = distance(a, b);
  // Returning a for coincident points avoids dividing by a zero length.
  if (length == 0.0)
    return a;
  return sum(a, scale(difference(b, a), s / length));
}

bool LineSteganographyCoder::pointAtRatio(int i, const StegoPoint &a, const StegoPoint &b,
                                          StegoPoint &result)
{
  // i comes from BitSource::next: a byte end (-1) returns false. Otherwise bit 0 lands on a and
  // bit 7 on b.
  if (i < 0 || i > 7)
    return false;
  result = sum(a, scale(difference(b, a), i / 7.0));
  return true;
}

StegoPoint LineSteganographyCoder::difference(const StegoPoint &a, const StegoPoint &b)
{
  return StegoPoint{a.x - b.x, a.y - b.y, a.z - b.z};
}

StegoPoint LineSteganographyCoder::sum(const StegoPoint &a, const StegoPoint &b)
{
  return StegoPoint{a.x + b.x, a.y + b.y, a.z + b.z};
}

StegoPoint LineSteganographyCoder::scale(const StegoPoint &a, double s)
{
  return StegoPoint{a.x * s, a.y * s, a.z * s};
}

StegoPoint LineSteganographyCoder::normalize(const StegoPoint &v)
{
  const double length = distance(v, StegoPoint());
  return length > 0.0 ? scale(v, 1.0 / length) : v;
}

StegoPoint LineSteganographyCoder::rotatedOffset(const StegoPoint &p, const StegoPoint &u,
                                                 double angle, double length, int i)
{
  // Turns u in the xy plane by angle minus i degrees, so each higher bit tilts the tick one degree
  // less and a byte end one degree more; z is kept and the result is rescaled to length.
  const double a = (angle - i) * kPi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const StegoPoint turned{u.x * c - u.y * s, u.x * s + u.y * c, u.z};
  return sum(p, scale(normalize(turned), length));
}

StegoPolylines LineSteganographyCoder::splitSegments() const
{
  const double t = tolerance;
  return perSegment(polylines_, [t](const StegoPoint &start, const StegoPoint &end) {
    StegoPolyline out{start};
    const double length = distance(start, end);
    // A non-finite length or tolerance would never finish the loop.
    if (t > 0.0 && std::isfinite(length) && length - 1.5 * t >= 0.0) {
      double s = 0.0;
      do {
        out.push_back(pointAtDistance(out.back(), end, t));
        s += t;
      } while (!(s > length - 1.5 * t));
    }
    out.push_back(end);
    return out;
  });
}

StegoPolylines LineSteganographyCoder::encodeRatio(const std::string &message, float tol)
{
  tolerance = tol;
  if (message.empty())
    return polylines_;
  BitSource bits(message);
  StegoPolylines result;
  // A byte end at the last sub-segment of a polyline carries over: the next
  // polyline then starts its data one sub-segment later.
  bool byteEnd = false;
  for (const StegoPolyline &q : splitSegments()) {
    // n counts the sub-segments, and l is the index of the current sub-segment's end point.
    const size_t n = q.size() - 1;
    StegoPolyline out{q[0]};
    bool pushNext = true;
    size_t l = 1;
    for (;;) {
      if (pushNext) {
        out.push_back(q[l]);
        pushNext = false;
        if (byteEnd)
          ++l;
      }
      if (l > n)
        break;
      if (byteEnd) {
        out.push_back(q[l]);
        byteEnd = false;
      }
      StegoPoint p;
      // A set bit adds a point on the current sub-segment. A byte end adds none, and the
      // sub-segment's end is pushed on the next round instead.
      if (pointAtRatio(bits.next(), q[l - 1], q[l], p)) {
        out.push_back(p);
        pushNext = true;
      } else {
        byteEnd = true;
      }
      if (++l > n)
        break;
    }
    result.push_back(std::move(out));
  }
  return result;
}

StegoPolylines LineSteganographyCoder::encodeAngle(const std::string &message, float tol,
                                                   float angle, float length)
{
  tolerance = tol;
  if (message.empty())
    return polylines_;
  BitSource bits(message);
  StegoPolylines result;
  for (const StegoPolyline &q : splitSegments()) {
    // Every point of a split segment, both ends included, becomes a two-point polyline: the point
    // and a tick from it. Each point takes one symbol.
    const StegoPoint u = normalize(difference(q[1], q[0]));
    for (const StegoPoint &p : q)
      result.push_back({p, rotatedOffset(p, u, angle, length, bits.next())});
  }
  return result;
}

StegoPolylines LineSteganographyCoder::encodeLength(const std::string &message, float tol)
{
  tolerance = tol;
  if (message.empty())
    return polylines_;
  const double t = tolerance;
  BitSource bits(message);
  return perSegment(polylines_, [t, &bits](const StegoPoint &start, const StegoPoint &end) {
    StegoPolyline out{start};
    const double length = distance(start, end);
    double s = 0.0;
    // One step per round; a pending bit or byte end that does not fit
    // waits behind filler steps, on this segment or the next.
    while (t > 0.0 && std::isfinite(length) && s <= length - t / 8.0) {
      const int b = bits.peek();
      // A bit b is a step of (b + 1) / 8 tolerances and a byte end one of 1.125, so the length
      // alone names the symbol; bit 2 at tolerance 0.1 is a step of 0.0375.
      double step = b <= 7 ? (b + 1) / 8.0 * t : 1.125 * t;
      if (length - step >= s) {
        if (b <= 7)
          bits.takeBit(b);
        else
          bits.endByte();
      } else {
        // The filler step of t / 32 is shorter than any symbol step, so it cannot be mistaken for
        // one.
        step = t / 32.0;
      }
      out.push_back(pointAtDistance(out.back(), end, step));
      s += step;
    }
    return out;
  });
}

StegoPolylines LineSteganographyCoder::encodeColor(const std::string &message, float tol,
                                                   std::vector<int> &codes)
{
  tolerance = tol;
  codes.clear();
  if (message.empty())
    return polylines_;
  BitSource bits(message);
  StegoPolylines result;
  for (const StegoPolyline &q : splitSegments()) {
    for (size_t k = 0; k + 1 < q.size(); ++k) {
      // Each sub-segment becomes a two-point polyline. Its code is 0 .. 7 for a bit or -1 for a
      // byte end, and codes stays aligned with result index for index.
      result.push_back({q[k], q[k + 1]});
      codes.push_back(bits.next());
    }
  }
  return result;
}

LineWidthBitSource::LineWidthBitSource(const std::string &message) : message_(message) {}

bool LineWidthBitSource::next()
{
  // Phase 1 gives the message bits lowest first, byte by byte. Phase 2 then gives zeros until
  // zeroRun_ reaches 16. Phase 3 gives a single one and restarts the message. completed_ counts
  // whole bytes read and zeroBits_ the zeros.
  switch (phase_) {
  case 1: {
    if (message_.empty())
      return false;
    const bool bit = (static_cast<unsigned char>(message_[byte_]) & mask_) != 0;
    mask_ <<= 1;
    // mask_ runs 1, 2, ... 128; shifting past 128 closes the byte.
    if (mask_ > 128) {
      mask_ = 1;
      ++byte_;
      ++completed_;
    }
    if (byte_ >= message_.size()) {
      byte_ = 0;
      phase_ = 2;
    }
    return bit;
  }
  case 2:
    ++zeroBits_;
    if (++zeroRun_ >= 16)
      phase_ = 3;
    return false;
  default:
    zeroRun_ = 0;
    phase_ = 1;
    return true;
  }
}

int LineWidthBitSource::bitsInByte() const
{
  // Counts the bits already taken from the current byte: mask_ 8 means bits 0 to 2 were read,
  // giving 3.
  int bits = 0;
  for (unsigned m = mask_; m > 1; m >>= 1)
    ++bits;
  return bits;
}
