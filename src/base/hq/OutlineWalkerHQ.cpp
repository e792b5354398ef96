/*
 * Walks a null-terminated vertex list pair by pair and turns it into calls of the subclass's four
 * hooks. walk runs a state machine over each current and next record: 0 idle, 1 lone vertex, 2
 * stretch start, 3 join, 4 stretch end, 5 sparse. splitRuns cuts a sparse part into runs at
 * invisible records and hands each run to stippleRun, which dots it from its densest record
 * outwards. Dots are spaced by the params' spacing function, with stepDensity averaging the
 * density a step covers and emitAt placing rebalanced dots. joinCase and mitreOffset are static
 * and work on tangent data alone.
 */
#include <Lumivar/hq/OutlineWalkerHQ.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kEps = 1e-6f;

} // namespace

OutlineWalkerHQ::OutlineWalkerHQ()
{
  // Both constructors go through setParams, so a missing spacing function is always replaced.
  setParams(OutlineParamsHQ());
}

OutlineWalkerHQ::OutlineWalkerHQ(const OutlineParamsHQ &params)
{
  setParams(params);
}

void OutlineWalkerHQ::setParams(const OutlineParamsHQ &params)
{
  params_ = params;
  if (!params_.spacing) {
    const float d = params_.minDistance;
    // With constant spacing, a dot of radius w is minDistance x w from the next, whatever the
    // density.
    params_.spacing = [d](float) { return d; };
  }
}

OutlineWalkerHQ::~OutlineWalkerHQ() = default;

bool OutlineWalkerHQ::angleInRange(float x, float lower, float upper, float period)
{
  // Only one period is added or subtracted, so x must lie within one period of the range. For
  // lower -1, upper 1 and x 6, x becomes 6 - 2pi, about -0.28, which is inside.
  if (x < lower)
    x += period;
  else if (x > upper)
    x -= period;
  return lower <= x && x <= upper;
}

int OutlineWalkerHQ::joinCase(const LineVertexHQ &P, const LineVertexHQ &C)
{
  const float twoPi = float(2 * 3.14159265358979323846);
  // Each bit says whether one tangent angle lies in the other record's [a2, a1]. C's two angles
  // inside P's range, with neither of P's inside C's, give 2 + 1 = 3 and case 3. All four inside
  // give 15 and case 2; none gives 0 and case 1.
  const int index = 8 * angleInRange(P.a1, C.a2, C.a1, twoPi) +
                    4 * angleInRange(P.a2, C.a2, C.a1, twoPi) +
                    2 * angleInRange(C.a1, P.a2, P.a1, twoPi) +
                    angleInRange(C.a2, P.a2, P.a1, twoPi);
  // Index patterns other than 0, 3, 6, 9, 12 and 15 map to 0.
  static const int kCase[16] = {1, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0, 0, 2};
  return kCase[index];
}

bool OutlineWalkerHQ::mitreOffset(const SbVec2f &Pu, const SbVec2f &Cu, const LineVertexHQ &P,
                                  const LineVertexHQ &C, const LineVertexHQ &N, SbVec2f &M)
{
  const float h = C.halfWidth;
  // |m|^2 = (1 + Pu.Cu) / 2 = m.Pu, so M = m h / |m|^2 gives M.Pu = M.Cu = h, putting M on both
  // tangent lines. Nearly opposite directions make m tiny, and a NaN also fails the >= test.
  const SbVec2f m = (Pu + Cu) / 2;
  const float mm = m.dot(m);
  if (!(mm >= 1e-12f))
    return false;
  M = m * (h / mm);
  if (!std::isfinite(M[0]) || !std::isfinite(M[1]))
    return false;
  // A runs along P's tangent from P's touch point to C's, and B along C's tangent from C's touch
  // point to N's. The four dot tests keep M within both pieces: behind C's touch point on A and
  // ahead of it on B.
  const SbVec2f A = Pu * (h - P.halfWidth) + P.next;
  const SbVec2f B = Cu * (N.halfWidth - h) + C.next;
  return !(A.dot(A + M) < 0 || B.dot(B - M) < 0 || A.dot(M) > 0 || B.dot(M) < 0);
}

