#include <Lumivar/lines/SoLineParameterization.h>

#include <Lumivar/lines/StrokeTextureSize.h>
#include <Lumivar/stroke/SoGSTexParameter.h>
#include <Lumivar/stroke/SoLineParameterizationElement.h>
#include <Lumivar/stroke/SoStroke.h>
#include <Lumivar/stroke/SoStrokeElement.h>

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>

#include <algorithm>
#include <cmath>

SO_NODE_SOURCE(SoLineParameterization);

namespace {

// Tile ends inserted into one segment at most. A point near the eye plane
// projects to an enormous pixel length; such a segment restarts the
// texture at its end instead of receiving millions of vertices.
const int32_t kMaxTileEndsPerSegment = 10000;

// One traversal's pass over a stroke: writes the new list and the
// parameter of every written entry.
class Tiling {
public:
  Tiling(SoState *state, SoStroke *stroke, SoGSTexParameter *parameter, float tile)
      : state_(state), stroke_(stroke), parameter_(parameter), tile_(tile)
  {
  }

  void run(void)
  {
    const SoMFInt32 &read = stroke_->readList();
    const int32_t n = read.getNum();
    polylineLength_ = polylineLength(0);
    for (int32_t p = 0; p < n; ++p) {
      const int32_t e = read[p];
      if (e == -1) {
        endPolyline(p);
        // Every polyline starts a tile of its own, also one that collapses.
        polylineLength_ = polylineLength(p + 1);
        segment_ = 0.0f;
        t_ = 0.0f;
        continue;
      }
      vertex(p, e);
      if (p + 1 < n && read[p + 1] != -1)
        segment_ = distance(stroke_->getCoord(e), stroke_->getCoord(read[p + 1]));
    }
    if (n > 0 && read[n - 1] != -1)
      endPolyline(-1);  // the list lacked its last separator
  }

private:
  float distance(const SbVec3f &a, const SbVec3f &b) const
  {
    return SoLineModifier::pixelDistance(state_, a, b);
  }

  // Pixel length of the polyline that starts at read position `start`.
  float polylineLength(int32_t start) const
  {
    const SoMFInt32 &read = stroke_->readList();
    float length = 0.0f;
    for (int32_t q = start; q + 1 < read.getNum() && read[q] != -1 && read[q + 1] != -1; ++q)
      length += distance(stroke_->getCoord(read[q]), stroke_->getCoord(read[q + 1]));
    return length;
  }

  void write(int32_t index, int32_t source, int32_t priority, float value)
  {
    const int32_t k = stroke_->addIndex(index, source, priority);
    parameter_->setValue(k, value);
    if (lastIndex_ == -1 && index != -1)
      polylineStart_ = k;
    lastIndex_ = index;
    lastPosition_ = k;
    lastValue_ = value;
  }

  // An empty polyline is dropped. One that ends on a tile start ends at 1
  // instead, unless it has a single vertex: a polyline never starts at 1.
  void endPolyline(int32_t p)
  {
    if (lastIndex_ == -1)
      return;
    if (lastValue_ == 0.0f && lastPosition_ != polylineStart_)
      parameter_->setValue(lastPosition_, 1.0f);
    write(-1, p, -2, -1.0f);
  }

  void vertex(int32_t p, int32_t e)
  {
    if (polylineLength_ <= 0.0f) {
      // No pixel length: the polyline collapses onto its first vertex.
      if (lastIndex_ == -1)
        write(e, p, 1, 0.0f);
      else
        write(lastIndex_, p, t_ == 0.0f || t_ == 1.0f ? 1 : 0, t_);
      return;
    }
    if (segment_ == 0.0f || !std::isfinite(segment_) ||
        segment_ / tile_ > float(kMaxTileEndsPerSegment)) {
      write(e, p, 1, 0.0f);
      t_ = 0.0f;
      return;
    }
    const float remaining = tile_ - t_ * tile_;
    if (remaining >= segment_) {
      t_ += segment_ / tile_;
      if (t_ == 1.0f) {
        write(e, p, 1, 1.0f);
        t_ = 0.0f;
      } else {
        write(e, p, -2, t_);
      }
      return;
    }
    splitSegment(p, e, remaining);
  }

  // The current tile ends inside the segment from the last written vertex
  // to e: insert a vertex with parameter 1 at every tile end.
  void splitSegment(int32_t p, int32_t e, float remaining)
  {
    const SbVec3f end = stroke_->getCoord(e);
    SbVec3f q = stroke_->getCoord(lastIndex_);
    q += (end - q) * (remaining / segment_);
    write(stroke_->addCoord(q), -1, 1, 1.0f);
    t_ = 0.0f;
    for (int32_t inserted = 1;; ++inserted) {
      const float d = distance(q, end);
      if (!std::isfinite(d) || (d > tile_ && inserted >= kMaxTileEndsPerSegment)) {
        write(e, p, 1, 0.0f);
        return;
      }
      if (d < tile_) {
        t_ = d / tile_;
        write(e, p, -2, t_);
        return;
      }
      if (d == tile_) {
        write(e, p, 1, 1.0f);
        return;
      }
      q += (end - q) * (tile_ / d);
      write(stroke_->addCoord(q), -1, 1, 1.0f);
    }
  }

  SoState *state_;
  SoStroke *stroke_;
  SoGSTexParameter *parameter_;
  float tile_;
  float polylineLength_ = 0.0f;  // D: pixel length of the current polyline
  float segment_ = 0.0f;         // pixel length from the previous vertex
  float t_ = 0.0f;               // parameter reached at the last vertex
  int32_t lastIndex_ = -1;       // -1: nothing written or a separator
  int32_t lastPosition_ = -1;
  int32_t polylineStart_ = -1;
  float lastValue_ = 0.0f;
};

} // namespace

void SoLineParameterization::initClass(void)
{
  SoLineParameterizationElement::initClass();
  // Registered under Node: no fields, not even modifyMethod.
  SO_NODE_INIT_CLASS(SoLineParameterization, SoNode, "Node");
  SO_ENABLE(SoGLRenderAction, SoStrokeElement);
  SO_ENABLE(SoCallbackAction, SoStrokeElement);
}

SoLineParameterization::SoLineParameterization(void)
{
  SO_NODE_CONSTRUCTOR(SoLineParameterization);
}

SoLineParameterization::~SoLineParameterization()
{
}

void SoLineParameterization::GLRender(SoGLRenderAction *action)
{
  // Works on the stroke, which a render cache does not capture.
  SoCacheElement::invalidate(action->getState());
  doAction(action);
}

void SoLineParameterization::callback(SoCallbackAction *action)
{
  doAction(action);
}

void SoLineParameterization::doAction(SoAction *action)
{
  SoState *state = action->getState();
  const SbVec2s size = currentTextureSize(state);
  const float tile = float(std::max(size[0], size[1]));
  SoStroke *stroke = SoStrokeElement::get(state);
  if (!stroke || stroke->coords.getNum() < 2 || stroke->readList().getNum() < 3 || tile <= 0.0f)
    return;

  stroke->swapIndexLists();
  // The parameters are written for the new list here; the remap that
  // follows must leave them.
  SoGSTexParameter *parameter = nullptr;
  stroke->getTexParameterAttribute(parameter, state, true);
  parameter->valid = false;
  parameter->textureSize = tile;
  Tiling(state, stroke, parameter, tile).run();
  stroke->finishPass();
  stroke->addAttribute(parameter);
  SoStrokeElement::set(state, this, stroke);
}
