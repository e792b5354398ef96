#include <Lumivar/lines/SoLinePurifier.h>

#include <Lumivar/lines/PixelDirection.h>
#include <Lumivar/stroke/PolylineWalk.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <cmath>
#include <vector>

SO_NODE_SOURCE(SoLinePurifier);

namespace {

// Zig-zag legs longer than this (pixel-space units) are real shape.
const float kZigZagLeg = 5.0f;

float cosineOfDegrees(float degrees)
{
  return std::cos(degrees * float(M_PI / 180.0));
}

// One strip of the read list inside a pass: its projected points and the
// writes the passes make.
class Strip {
public:
  explicit Strip(SoStroke *stroke) : stroke_(stroke), count_(stroke->readList().getNum())
  {
    // Priorities of the read positions as they stand before the pass: the
    // stroke shifts its priority values while entries are inserted.
    for (int32_t p = 0; p < count_; ++p)
      priorities_.push_back(stroke->getPriority(p));
  }

  int32_t s = 0;  // first position
  int32_t t = 0;  // terminator position (count for a missing -1)
  std::vector<SbVec2f> pixel;  // projection of vertex i (position s + i)

  SoStroke *stroke(void) const { return stroke_; }
  int32_t size(void) const { return t - s; }
  int32_t index(int32_t i) const { return stroke_->getIndex(s + i); }
  // Priority of vertex i (-2: the stroke has no priority attribute).
  int32_t priority(int32_t i) const { return priorities_[s + i]; }
  // Writes vertex i from its own position.
  void write(int32_t i, int32_t priority = -2) { stroke_->addIndex(index(i), s + i, priority); }
  void writeSeparator(void) { stroke_->addIndex(-1, terminatorSource(t, count_), -2); }
  // Ends the strip early, at a place that has no separator in the read list.
  void writeInsertedSeparator(void) { stroke_->addIndex(-1, -1, -2); }
  void copy(void)
  {
    for (int32_t i = 0; i < size(); ++i)
      write(i);
    writeSeparator();
  }

private:
  SoStroke *stroke_;
  int32_t count_;
  std::vector<int32_t> priorities_;
};

// The frame of every pass: one modifier pass over the current stroke that
// calls fn(strip) for each strip of two or more vertices. Single-vertex
// strips are copied, empty ones dropped.
template <class Fn>
void purify(SoNode *node, SoAction *action, Fn fn)
{
  SoState *state = action->getState();
  SoStroke *stroke = SoStrokeElement::get(state);
  if (!stroke || stroke->coords.getNum() < 2 || stroke->readList().getNum() < 3)
    return;
  Strip strip(stroke);
  stroke->swapIndexLists();
  const SoMFInt32 &read = stroke->readList();
  walkPolylines(read.getValues(0), read.getNum(), [&](int32_t s, int32_t t) {
    strip.s = s;
    strip.t = t;
    if (strip.size() == 1)
      strip.copy();
    if (strip.size() < 2)
      return;
    strip.pixel.clear();
    for (int32_t i = 0; i < strip.size(); ++i)
      strip.pixel.push_back(
          SoLineModifier::projectToPixel(state, stroke->getCoord(strip.index(i))));
    fn(strip);
  });
  stroke->finishPass();
  SoStrokeElement::set(state, node, stroke);
}

} // namespace