void OutlineWalkerHQ::walk(const std::vector<LineVertexHQ *> &list)
{
  const float H = params_.highBound;
  const int size = int(list.size());
  // J holds the state of the previous pair, and each pass derives the state of cur and nxt from
  // it.
  int J = 0;
  for (int i = 0; i + 1 < size; ++i) {
    const LineVertexHQ *cur = list[size_t(i)];
    const LineVertexHQ *nxt = list[size_t(i) + 1];
    const LineVertexHQ *prev = i > 0 ? list[size_t(i) - 1] : nullptr;

    switch (J) {
    case 0:
      // From idle, a null stays idle and a record followed by a null is a lone vertex, dotted only
      // if it has density. A pair with any density below highBound is sparse, and a solid pair
      // starts a stretch.
      if (!cur)
        J = 0;
      else if (!nxt)
        J = cur->density > kEps ? 1 : 0;
      else if (cur->density + kEps < H || nxt->density + kEps < H)
        J = 5;
      else
        J = 2;
      break;
    case 2:
      // Inside a stretch, cur is a join while nxt stays solid; otherwise cur ends the stretch.
      J = (!nxt || nxt->density < H) ? 4 : 3;
      break;
    case 3:
      J = (!nxt || nxt->density + kEps < H) ? 4 : 3;
      break;
    default: // 1, 4, 5
      J = 0;
      break;
    }
    // A pair whose two widths are both below kEps draws nothing. A join becomes the stretch's end
    // at cur, and a start or sparse pair is skipped.
    if ((J == 2 || J == 3 || J == 5) && cur->halfWidth < kEps && nxt->halfWidth < kEps)
      J = J == 3 ? 4 : 0;

    bool sparse = false;
    switch (J) {
    case 1:
      if (cur->halfWidth > kEps)
        dot(cur->position, cur->halfWidth);
      break;
    case 2:
      startStretch(*cur, *nxt);
      break;
    case 3:
      join(*prev, *cur, *nxt);
      break;
    case 4:
      endStretch(*prev, *cur);
      // A stretch end followed by a visible segment continues as a sparse part beginning at cur.
      sparse = nxt && (cur->halfWidth >= kEps || nxt->halfWidth >= kEps);
      break;
    case 5:
      sparse = true;
      break;
    default:
      break;
    }
    if (sparse) {
      // i then sits on the polyline's last record or on the first record of the next solid pair.
      // In the second case that pair starts a stretch, which the next pass continues from state 2.
      i += splitRuns(list, i);
      if (list[size_t(i) + 1]) {
        J = 2;
        startStretch(*list[size_t(i)], *list[size_t(i) + 1]);
      }
    }
  }
}

int OutlineWalkerHQ::splitRuns(const std::vector<LineVertexHQ *> &list, int start)
{
  const float H = params_.highBound;
  auto L = [&](int x) { return list[size_t(start + x)]; };
  int a = 0;
  while (true) {
    int c = a;
    // An invisible first record starts best at -1, so any later record becomes the densest.
    float best = L(a)->halfWidth > kEps ? L(a)->density : -1.0f;
    int i = a;
    bool last = false;
    while (true) {
      ++i;
      // A record must be denser by more than kEps, so among near ties the earliest stays the
      // densest.
      if (L(i)->density > best + kEps) {
        best = L(i)->density;
        c = i;
      }
      if (!L(i + 1)) {
        last = true;
        break;
      }
      // A solid pair ends the sparse part, and walk starts a stretch at L(i).
      if (H <= L(i)->density && H <= L(i + 1)->density) {
        last = true;
        break;
      }
      // A record without density or width closes this run, and the next run starts at it.
      if (L(i)->density <= kEps || L(i)->halfWidth <= kEps)
        break;
    }
    // A single-segment run is stippled only when some end has density and some end has width.
    if (i - a > 1 || ((L(a)->density > kEps || L(i)->density > kEps) &&
                      (L(a)->halfWidth > kEps || L(i)->halfWidth > kEps))) {
      // For densities 0.2, 0.5, 0.3 and then a null, c is 1. Dots run from record 1 back to 0 and
      // on to 2, and 2 is returned.
      if (c != a)
        stippleRun(list, start + c, start + a, -1);
      if (c != i)
        stippleRun(list, start + c, start + i, +1);
    }
    if (last)
      return i;
    a = i;
  }
}

float OutlineWalkerHQ::densityAt(const LineVertexHQ &a, const LineVertexHQ &b, float t) const
{
  return a.density * (1 - t) + b.density * t;
}

// The mean density over the step of length s that starts pos into segment
// j (walk direction `step`), ending at the run's end `to` at the latest.
float OutlineWalkerHQ::stepDensity(const std::vector<LineVertexHQ *> &list, int j, int to,
                                   int step, float pos, float s) const
{
  const LineVertexHQ &A = *list[size_t(j)], &B = *list[size_t(j) + 1];
  const float len = A.length;
  // Walking backwards, u is measured from B, so param converts it to the t of the A-to-B
  // interpolation.
  auto param = [step](float u, float l) { return step > 0 ? u / l : (l - u) / l; };
  // The step stays inside the segment, and since density is linear there its mean is the value at
  // the step's midpoint.
  if (s <= len - pos)
    return densityAt(A, B, param(pos, len) + step * s / (2 * len));

  const float rest = std::max(len - pos, 0.0f);
  // Otherwise the mean is weighted by length. The rest of j counts at its midpoint, whole segments
  // at the mean of their ends (exact for linear density), and a last partial piece at its
  // midpoint.
  double sum = rest * densityAt(A, B, param(pos + rest / 2, len));
  double covered = rest;
  float remaining = s - rest;
  for (int k = j + step; k != to && remaining > 0; k += step) {
    const LineVertexHQ &a = *list[size_t(k)], &b = *list[size_t(k) + 1];
    const float l = a.length;
    if (!(l > 0))
      continue;
    if (remaining >= l) {
      sum += l * (a.density + b.density) / 2;
      covered += l;
      remaining -= l;
    } else {
      sum += remaining * densityAt(a, b, param(remaining / 2, l));
      covered += remaining;
      remaining = 0;
    }
  }
  return covered > 0 ? float(sum / covered) : densityAt(A, B, param(pos, len));
}

