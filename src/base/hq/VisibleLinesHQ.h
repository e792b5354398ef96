#ifndef LUMIVAR_HQ_VISIBLELINESHQ_H
#define LUMIVAR_HQ_VISIBLELINESHQ_H

#include <Lumivar/hq/LineVertexListHQ.h>

#include <functional>
#include <vector>

class SoState;
class SurfaceVisibilityHQ;

// The pieces of an HQ line set that lie on surface the eye sees. A polyline
// that passes behind a nearer part of the model ends where it leaves the
// seen surface and starts again where it comes back, so every piece gets
// the caps of any line end. The per-vertex thickness and density
// follow the points: inserted ends take the values interpolated there.
class VisibleLinesHQ {
public:
  // Screen position of an object-space point (true pixels from the window
  // centre); false when it cannot be drawn.
  typedef std::function<bool(const SbVec3f &, SbVec2f &)> Projector;

  // points: the gathered line set whose `position` is each vertex's object
  // space coordinate; values: its per-vertex lists. Segments are tested
  // every `step` pixels and each change of visibility is placed to within
  // a quarter pixel.
  void keep(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
            const SurfaceVisibilityHQ &visibility, const Projector &project, float step = 2.0f);

  // keep() against the half-edge model of the state (SoHeModelElementHQ,
  // which the caller enables), seen through transform (object -> clip) in
  // a window of width x height pixels. False, with nothing kept, when the
  // state holds no model: then there is no surface to hide the lines.
  bool keepSeen(SoState *state, const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                const SbMatrix &transform, int width, int height, const Projector &project);

  // The visible pieces, in the input's order, with object-space positions;
  // every piece ends with a -1 entry.
  const std::vector<LinePointHQ> &points() const { return pieces_.points(); }
  // Lists matching points(); absent where the input had none.
  const LineValuesHQ &values() const { return pieces_.values(); }

private:
  LinePiecesHQ pieces_;
};

#endif // LUMIVAR_HQ_VISIBLELINESHQ_H
