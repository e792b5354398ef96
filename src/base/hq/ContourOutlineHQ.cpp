/*
 * Builds the closed outline of each walked stretch by adding pieces at both ends of one singly
 * linked list: one side goes on the tail, the other on the head, so that reading head to tail
 * traces a single loop. The walker calls startStretch, then join for each inner vertex, then
 * endStretch. endStretch emits the outline only if the stretch's disk bounds touch the page and
 * otherwise releases it.
 */
#include <Lumivar/hq/ContourOutlineHQ.h>

#include <cmath>

namespace {

// Half widths below this count as thin, and a thin vertex adds its centre point in place of an
// arc.
constexpr float kEps = 1e-6f;
constexpr float kTwoPi = float(2 * 3.14159265358979323846);

SbVec2f xy(const SbVec3f &p)
{
  return SbVec2f(p[0], p[1]);
}

SbBox2f diskBounds(const SbVec2f &centre, float radius)
{
  // Thin vertices draw their centre; fmax also drops a NaN radius.
  const float r = std::fmax(radius, 0.0f);
  return SbBox2f(centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r);
}

} // namespace

ContourOutlineHQ::ContourOutlineHQ() = default;

ContourOutlineHQ::~ContourOutlineHQ()
{
  // Pieces still held go back to their pools, so they are not reported as leaked at exit.
  clearOutline();
}

void ContourOutlineHQ::setPage(const SbBox2f &page)
{
  page_ = page;
  hasPage_ = true;
}

bool ContourOutlineHQ::onPage(const SbBox2f &bounds) const
{
  return !hasPage_ || page_.intersect(bounds);
}

void ContourOutlineHQ::extendStretch(const LineVertexHQ &v)
{
  stretch_.extendBy(diskBounds(xy(v.position), v.halfWidth));
}

ContourElementHQ *ContourOutlineHQ::takeOutline()
{
  ContourElementHQ *head = head_;
  head_ = tail_ = nullptr;
  return head;
}

void ContourOutlineHQ::clearOutline()
{
  ContourElementHQ::releaseAll(takeOutline());
}

void ContourOutlineHQ::prependContour(ContourElementHQ *element)
{
  element->next = head_;
  head_ = element;
  // The first piece added to an empty list becomes both head and tail, whichever end it was added
  // at.
  if (!tail_)
    tail_ = element;
}

void ContourOutlineHQ::appendContour(ContourElementHQ *element)
{
  element->next = nullptr;
  if (tail_)
    tail_->next = element;
  tail_ = element;
  if (!head_)
    head_ = element;
}

void ContourOutlineHQ::addArc(float a, float b, const LineVertexHQ &v, bool append)
{
  const SbVec2f centre = xy(v.position);
  if (append) {
    // Raising b once keeps the sweep counter-clockwise: a = 3, b = 1 gives an arc from 3 to 1 + 2
    // pi, about 7.28.
    if (b < a)
      b += kTwoPi;
    appendContour(ContourArcHQ::create(centre, v.halfWidth, a, b));
  } else {
    if (a < b)
      a += kTwoPi;
    prependContour(ContourArcHQ::create(centre, v.halfWidth, b, a));
  }
}

void ContourOutlineHQ::addCap(const LineVertexHQ &p, const LineVertexHQ &q, bool start)
{
  if (start) {
    if (p.halfWidth >= kEps)
      addArc(p.a1, p.a2, p, true);
    else
      prependContour(ContourLineHQ::createAt(xy(p.position)));
  } else {
    if (q.halfWidth >= kEps)
      addArc(p.a2, p.a1, q, true);
    else
      prependContour(ContourLineHQ::createAt(xy(q.position)));
  }
}

void ContourOutlineHQ::addJoin(const LineVertexHQ &P, const LineVertexHQ &C,
                               const LineVertexHQ &N)
{
  const SbVec2f V = xy(C.position);
  const float h = C.halfWidth;
  auto prependAt = [this](const SbVec2f &x) { prependContour(ContourLineHQ::createAt(x)); };
  auto appendAt = [this](const SbVec2f &x) { appendContour(ContourLineHQ::createAt(x)); };
  // A thin vertex puts its centre on both sides.
  if (h < kEps) {
    prependAt(V);
    appendAt(V);
    return;
  }

  // Offset points on each side for the previous and current records, used wherever no mitre point
  // is found.
  const SbVec2f Pu1 = V + P.u1 * h, Pu2 = V + P.u2 * h;
  const SbVec2f Cu1 = V + C.u1 * h, Cu2 = V + C.u2 * h;
  SbVec2f M1, M2;

  switch (joinCase(P, C)) {
  case 1:
    addArc(P.a1, P.a2, C, false);
    appendAt(Pu2);
    prependAt(Cu1);
    appendAt(Cu2);
    break;
  case 2:
    // The line turns back on itself.
    if (P.next.dot(C.next) >= 0)
      break;
    prependAt(Pu1);
    addArc(C.a2, C.a1, C, false);
    appendAt(Pu2);
    appendAt(Cu2);
    break;
  case 3:
    addArc(P.a1, C.a1, C, false);
    addArc(P.a2, C.a2, C, true);
    break;
  case 4:
    addArc(P.a1, C.a1, C, false);
    if (mitreOffset(P.u2, C.u2, P, C, N, M2)) {
      appendAt(V + M2);
    } else {
      appendAt(Pu2);
      appendAt(Cu2);
    }
    break;
  case 5:
    addArc(P.a2, C.a2, C, true);
    if (mitreOffset(P.u1, C.u1, P, C, N, M1)) {
      prependAt(V + M1);
    } else {
      prependAt(Pu1);
      prependAt(Cu1);
    }
    break;
  case 6: {
    // Each side falls back to its two offset points where mitreOffset fails.
    const bool ok1 = mitreOffset(P.u1, C.u1, P, C, N, M1);
    const bool ok2 = mitreOffset(P.u2, C.u2, P, C, N, M2);
    if (ok1 && ok2) {
      prependAt(V + M1);
      appendAt(V + M2);
    } else if (ok1) {
      prependAt(V + M1);
      appendAt(Pu2);
      appendAt(Cu2);
    } else if (ok2) {
      prependAt(Pu1);
      prependAt(Cu1);
      appendAt(V + M2);
    } else {
      prependAt(Pu1);
      appendAt(Pu2);
      prependAt(Cu1);
      appendAt(Cu2);
    }
    break;
  }
  default:
    break;
  }
}

void ContourOutlineHQ::startStretch(const LineVertexHQ &p, const LineVertexHQ &q)
{
  stretch_.makeEmpty();
  extendStretch(p);
  extendStretch(q);
  addCap(p, q, true);
}

void ContourOutlineHQ::join(const LineVertexHQ &prev, const LineVertexHQ &cur,
                            const LineVertexHQ &next)
{
  // Only next widens the bounds, because prev and cur were added by the earlier startStretch or
  // join.
  extendStretch(next);
  addJoin(prev, cur, next);
}

void ContourOutlineHQ::endStretch(const LineVertexHQ &p, const LineVertexHQ &q)
{
  extendStretch(q);
  addCap(p, q, false);
  // Either branch leaves the outline empty for the next stretch, as long as outputContours keeps
  // its contract.
  if (onPage(stretch_))
    outputContours();
  else
    clearOutline();
}

void ContourOutlineHQ::dot(const SbVec3f &centre, float radius)
{
  // Dots are culled against the page by their disk bounds in the same way.
  if (onPage(diskBounds(xy(centre), radius)))
    outputDot(xy(centre), radius);
}