void OutlineWalkerHQ::emitAt(const std::vector<LineVertexHQ *> &list, int j, float len,
                             float pos, int step)
{
  const LineVertexHQ &A = *list[size_t(j)], &B = *list[size_t(j) + 1];
  const float t = std::clamp(step > 0 ? pos / len : (len - pos) / len, 0.0f, 1.0f);
  const float w = (1 - t) * A.halfWidth + t * B.halfWidth;
  if (w > kEps)
    dot(A.position * (1 - t) + B.position * t, w);
}

void OutlineWalkerHQ::stippleRun(const std::vector<LineVertexHQ *> &list, int from, int to,
                                 int step)
{
  const float H = params_.highBound;
  const float minD = params_.minDistance;
  const LineVertexHQ &first = *list[size_t(from)], &lastRec = *list[size_t(to)];
  // Only a run between two solid ends is rebalanced, and its dots are collected as run positions
  // instead of drawn.
  const bool rebalanced = params_.rebalance && H <= first.density && H <= lastRec.density;
  const float startGap = minD * first.halfWidth;
  const float endGap = minD * lastRec.halfWidth;
  // From here j names the segment (list[j], list[j + 1]). Walking back from c to a covers segments
  // c - 1 down to a, so both bounds move down by one.
  if (step < 0) {
    --from;
    --to;
  }

  std::vector<float> remembered;
  // pos is the next dot's distance into the current segment, carried into the next segment minus
  // len. done is the run length walked so far.
  float pos = 0, done = 0;
  for (int j = from; j != to; j += step) {
    const LineVertexHQ &A = *list[size_t(j)], &B = *list[size_t(j) + 1];
    const float len = A.length;
    if (!(len > 0))
      continue;
    float limit = len;
    const bool falling = A.density >= H && H > B.density + kEps;
    const bool rising = A.density + kEps < H && H <= B.density;
    // An assigned pos replaces the carried one, so the first dot after a solid end sits exactly
    // minDistance radii from it.
    if (falling || rising) {
      // Dots keep clear of the solid end of the segment.
      if (step > 0) {
        if (falling)
          pos = minD * A.halfWidth;
        else
          limit = len - minD * B.halfWidth;
      } else {
        if (rising)
          pos = minD * B.halfWidth;
        else
          limit = len - minD * A.halfWidth;
      }
    }
    while (pos <= limit) {
      const float t = std::clamp(step > 0 ? pos / len : (len - pos) / len, 0.0f, 1.0f);
      const float w = (1 - t) * A.halfWidth + t * B.halfWidth;
      if (rebalanced)
        remembered.push_back(done + pos);
      else if (w > kEps)
        dot(A.position * (1 - t) + B.position * t, w);
      // Spacing 4 and w 2 give a trial step of 8 pixels. The density averaged over those 8 pixels
      // then picks the final step, never under 1 pixel.
      const float s = std::max(1.0f, params_.spacing(densityAt(A, B, t)) * w);
      const float d = stepDensity(list, j, to, step, pos, s);
      const float next = pos + std::max(1.0f, params_.spacing(d) * w);
      // Far along a huge segment the step falls below the float's
      // resolution: the walk would stand still, so the segment's row ends.
      if (!(next > pos)) {
        pos = len;
        break;
      }
      pos = next;
    }
    done += len;
    pos -= len;
  }
  if (!rebalanced || remembered.empty())
    return;

  // Spread the dots between the two gaps, inside the run.
  const float span = done - (startGap + endGap);
  const float lastX = remembered.back();
  if (remembered.size() == 1) {
    remembered[0] = startGap + span / 2;
  } else if (lastX - startGap > kEps) {
    for (float &x : remembered)
      x = startGap + (x - startGap) * span / (lastX - startGap);
  }
  // Clamping keeps every dot inside the run even when the gaps exceed it.
  for (float &x : remembered)
    x = std::clamp(x, 0.0f, done);

  size_t next = 0;
  float begin = 0;
  for (int j = from; j != to && next < remembered.size(); j += step) {
    const float len = list[size_t(j)]->length;
    if (!(len > 0))
      continue;
    // Dots beyond the last segment's end are still drawn on it, because emitAt clamps their t to
    // 1.
    const bool lastSegment = j + step == to;
    while (next < remembered.size() &&
           (remembered[next] <= begin + len || lastSegment)) {
      emitAt(list, j, len, remembered[next] - begin, step);
      ++next;
    }
    begin += len;
  }
}