void SoLinePurifier::initClass(void)
{
  // Registered under Node: the field data holds only the own fields.
  SO_NODE_INIT_CLASS(SoLinePurifier, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
}

SoLinePurifier::SoLinePurifier(void)
{
  SO_NODE_CONSTRUCTOR(SoLinePurifier);
  SO_NODE_ADD_FIELD(threshold, (-1.0f));
  SO_NODE_ADD_FIELD(purifyMethod, (ELIMINATE_ZIG_ZAGS));
  SO_NODE_ADD_FIELD(active, (TRUE));
  SO_NODE_DEFINE_ENUM_VALUE(PurifyMethod, ELIMINATE_SUBPIXEL_LENGTHS);
  SO_NODE_DEFINE_ENUM_VALUE(PurifyMethod, ELIMINATE_ZIG_ZAGS);
  SO_NODE_DEFINE_ENUM_VALUE(PurifyMethod, ELIMINATE_SHARP_ANGLES);
  SO_NODE_DEFINE_ENUM_VALUE(PurifyMethod, ELIMINATE_SHORT_SEGMENTS);
  SO_NODE_SET_SF_ENUM_TYPE(purifyMethod, PurifyMethod);
}

SoLinePurifier::~SoLinePurifier()
{
}

void SoLinePurifier::GLRender(SoGLRenderAction *action)
{
  // Works on the stroke, which a render cache does not capture.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLinePurifier::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLinePurifier::doAction(SoAction *action)
{
  if (!active.getValue())
    return;
  static const float defaults[] = {2.0f, 90.0f, 45.0f, 5.0f};
  const int method = purifyMethod.getValue();
  if (method < ELIMINATE_SUBPIXEL_LENGTHS || method > ELIMINATE_SHORT_SEGMENTS)
    return;
  // The default stays in the field, also for a method chosen later.
  if (threshold.getValue() < 0.0f)
    threshold.setValue(defaults[method]);
  switch (method) {
  case ELIMINATE_SUBPIXEL_LENGTHS:
    eliminateSubpixelLengths(action);
    break;
  case ELIMINATE_ZIG_ZAGS:
    eliminateZigZags(action);
    break;
  case ELIMINATE_SHARP_ANGLES:
    eliminateSharpAngles(action);
    break;
  case ELIMINATE_SHORT_SEGMENTS:
    eliminateShortSegments(action);
    break;
  }
}

void SoLinePurifier::eliminateSubpixelLengths(SoAction *action)
{
  const float limit = threshold.getValue();
  purify(this, action, [&](Strip &strip) {
    // The last kept vertex; the strip's pixel length over kept vertices.
    int32_t anchor = 0;
    float length = 0.0f;
    for (int32_t i = 1; i < strip.size(); ++i) {
      const float d = (strip.pixel[i] - strip.pixel[anchor]).length();
      if (d <= limit && strip.priority(anchor) != 1)
        continue;
      strip.write(anchor);
      anchor = i;
      length += d;
    }
    // A strip without pixel length disappears, separator included.
    if (length > 0.0f) {
      strip.write(anchor);
      strip.writeSeparator();
    }
  });
}

void SoLinePurifier::eliminateShortSegments(SoAction *action)
{
  const float limit = threshold.getValue();
  purify(this, action, [&](Strip &strip) {
    const int32_t last = strip.size() - 1;
    int32_t anchor = 0;
    int32_t written = 0;  // anchors written in this strip
    for (int32_t i = 1; i <= last; ++i) {
      const SbVec2f &p = strip.pixel[anchor];
      const SbVec2f &q = strip.pixel[i];
      const float d = (p - q).length();
      if (i == last) {
        if (d >= limit || (written > 0 && strip.priority(i - 1) == 1)) {
          strip.write(anchor);
          strip.write(i);
        } else if (written > 0) {
          strip.write(i);
        } else {
          return;  // too short as a whole: the strip disappears
        }
      } else if (d >= limit) {
        strip.write(anchor);
        ++written;
        anchor = i;
      } else if ((p - q).dot(q - strip.pixel[i + 1]) > 0.0f) {
        // Goes on in about the same direction: skip v unless it must stay.
        if (strip.priority(i) == 1) {
          strip.write(anchor);
          ++written;
          anchor = i;
        }
      } else {
        // Turns back at v.
        if (strip.priority(i - 1) != 0) {
          strip.write(anchor);
          ++written;
        }
        anchor = i;
      }
    }
    strip.writeSeparator();
  });
}

void SoLinePurifier::eliminateZigZags(SoAction *action)
{
  const float cosLimit = cosineOfDegrees(threshold.getValue());
  purify(this, action, [&](Strip &strip) {
    if (strip.size() <= 3) {
      strip.copy();
      return;
    }
    SoStroke *stroke = strip.stroke();
    // A window point: a vertex of the strip (i >= 0) or a merged midpoint
    // (i == -1: an inserted vertex, priority 0, written when it is made).
    struct Point {
      int32_t index;
      int32_t i;
      SbVec2f pixel;
    };
    auto vertex = [&](int32_t i) { return Point{strip.index(i), i, strip.pixel[i]}; };
    auto priority = [&](const Point &p) { return p.i < 0 ? 0 : strip.priority(p.i); };
    auto write = [&](const Point &p) {
      if (p.i >= 0)
        strip.write(p.i);
    };
    Point a = vertex(0);
    Point b = vertex(1);
    Point c = vertex(2);
    write(a);
    for (int32_t j = 3; j < strip.size(); ++j) {
      const Point d = vertex(j);
      const SbVec2f ab = a.pixel - b.pixel;
      const SbVec2f cb = c.pixel - b.pixel;
      const SbVec2f dc = d.pixel - c.pixel;
      const bool zigZag = unitOrZero(ab).dot(unitOrZero(cb)) > cosLimit &&
                          unitOrZero(-cb).dot(unitOrZero(dc)) > cosLimit &&
                          ab.length() <= kZigZagLeg && cb.length() <= kZigZagLeg &&
                          dc.length() <= kZigZagLeg && priority(b) == 0 && priority(c) == 0;
      if (zigZag) {
        const SbVec3f middle = (stroke->getCoord(b.index) + stroke->getCoord(c.index)) * 0.5f;
        b = Point{stroke->addCoord(middle), -1, (b.pixel + c.pixel) * 0.5f};
        stroke->addIndex(b.index, -1, -2);
        c = d;
      } else {
        write(b);
        a = b;
        b = c;
        c = d;
      }
    }
    write(b);
    write(c);
    strip.writeSeparator();
  });
}

void SoLinePurifier::eliminateSharpAngles(SoAction *action)
{
  const float cosLimit = cosineOfDegrees(threshold.getValue());
  purify(this, action, [&](Strip &strip) {
    strip.write(0);
    int32_t b = 1;
    SbVec2f in = unitOrZero(strip.pixel[0] - strip.pixel[1]);
    for (int32_t c = 2; c < strip.size(); ++c) {
      const SbVec2f out = unitOrZero(strip.pixel[c] - strip.pixel[b]);
      // The angle at b is smaller than the threshold: the strip ends at b
      // and a new one starts there.
      if (in.dot(out) > cosLimit) {
        strip.write(b, 1);
        strip.writeInsertedSeparator();
      }
      strip.write(b, 1);
      b = c;
      in = -out;
    }
    strip.write(b);
    strip.writeSeparator();
  });
}
