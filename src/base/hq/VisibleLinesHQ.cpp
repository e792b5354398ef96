/*
 * Cuts an HQ line set into the pieces that lie on seen surface. keep walks each polyline between
 * -1 entries and samples every segment against a SurfaceVisibilityHQ. It bisects each change of
 * visibility and appends points, with interpolated thickness and density, to a LinePiecesHQ.
 * keepSeen first builds that visibility from the state's model.
 */
#include <Lumivar/hq/VisibleLinesHQ.h>

#include <Lumivar/hq/SbHeModelHQ.h>
#include <Lumivar/hq/SoHeModelElementHQ.h>
#include <Lumivar/hq/SurfaceVisibilityHQ.h>

#include <algorithm>
#include <cmath>

namespace {

// Caps the samples per segment: a 10000-pixel segment at step 2 wants 5000 and gets 4096.
constexpr float kMaxSamples = 4096;
// Enough for a quarter pixel on any finite segment; ends the search also
// where the screen length overflows.
constexpr int kMaxHalvings = 64;

} // namespace

void VisibleLinesHQ::keep(const std::vector<LinePointHQ> &points, const LineValuesHQ &values,
                          const SurfaceVisibilityHQ &visibility, const Projector &project,
                          float step)
{
  // start must come before any add or endPiece; a zero, negative or NaN step becomes 2.
  pieces_.start(values);
  if (!(step > 0.0f))
    step = 2.0f;

  const size_t n = points.size();
  for (size_t e = 0; e < n; ++e) {
    const LinePointHQ &a = points[e];
    if (a.vertex < 0)
      continue;
    bool seenA = visibility.visible(a.position);
    if (seenA)
      pieces_.add(a.position, a.screen, values.thicknessAt(a.vertex), values.densityAt(a.vertex));
    // The segments of this polyline.
    size_t f = e + 1;
    const LinePointHQ *p = &a;
    for (; f < n && points[f].vertex >= 0; ++f) {
      const LinePointHQ &q = points[f];
      const bool seenQ = visibility.visible(q.position);
      const float length = (q.screen - p->screen).length();
      // A segment reaching far off screen gets no more than kMaxSamples.
      const float wanted = length / step;
      // Example: a 7-pixel segment at step 2 wants 3.5 samples and gets 4, at t = 0.25, 0.5, 0.75
      // and 1.
      const int samples = wanted > 1 ? int(std::ceil(std::min(wanted, kMaxSamples))) : 1;
      const float tp = values.thicknessAt(p->vertex), tq = values.thicknessAt(q.vertex);
      const float dp = values.densityAt(p->vertex), dq = values.densityAt(q.vertex);
      bool seen = seenA;
      for (int i = 1; i <= samples; ++i) {
        const float t = float(i) / samples;
        // The last sample takes the end vertex's result, so it agrees with the add of q below.
        const bool now = i == samples ? seenQ : visibility.visible(p->position * (1 - t) + q.position * t);
        if (now == seen)
          continue;
        // Bisect to a quarter pixel; keep the seen side of the change.
        float lo = float(i - 1) / samples, hi = t;
        for (int halves = 0; halves < kMaxHalvings && (hi - lo) * length > 0.25f; ++halves) {
          const float mid = (lo + hi) / 2;
          if (visibility.visible(p->position * (1 - mid) + q.position * mid) == seen)
            lo = mid;
          else
            hi = mid;
        }
        // lo always keeps the old state and hi the new one, so a seen-to-hidden change ends the
        // piece at lo and a hidden-to-seen change starts one at hi.
        const float s = seen ? lo : hi;
        const SbVec3f at = p->position * (1 - s) + q.position * s;
        SbVec2f screen;
        // Where projection fails, the screen point is interpolated between the segment's screen
        // ends.
        if (!project(at, screen))
          screen = p->screen * (1 - s) + q.screen * s;
        pieces_.add(at, screen, tp * (1 - s) + tq * s, dp * (1 - s) + dq * s);
        if (seen)
          pieces_.endPiece();
        seen = now;
      }
      if (seenQ)
        pieces_.add(q.position, q.screen, tq, dq);
      p = &q;
      seenA = seenQ;
    }
    pieces_.endPiece();
    // Leaves e on the separator so the loop's ++e starts the next polyline after it.
    e = f; // the -1 (or the end)
  }
  pieces_.finish();
}

bool VisibleLinesHQ::keepSeen(SoState *state, const std::vector<LinePointHQ> &points,
                              const LineValuesHQ &values, const SbMatrix &transform, int width,
                              int height, const Projector &project)
{
  const SbHeModelHQ *model = SoHeModelElementHQ::get(state);
  if (!model || model->triangles.empty())
    return false;
  SurfaceVisibilityHQ visibility;
  visibility.build(*model, transform, width, height);
  keep(points, values, visibility, project);
  return true;
}
